# Every outside library and build tool, looked up once for the whole tree. Each folder links the
# imported target by the one name it has here and looks nothing up itself.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(CURL REQUIRED)
find_package(GTest REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
if(TAMVO_BENCH)
  find_package(benchmark REQUIRED)
endif()

# PkgConfig::ICU, ::GTK, ::WEBKIT, ::BROTLIDEC, ::SECRET; ::GSTREAMER when installed (the fake
# camera of the permission tests).
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
pkg_check_modules(GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET libbrotlidec)
pkg_check_modules(SECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(GSTREAMER IMPORTED_TARGET gstreamer-1.0)

find_program(BROTLI brotli REQUIRED)
find_program(TAMVO_NODE node)
