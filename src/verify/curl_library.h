// libcurl, loaded on the first request rather than at start-up. Linked in,
// libcurl and the thirty-odd libraries it needs would be mapped and relocated
// in every run (over 10 ms), while most runs check local links only and never
// make a request.
#pragma once

#include <curl/curl.h>

#include <string>

namespace vestrel {

/// The libcurl functions that the transfers call, with libcurl's own types.
struct CurlLibrary {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_reset) easy_reset;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_setopt) multi_setopt;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_free) free;
  decltype(&::curl_getdate) getdate;
};

/// libcurl, loaded and initialised on the first call. Throws
/// std::runtime_error, saying why, when it cannot be loaded.
const CurlLibrary& Curl();

/// True when libcurl can be loaded (loading it now if need be); else false,
/// with the reason in `why`.
bool CurlUsable(std::string& why);

}  // namespace vestrel
