// A GStreamer plugin with one "Video/Source" device that plays a test pattern: a camera
// for end-to-end tests, so that the web engine has a device to ask permission for.
#define PACKAGE "tamvo-tests"
#include <gst/gst.h>

G_BEGIN_DECLS
#define TAMVO_TYPE_FAKE_CAMERA (tamvo_fake_camera_get_type())
G_DECLARE_FINAL_TYPE(TamvoFakeCamera, tamvo_fake_camera, TAMVO, FAKE_CAMERA, GstDevice)
#define TAMVO_TYPE_FAKE_CAMERA_PROVIDER (tamvo_fake_camera_provider_get_type())
G_DECLARE_FINAL_TYPE(TamvoFakeCameraProvider, tamvo_fake_camera_provider, TAMVO,
                     FAKE_CAMERA_PROVIDER, GstDeviceProvider)
G_END_DECLS

struct _TamvoFakeCamera {
  // The parent instance has to come first, because GObject casts pointers between the two types.
  GstDevice parent;
};
// The macro generates the get_type function and expects class_init and init functions with this
// exact prefix, which are defined further down.
G_DEFINE_TYPE(TamvoFakeCamera, tamvo_fake_camera, GST_TYPE_DEVICE)

struct _TamvoFakeCameraProvider {
  GstDeviceProvider parent;
};
G_DEFINE_TYPE(TamvoFakeCameraProvider, tamvo_fake_camera_provider, GST_TYPE_DEVICE_PROVIDER)

namespace {

// Called when an application turns the device into a source element. It answers a videotestsrc, so
// no capture hardware is needed, or null if that element is not installed.
GstElement* create_element(GstDevice*, const gchar* name) {
  return gst_element_factory_make("videotestsrc", name);
}

// Builds a new device object on each call and hands it over in a one-element list, which the
// caller has to free.
GList* probe(GstDeviceProvider*) {
  GstCaps* caps = gst_caps_from_string(
      "video/x-raw, format=(string)I420, width=(int)640, height=(int)480, "
      "framerate=(fraction)30/1");
  // These strings only describe the device to whoever inspects it; create_element does not read
  // them, so the path is never opened here.
  GstStructure* properties = gst_structure_new(
      "properties", "device.api", G_TYPE_STRING, "v4l2", "device.path", G_TYPE_STRING,
      "/dev/video-tamvo-test", "api.v4l2.path", G_TYPE_STRING, "/dev/video-tamvo-test",
      "device.bus_path", G_TYPE_STRING, "tamvo-test", nullptr);
  GstDevice* device = GST_DEVICE(g_object_new(TAMVO_TYPE_FAKE_CAMERA, "display-name",
                                              "Tamvo test camera", "device-class", "Video/Source",
                                              "caps", caps, "properties", properties, nullptr));
  // The finished device holds its own reference to the caps and its own copy of the structure, so
  // the local ones are released.
  gst_caps_unref(caps);
  gst_structure_free(properties);
  return g_list_append(nullptr, device);
}

gboolean start(GstDeviceProvider* provider) {
  GList* devices = probe(provider);
  for (GList* item = devices; item != nullptr; item = item->next) {
    // The provider takes over the new device's floating reference. That is why only the list nodes
    // are freed after the loop; releasing the devices too would take away the provider's
    // reference.
    gst_device_provider_device_add(provider, GST_DEVICE(item->data));
  }
  g_list_free(devices);
  return TRUE;
}

gboolean plugin_init(GstPlugin* plugin) {
  // A FALSE from a failed registration is passed on and makes the plugin fail to load.
  return gst_device_provider_register(plugin, "tamvofakecameraprovider", GST_RANK_PRIMARY,
                                      TAMVO_TYPE_FAKE_CAMERA_PROVIDER);
}

}  // namespace

static void tamvo_fake_camera_class_init(TamvoFakeCameraClass* klass) {
  GST_DEVICE_CLASS(klass)->create_element = create_element;
}
static void tamvo_fake_camera_init(TamvoFakeCamera*) {}

static void tamvo_fake_camera_provider_class_init(TamvoFakeCameraProviderClass* klass) {
  GstDeviceProviderClass* provider = GST_DEVICE_PROVIDER_CLASS(klass);
  // GStreamer uses probe for a one-off listing and start when monitoring begins; start calls
  // probe, so both report the same kind of device.
  provider->probe = probe;
  provider->start = start;
  gst_device_provider_class_set_static_metadata(provider, "Tamvo test camera provider",
                                                "Source/Video", "A camera for tests", "Tamvo");
}
static void tamvo_fake_camera_provider_init(TamvoFakeCameraProvider*) {}

// Exports the descriptor through which GStreamer reaches plugin_init. The macro reads PACKAGE, so
// that has to be defined above, and builds the exported symbol from the plugin name, so renaming
// it changes the symbol.
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, tamvofakecamera,
                  "A test-pattern camera for end-to-end tests", plugin_init, "1.0", "LGPL", "tamvo",
                  "https://tamvo.example/")
