/*
 * Checks how AppendDecoded turns the character references of an HTML attribute value into UTF-8.
 * Rows of RefCase pair a value with its decoded form, and one parameterised test decodes them
 * behind text that is already in the output string. What can't be read as a reference is expected
 * back byte for byte. A separate test feeds runs of up to a million characters, where re-reading
 * the input or overflowing a number would show.
 */
#include "engine/extract/char_refs.h"

#include <gtest/gtest.h>

#include <string>

namespace vestrel {
namespace {

using namespace std::string_literals;

// gtest finds the friend PrintTo through the argument's type and prints the label of a failing row
// instead of the struct's raw bytes.
struct RefCase {
  const char* what;
  // A std::string and not a char pointer, because a value may hold NUL: the row with NUL bytes
  // around a reference would otherwise end at its first byte.
  std::string value;     // as in the page
  std::string expected;  // decoded, UTF-8
  friend void PrintTo(const RefCase& c, std::ostream* os) { *os << c.what; }
};

class AppendDecodedTest : public ::testing::TestWithParam<RefCase> {};

TEST_P(AppendDecodedTest, DecodesAsHtmlDoesInAnAttributeValue) {
  const RefCase& c = GetParam();
  // AppendDecoded must leave what is already in its output. The prefix makes a decoder that clears
  // or overwrites the string fail, and for the empty value the result has to be the bare prefix.
  std::string out = "before|";
  AppendDecoded(c.value, out);
  EXPECT_EQ(out, "before|" + c.expected) << c.what;
}

// A numeric reference ends at the first byte that is no digit of its base: &#47abc gives 47, a
// slash, then abc, whereas in &#x2Fg the F still counts and g ends it. 57343 is 0xDFFF, the top of
// the surrogate range, and becomes U+FFFD; 150 is 0x96 and goes through the windows-1252
// replacements. For a legacy name without a semicolon the next byte decides: &reg-x is decoded,
// &copy=2 isn't.
INSTANTIATE_TEST_SUITE_P(
    References, AppendDecodedTest,
    ::testing::Values(
        RefCase{"empty value", "", ""}, RefCase{"no reference", "page.html?a=1", "page.html?a=1"},
        RefCase{"a lone ampersand", "&", "&"}, RefCase{"ampersand then space", "a & b", "a & b"},
        RefCase{"two ampersands", "&&amp;", "&&"},
        // Numeric, decimal and hexadecimal, with or without ';'.
        RefCase{"decimal", "a&#47;b", "a/b"}, RefCase{"decimal without ;", "a&#47b", "a/b"},
        RefCase{"decimal ended by a letter", "&#47abc", "/abc"},
        RefCase{"hexadecimal", "&#x2F;", "/"},
        RefCase{"hexadecimal, capital X and digits", "&#X2f;", "/"},
        RefCase{"hexadecimal without ;", "&#x2Fg", "/g"},
        RefCase{"leading zeros", "&#0000065;", "A"},
        RefCase{"two bytes of UTF-8", "&#233;", "\xC3\xA9"},
        RefCase{"three bytes of UTF-8", "&#x20AC;", "\xE2\x82\xAC"},
        RefCase{"four bytes of UTF-8", "&#x1F600;", "\xF0\x9F\x98\x80"},
        RefCase{"the largest code point", "&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        RefCase{"a noncharacter is kept", "&#xFFFF;", "\xEF\xBF\xBF"},
        RefCase{"a control character is kept", "&#1;", "\x01"},
        RefCase{"a carriage return is kept", "&#13;", "\r"},
        // Invalid code points.
        RefCase{"zero", "&#0;", "\xEF\xBF\xBD"},
        RefCase{"past U+10FFFF", "&#x110000;", "\xEF\xBF\xBD"},
        RefCase{"a surrogate", "&#xD800;", "\xEF\xBF\xBD"},
        RefCase{"the last surrogate", "&#57343;", "\xEF\xBF\xBD"},
        RefCase{"far too many digits", "&#99999999999999999999999;x", "\xEF\xBF\xBDx"},
        RefCase{"far too many hex digits", "&#xFFFFFFFFFFFFFFFFFFFF;", "\xEF\xBF\xBD"},
        // The windows-1252 replacements of 0x80 to 0x9F.
        RefCase{"0x80 is the euro sign", "&#x80;", "\xE2\x82\xAC"},
        RefCase{"0x81 is kept", "&#x81;", "\xC2\x81"},
        RefCase{"150 is the en dash", "&#150;", "\xE2\x80\x93"},
        RefCase{"0x92 is the right single quote", "&#146;", "\xE2\x80\x99"},
        RefCase{"0x9D is kept", "&#x9D;", "\xC2\x9D"},
        RefCase{"0x9F is Y with diaeresis", "&#x9F;", "\xC5\xB8"},
        // Numeric references without digits stay as written.
        RefCase{"&# alone", "&#", "&#"}, RefCase{"&#;", "&#;", "&#;"},
        RefCase{"&#x alone", "&#x", "&#x"}, RefCase{"&#x;", "&#x;", "&#x;"},
        RefCase{"&#x then no hex digit", "&#xg1;", "&#xg1;"},
        RefCase{"&# then a letter", "&#a;", "&#a;"},
        // Named references with ';'.
        RefCase{"amp", "a.cgi?x=1&amp;y=2", "a.cgi?x=1&y=2"},
        RefCase{"lt gt quot apos", "&lt;&gt;&quot;&apos;", "<>\"'"},
        RefCase{"nbsp", "&nbsp;", "\xC2\xA0"},
        RefCase{"copy and reg", "&copy;&reg;", "\xC2\xA9\xC2\xAE"},
        RefCase{"Latin-1 letters", "&eacute;&Uuml;&szlig;", "\xC3\xA9\xC3\x9C\xC3\x9F"},
        RefCase{"euro", "&euro;", "\xE2\x82\xAC"}, RefCase{"hellip", "&hellip;", "\xE2\x80\xA6"},
        RefCase{"upper-case AMP", "&AMP;", "&"},
        RefCase{"a name HTML does not know in that case", "&Amp;", "&Amp;"},
        RefCase{"the longest name", "&CounterClockwiseContourIntegral;", "\xE2\x88\xB3"},
        RefCase{"two code points", "&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8"},
        RefCase{"two letters", "&fjlig;", "fj"}, RefCase{"a tab", "&Tab;", "\t"},
        RefCase{"a name with digits", "&frac12;&sup2;", "\xC2\xBD\xC2\xB2"},
        RefCase{"; then more", "&copy;x", "\xC2\xA9x"}, RefCase{"; then =", "&amp;=", "&="},
        // Without ';': only the legacy names, and not before '=' or an
        // alphanumeric (HTML's rule for attribute values).
        RefCase{"legacy name without ;", "&copy 2024", "\xC2\xA9 2024"},
        RefCase{"legacy name at the value's end", "a&amp", "a&"},
        RefCase{"legacy lt and LT", "&lt&LT", "<<"},
        RefCase{"query with &copy=", "?a=1&copy=2", "?a=1&copy=2"},
        RefCase{"query with &amp=", "?a=1&amp=2", "?a=1&amp=2"},
        RefCase{"legacy name followed by a letter", "&copyx", "&copyx"},
        RefCase{"legacy name followed by a digit", "&lt1", "&lt1"},
        RefCase{"legacy prefix of a longer run", "&notit;", "&notit;"},
        RefCase{"the longer name", "&notin;", "\xE2\x88\x89"},
        RefCase{"the legacy name", "&not;", "\xC2\xAC"},
        RefCase{"a name that is not legacy needs ;", "&euro 5", "&euro 5"},
        RefCase{"legacy name then -", "&reg-x", "\xC2\xAE-x"},
        // Unknown names stay as written.
        RefCase{"unknown name", "&unknown;", "&unknown;"},
        RefCase{"unknown without ;", "?x=1&y=2", "?x=1&y=2"},
        RefCase{"a name longer than any", "&CounterClockwiseContourIntegralX;",
                "&CounterClockwiseContourIntegralX;"},
        RefCase{"space after &", "& amp;", "& amp;"},
        RefCase{"non-ASCII after &", "&\xC3\xA9;", "&\xC3\xA9;"},
        RefCase{"NUL bytes around", "\0&amp;\0"s, "\0&\0"s},
        RefCase{"mixed", "/a?b=&lt;1&#x26;c&d=&quot;", "/a?b=<1&c&d=\""}));

TEST(AppendDecodedHostile, LongRunsAreLinear) {
  // A million digits, a million letters, a million ampersands: each read once.
  std::string out;
  // A million nines fit no integer type, so the value must stop growing while the digits are still
  // consumed. A single U+FFFD shows that neither digits nor semicolon are left over.
  AppendDecoded("&#" + std::string(1'000'000, '9') + ";", out);
  EXPECT_EQ(out, "\xEF\xBF\xBD");
  // Emptied between inputs because AppendDecoded appends; the previous result would otherwise
  // stand in front of the next.
  out.clear();
  const std::string letters = "&" + std::string(1'000'000, 'a') + ";";
  AppendDecoded(letters, out);
  EXPECT_EQ(out, letters);
  out.clear();
  // No ampersand here starts a name or number, as the next byte is another ampersand or the end.
  const std::string amps(1'000'000, '&');
  AppendDecoded(amps, out);
  EXPECT_EQ(out, amps);
  out.clear();
  std::string many;
  // The legacy name counts without its semicolon, since an ampersand or the end follows, not = or
  // an alphanumeric. 400,000 input bytes shrink to 100,000.
  for (int i = 0; i < 100'000; ++i) many += "&amp";
  AppendDecoded(many, out);
  EXPECT_EQ(out, std::string(100'000, '&'));
}

}  // namespace
}  // namespace vestrel
