#include "net/curl_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace tamvo::signin {

namespace {

constexpr const char* kLibraryFile = "libcurl.so.4";

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

const CurlLibrary* load() {
  void* library = dlopen(kLibraryFile, RTLD_NOW | RTLD_LOCAL);
  static CurlLibrary curl;
  decltype(&curl_global_init) global_init = nullptr;
  const bool found = library && resolve(library, "curl_global_init", global_init) &&
                     resolve(library, "curl_easy_init", curl.easy_init) &&
                     resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
                     resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                     resolve(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                     resolve(library, "curl_multi_init", curl.multi_init) &&
                     resolve(library, "curl_multi_add_handle", curl.multi_add_handle) &&
                     resolve(library, "curl_multi_perform", curl.multi_perform) &&
                     resolve(library, "curl_multi_poll", curl.multi_poll) &&
                     resolve(library, "curl_multi_info_read", curl.multi_info_read) &&
                     resolve(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
                     resolve(library, "curl_multi_cleanup", curl.multi_cleanup) &&
                     resolve(library, "curl_slist_append", curl.slist_append) &&
                     resolve(library, "curl_slist_free_all", curl.slist_free_all);
  if (!found) {
    // dlerror() names the file and what is missing in it; nothing of a request.
    const char* reason = dlerror();
    std::fprintf(stderr, "tamvo: cannot load %s: %s\n", kLibraryFile,
                 reason ? reason : "unknown error");
    return nullptr;
  }
  global_init(CURL_GLOBAL_DEFAULT);
  return &curl;
}

}  // namespace

const CurlLibrary* curl_library() {
  static const CurlLibrary* const loaded = load();
  return loaded;
}

}  // namespace tamvo::signin
