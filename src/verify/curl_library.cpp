#include "verify/curl_library.h"

#include <dlfcn.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace vestrel {
namespace {

/// The library that the headers describe: its ABI, and so its name, has been
/// the same since 2006.
constexpr char kLibraryName[] = "libcurl.so.4";

/// The library loaded and initialised, or why it could not be.
struct LoadResult {
  std::optional<CurlLibrary> library;
  std::string error;
};

std::string LastDlError() {
  const char* error = dlerror();
  return error != nullptr ? error : "unknown error";
}

/// Sets `function` to the library's symbol of the same type; false when the
/// library lacks it.
template <class Function>
bool Resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

LoadResult Load() {
  // Never closed: libcurl keeps global state for the life of the process.
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {std::nullopt, LastDlError()};
  CurlLibrary curl{};
  // Each function under its name in the table with "curl_" before it.
#define VESTREL_RESOLVE(name) Resolve(handle, "curl_" #name, curl.name)
  const bool complete =
      VESTREL_RESOLVE(global_init) && VESTREL_RESOLVE(easy_init) && VESTREL_RESOLVE(easy_reset) &&
      VESTREL_RESOLVE(easy_cleanup) && VESTREL_RESOLVE(easy_setopt) &&
      VESTREL_RESOLVE(easy_getinfo) && VESTREL_RESOLVE(multi_init) &&
      VESTREL_RESOLVE(multi_setopt) && VESTREL_RESOLVE(multi_cleanup) &&
      VESTREL_RESOLVE(multi_add_handle) && VESTREL_RESOLVE(multi_remove_handle) &&
      VESTREL_RESOLVE(multi_perform) && VESTREL_RESOLVE(multi_poll) &&
      VESTREL_RESOLVE(multi_info_read) && VESTREL_RESOLVE(url) && VESTREL_RESOLVE(url_cleanup) &&
      VESTREL_RESOLVE(url_set) && VESTREL_RESOLVE(url_get) && VESTREL_RESOLVE(slist_append) &&
      VESTREL_RESOLVE(slist_free_all) && VESTREL_RESOLVE(free) && VESTREL_RESOLVE(getdate);
#undef VESTREL_RESOLVE
  if (!complete) return {std::nullopt, std::string(kLibraryName) + " is too old: " + LastDlError()};
  if (const CURLcode code = curl.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
    return {std::nullopt, "libcurl could not be initialised (error " +
                              std::to_string(static_cast<int>(code)) + ")"};
  return {curl, ""};
}

const LoadResult& Loaded() {
  static const LoadResult loaded = Load();
  return loaded;
}

}  // namespace

const CurlLibrary& Curl() {
  const LoadResult& loaded = Loaded();
  if (!loaded.library) throw std::runtime_error("libcurl cannot be used: " + loaded.error);
  return *loaded.library;
}

bool CurlUsable(std::string& why) {
  const LoadResult& loaded = Loaded();
  if (!loaded.library) why = "libcurl cannot be used: " + loaded.error;
  return loaded.library.has_value();
}

}  // namespace vestrel
