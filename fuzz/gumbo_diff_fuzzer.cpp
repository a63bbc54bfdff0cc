// One page of arbitrary bytes read by HtmlTokenizer and by gumbo, a conformant
// HTML parser: every start tag and attribute must agree, but for the
// differences gumbo_oracle.cpp allows. Besides crashes and reads past the
// page, it catches any tag, attribute name or value the two read differently;
// the page, both readings and the differences are printed before the stop.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string_view>

#include "fuzz_check.h"
#include "gumbo_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= std::numeric_limits<uint32_t>::max()) return 0;
  // The page in a buffer of exactly its size, so that AddressSanitizer stops
  // any read past the last byte.
  const auto bytes = std::make_unique<char[]>(size);
  std::copy(data, data + size, bytes.get());
  const std::string_view page(bytes.get(), size);

  const vestrel::oracle::Comparison comparison = vestrel::oracle::Compare(page);
  if (!comparison.unexplained.empty()) {
    std::fputs(vestrel::oracle::Describe(page, comparison).c_str(), stderr);
  }
  FUZZ_CHECK(comparison.unexplained.empty());
  return 0;
}
