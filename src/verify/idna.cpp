/*
 * Converts host names through libidn2, opened at run time; its header supplies only types and
 * flags, so a failed load becomes an error of the conversion.
 */
#include "verify/idna.h"

#include <dlfcn.h>
#include <idn2.h>

namespace vestrel {
namespace {

/// The functions called, with libidn2's own types.
struct Idn2 {
  decltype(&::idn2_to_ascii_8z) toAscii = nullptr;
  decltype(&::idn2_strerror) strerror = nullptr;
  decltype(&::idn2_free) free = nullptr;
};

/// libidn2, or null members when it cannot be loaded. Never closed.
const Idn2& Library() {
  // Initialized once, even with concurrent first calls; a failed load is kept too and not tried
  // again.
  static const Idn2 library = [] {
    Idn2 loaded;
    void* handle = dlopen("libidn2.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return loaded;
    loaded.toAscii = reinterpret_cast<decltype(loaded.toAscii)>(dlsym(handle, "idn2_to_ascii_8z"));
    loaded.strerror = reinterpret_cast<decltype(loaded.strerror)>(dlsym(handle, "idn2_strerror"));
    loaded.free = reinterpret_cast<decltype(loaded.free)>(dlsym(handle, "idn2_free"));
    // One missing symbol clears all three, so callers need test only toAscii.
    if (!loaded.toAscii || !loaded.strerror || !loaded.free) loaded = {};
    return loaded;
  }();
  return library;
}

}  // namespace

std::optional<std::string> DomainToAscii(std::string_view utf8, std::string& why) {
  const Idn2& idn2 = Library();
  if (idn2.toAscii == nullptr) {
    why = "libidn2 cannot be loaded to convert an international host name";
    return std::nullopt;
  }
  const std::string input(utf8);
  char* output = nullptr;
  // Nontransitional keeps ß distinct: "faß.example" gives "xn--fa-hia.example", not
  // "fass.example".
  const int rc = idn2.toAscii(input.c_str(), &output, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
  if (rc != 0) {
    why = idn2.strerror(rc);
    return std::nullopt;
  }
  // Copied first, since libidn2 allocated the buffer and its own idn2_free must release it.
  std::string ascii = output;
  idn2.free(output);
  return ascii;
}

}  // namespace vestrel
