// Host names to ASCII as browsers send them (UTS #46, nontransitional), by
// libidn2. The library is loaded on first use, as libcurl is, which needs it
// anyway: a run that verifies nothing maps neither.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vestrel {

/// The ASCII form of the domain `utf8` ("bücher.example" gives
/// "xn--bcher-kva.example"), lower case; nullopt with `why` set when it is not
/// a valid domain name or libidn2 cannot be loaded.
std::optional<std::string> DomainToAscii(std::string_view utf8, std::string& why);

}  // namespace vestrel
