// libcurl, reached through dlopen on its first use: the program does not name it as a needed
// library, so a process that sends no sign-in request never loads libcurl and the TLS, LDAP
// and SSH libraries it pulls in.
#pragma once

#include <curl/curl.h>

namespace tamvo::signin {

// The libcurl functions the sign-in client calls.
struct CurlLibrary {
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// libcurl.so.4, loaded and globally initialised by the first call from any thread and never
// unloaded. Null when the library or one of its functions cannot be loaded; that is said once
// on standard error.
const CurlLibrary* curl_library();

}  // namespace tamvo::signin
