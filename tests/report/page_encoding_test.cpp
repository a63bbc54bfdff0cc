/*
 * Checks the way from a page's raw bytes to readable text: reading the head of the file, finding
 * the encoding declared there, mapping its label, and decoding a value to UTF-8 only if it encodes
 * back to the same bytes. Prescan and decoding are driven by tables of named cases, the rest by
 * plain tests. Where the answer is uncertain, the expected result is kUnknown or nullopt rather
 * than a guess. The tests are independent of each other; only the decoder test reuses one object,
 * to show that nothing carries over between values.
 */
#include "report/page_encoding.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>

#include "report/text_escape.h"
#include "support/temp_dir.h"

namespace vestrel::report {
namespace {

// One head and the encoding it must yield. `name` becomes part of the test's name, so it has to be
// unique in the table and made of letters and digits only.
struct PrescanCase {
  std::string name;
  std::string head;
  PageEncoding expected;
};

// GoogleTest finds this by argument-dependent lookup. Without it a parameter would be printed as a
// dump of the struct's bytes.
void PrintTo(const PrescanCase& c, std::ostream* os) {
  *os << c.name;
}

class PrescanTest : public ::testing::TestWithParam<PrescanCase> {};

TEST_P(PrescanTest, FindsTheDeclaredEncoding) {
  const PrescanCase& c = GetParam();
  // Some heads are over a thousand bytes of padding, so a failure shows only the first 200.
  EXPECT_EQ(PrescanEncoding(c.head), c.expected) << c.head.substr(0, 200);
}

/// `declaration` placed so that its last byte is the head's byte `last`
/// (counted from 0).
std::string EndingAt(size_t last, const std::string& declaration) {
  // With `last` 1023 and the 26 bytes of kSjisMeta this gives 998 spaces, and the ">" lands on
  // byte 1023. The declaration must not be longer than last + 1 bytes, or the unsigned subtraction
  // wraps.
  return std::string(last + 1 - declaration.size(), ' ') + declaration;
}

const std::string kSjisMeta = "<meta charset=\"shift_jis\">";

// A byte order mark outranks any declaration, and an XML declaration counts only at the very first
// byte. After that the first meta with an encoding decides; `content` needs an http-equiv of
// content-type beside it, in either order, and yields to `charset`. Comments, quoted attribute
// values and longer tag names such as metadata hide nothing and declare nothing. A utf-16 label
// readable as ASCII cannot be true, hence UTF-8. The two EndingAt cases differ by one byte: the
// second loses its ">" to the limit.
INSTANTIATE_TEST_SUITE_P(
    Heads, PrescanTest,
    ::testing::Values(
        PrescanCase{"MetaCharsetQuoted", "<html><head><meta charset=\"Shift_JIS\">",
                    PageEncoding::kShiftJis},
        PrescanCase{"MetaCharsetUnquotedUpperCase", "<HTML><META CHARSET=SJIS>",
                    PageEncoding::kShiftJis},
        PrescanCase{"MetaCharsetSingleQuotedWithSpaces", "<meta charset = ' euc-jp ' >",
                    PageEncoding::kEucJp},
        PrescanCase{"MetaSelfClosing", "<meta charset=\"windows-1252\"/>",
                    PageEncoding::kWindows1252},
        PrescanCase{"HttpEquivFirst",
                    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
                    PageEncoding::kShiftJis},
        PrescanCase{"ContentFirstUnquotedPragma",
                    "<Meta Content='text/html;charset=x-sjis' HTTP-EQUIV=content-type>",
                    PageEncoding::kShiftJis},
        PrescanCase{"CharsetQuotedInsideContent",
                    "<meta http-equiv=content-type content='text/html; charset=\"EUC-JP\"'>",
                    PageEncoding::kEucJp},
        PrescanCase{"ContentWithoutHttpEquiv", "<meta content=\"text/html; charset=sjis\">",
                    PageEncoding::kUnknown},
        PrescanCase{"HttpEquivOfAnotherKind",
                    "<meta http-equiv=\"refresh\" content=\"0; charset=sjis\">",
                    PageEncoding::kUnknown},
        PrescanCase{"CharsetOutranksContent",
                    "<meta http-equiv=content-type content=\"text/html; charset=euc-jp\" "
                    "charset=latin1>",
                    PageEncoding::kWindows1252},
        PrescanCase{"FirstOfTwiceGivenAttribute", "<meta charset=sjis charset=euc-jp>",
                    PageEncoding::kShiftJis},
        PrescanCase{"MetaInCommentIgnored", "<!-- <meta charset=\"sjis\"> --><meta charset=euc-jp>",
                    PageEncoding::kEucJp},
        PrescanCase{"MetaInAttributeValueIgnored",
                    "<a title='<meta charset=\"sjis\">'>x</a><meta charset=latin1>",
                    PageEncoding::kWindows1252},
        PrescanCase{"MetadataIsNoMeta", "<metadata charset=sjis><meta charset=euc-jp>",
                    PageEncoding::kEucJp},
        PrescanCase{"XmlDeclaration",
                    "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<html><meta charset=euc-jp>",
                    PageEncoding::kShiftJis},
        PrescanCase{"XmlDeclarationSingleQuoted", "<?xml version='1.0' encoding='euc-jp'?>",
                    PageEncoding::kEucJp},
        PrescanCase{"XmlDeclarationWithoutEncoding",
                    "<?xml version=\"1.0\"?>\n<html><meta charset=\"euc-jp\">",
                    PageEncoding::kEucJp},
        PrescanCase{"XmlDeclarationNotAtTheStart", " <?xml version=\"1.0\" encoding=\"sjis\"?>",
                    PageEncoding::kUnknown},
        PrescanCase{"Utf8BomWins", "\xEF\xBB\xBF<meta charset=\"shift_jis\">", PageEncoding::kUtf8},
        PrescanCase{"Utf16LeBom", std::string("\xFF\xFE<\0m\0", 6), PageEncoding::kUtf16Le},
        PrescanCase{"Utf16BeBom", std::string("\xFE\xFF\0<", 4), PageEncoding::kUtf16Be},
        PrescanCase{"Utf16LabelInAsciiIsUtf8", "<meta charset=utf-16>", PageEncoding::kUtf8},
        PrescanCase{"EndingAtTheLastByteSeen", EndingAt(kPrescanBytes - 1, kSjisMeta),
                    PageEncoding::kShiftJis},
        PrescanCase{"CutOffAtByte1024", EndingAt(kPrescanBytes, kSjisMeta), PageEncoding::kUnknown},
        PrescanCase{"AfterByte1024", std::string(2000, 'x') + kSjisMeta, PageEncoding::kUnknown},
        PrescanCase{"UnknownLabel", "<meta charset=\"x-unknown\">", PageEncoding::kUnknown},
        // The first declaration decides, even when it names an encoding not
        // decoded here.
        PrescanCase{"UnknownLabelBeforeAKnownOne", "<meta charset=gbk><meta charset=sjis>",
                    PageEncoding::kUnknown},
        PrescanCase{"NoDeclaration", "<html><head><title>x</title></head>", PageEncoding::kUnknown},
        PrescanCase{"Empty", "", PageEncoding::kUnknown},
        PrescanCase{"UnclosedQuote", "<meta charset=\"shift_jis", PageEncoding::kUnknown},
        PrescanCase{"UnclosedComment", "<!-- <meta charset=sjis>", PageEncoding::kUnknown},
        PrescanCase{"Garbage", std::string("\0\xFF<<\x81<meta\x01<meta =>=<?x", 23),
                    PageEncoding::kUnknown},
        PrescanCase{"MetaAtTheVeryEnd", "<meta", PageEncoding::kUnknown}),
    [](const auto& testCase) { return testCase.param.name; });

// Labels match without regard to case and with surrounding white space removed, but only as a
// whole: "shift_jis2" and "sjis;" are unknown. Latin-1 and ASCII labels mean windows-1252, as they
// do in browsers. Real encodings that are not handled, such as gb2312, are unknown too.
TEST(EncodingOfLabelTest, MapsTheLabelsOfEachEncoding) {
  const struct {
    const char* label;
    PageEncoding encoding;
  } cases[] = {
      {"shift_jis", PageEncoding::kShiftJis},
      {"SJIS", PageEncoding::kShiftJis},
      {"x-sjis", PageEncoding::kShiftJis},
      {"Windows-31J", PageEncoding::kShiftJis},
      {"ms932", PageEncoding::kShiftJis},
      {"MS_Kanji", PageEncoding::kShiftJis},
      {"csShiftJIS", PageEncoding::kShiftJis},
      {"euc-jp", PageEncoding::kEucJp},
      {"x-euc-jp", PageEncoding::kEucJp},
      {"cseucpkdfmtjapanese", PageEncoding::kEucJp},
      {"iso-2022-jp", PageEncoding::kIso2022Jp},
      {"csISO2022JP", PageEncoding::kIso2022Jp},
      {"ISO-8859-1", PageEncoding::kWindows1252},
      {"latin1", PageEncoding::kWindows1252},
      {"us-ascii", PageEncoding::kWindows1252},
      {"windows-1252", PageEncoding::kWindows1252},
      {"cp1252", PageEncoding::kWindows1252},
      {"utf-8", PageEncoding::kUtf8},
      {"UTF8", PageEncoding::kUtf8},
      {"unicode-1-1-utf-8", PageEncoding::kUtf8},
      {"\t sjis \n", PageEncoding::kShiftJis},
      {"", PageEncoding::kUnknown},
      {"shift_jis2", PageEncoding::kUnknown},
      {"sjis;", PageEncoding::kUnknown},
      {"gb2312", PageEncoding::kUnknown},
      {"x-user-defined", PageEncoding::kUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodingOfLabel(c.label), c.encoding) << c.label;
}

// Bytes as a page might hold them, and the UTF-8 text they must give under `encoding`.
struct DecodeCase {
  std::string name;
  std::string bytes;
  PageEncoding encoding;
  std::optional<std::string> text;  ///< nullopt: not decoded
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

class DecodeLosslesslyTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeLosslesslyTest, DecodesOnlyWhatEncodesBackToTheSameBytes) {
  const DecodeCase& c = GetParam();
  // Compares optionals, so a refused value (nullopt) is not mistaken for one that decoded to an
  // empty string.
  EXPECT_EQ(DecodeLosslessly(c.bytes, c.encoding), c.text);
}

// The same name, 92 8D 95 B6 in Shift-JIS and C3 ED CA B8 in EUC-JP, must give the same UTF-8.
// Refused are a lead byte with nothing after it, bytes the encoding does not define (81 in
// windows-1252), eight-bit bytes in ISO-2022-JP, and ED 40, which decodes but comes back as other
// bytes. UTF-8, UTF-16 and unknown are refused whatever the value, since there is no legacy
// encoding to decode from.
INSTANTIATE_TEST_SUITE_P(
    Values, DecodeLosslesslyTest,
    ::testing::Values(
        DecodeCase{"ShiftJisName", "\x92\x8D\x95\xB6.html", PageEncoding::kShiftJis,
                   "\xE6\xB3\xA8\xE6\x96\x87.html"},  // 注文.html
        // 表: its second byte is a backslash's, and still no backslash.
        DecodeCase{"ShiftJisTrailByteOfBackslash", "\x95\x5C.html", PageEncoding::kShiftJis,
                   "\xE8\xA1\xA8.html"},
        DecodeCase{"ShiftJisHalfWidthKatakana", "\xB1", PageEncoding::kShiftJis, "\xEF\xBD\xB1"},
        DecodeCase{"ShiftJisCutOffLeadByte", "\x92\x8D\x95", PageEncoding::kShiftJis, std::nullopt},
        DecodeCase{"ShiftJisInvalidBytes", "a\xFD\xFE.html", PageEncoding::kShiftJis, std::nullopt},
        // An NEC-selected IBM extension: decodes, but encodes back as FA 5C.
        DecodeCase{"ShiftJisThatDoesNotRoundTrip", "\xED\x40", PageEncoding::kShiftJis,
                   std::nullopt},
        DecodeCase{"EucJpName", "\xC3\xED\xCA\xB8.html", PageEncoding::kEucJp,
                   "\xE6\xB3\xA8\xE6\x96\x87.html"},
        DecodeCase{"EucJpInvalid", "\xC3", PageEncoding::kEucJp, std::nullopt},
        DecodeCase{"Windows1252", "caf\xE9.html", PageEncoding::kWindows1252, "caf\xC3\xA9.html"},
        DecodeCase{"Windows1252Euro", "\x80", PageEncoding::kWindows1252, "\xE2\x82\xAC"},
        DecodeCase{"Windows1252UndefinedByte", "\x81", PageEncoding::kWindows1252, std::nullopt},
        // A stateful encoding: the shift back to ASCII must be written again.
        DecodeCase{"Iso2022Jp", "\x1B$BCmJ8\x1B(B.html", PageEncoding::kIso2022Jp,
                   "\xE6\xB3\xA8\xE6\x96\x87.html"},
        DecodeCase{"Iso2022JpEightBit", "\x92\x8D", PageEncoding::kIso2022Jp, std::nullopt},
        DecodeCase{"UnknownEncoding", "\x92\x8D", PageEncoding::kUnknown, std::nullopt},
        DecodeCase{"Utf8IsNotDecoded", "\x92\x8D", PageEncoding::kUtf8, std::nullopt},
        DecodeCase{"Utf16IsNotDecoded", "a\0", PageEncoding::kUtf16Le, std::nullopt}),
    [](const auto& testCase) { return testCase.param.name; });

// One decoder serves many values, so whatever a value leaves behind, shifted or failed, has to be
// gone before the next.
TEST(LosslessDecoderTest, KeepsNoStateFromOneValueToTheNext) {
  LosslessDecoder decoder;
  // A value cut off in a shifted state must not leave the next one shifted.
  EXPECT_EQ(decoder.Decode("\x1B$BCm", PageEncoding::kIso2022Jp), std::nullopt);
  // In the shifted state these two bytes are the one character 注 (43 6D), so a leftover shift
  // would show at once; in ASCII they are just "Cm".
  EXPECT_EQ(decoder.Decode("Cm", PageEncoding::kIso2022Jp), "Cm");
  // Fails on the eight-bit byte in the middle of the shifted text, another way to leave the state
  // open than simply ending there.
  EXPECT_EQ(decoder.Decode("\x1B$BCm\x92", PageEncoding::kIso2022Jp), std::nullopt);
  EXPECT_EQ(decoder.Decode("Cm", PageEncoding::kIso2022Jp), "Cm");
  // A value that failed leaves the descriptors fit for the next.
  EXPECT_EQ(decoder.Decode("\x92", PageEncoding::kShiftJis), std::nullopt);
  // The 92 refused just before is a lead byte without its second. Had it been kept, it would pair
  // with this value's first byte and spoil the result.
  EXPECT_EQ(decoder.Decode("\x92\x8D", PageEncoding::kShiftJis), "\xE6\xB3\xA8");
  // Long values, past any first guess of the output's size.
  const std::string many(3000, '\x80');
  // Each byte 80 becomes the three bytes of the euro sign, so 3000 bytes grow to 9000.
  std::string euros;
  for (int i = 0; i < 3000; ++i) euros += "\xE2\x82\xAC";
  EXPECT_EQ(decoder.Decode(many, PageEncoding::kWindows1252), euros);
}

TEST(ReadPageHeadTest, ReadsTheFirstBytesOfRegularFilesOnly) {
  testing::TempDir dir;
  const std::string big = dir.Write("big.html", std::string(5000, 'a') + "b");
  const std::string small = dir.Write("small.html", "<meta charset=sjis>");
  // The file has 5001 bytes; the head stops at kPrescanBytes, the most that the prescan looks at.
  EXPECT_EQ(ReadPageHead(big), std::string(kPrescanBytes, 'a'));
  EXPECT_EQ(ReadPageHead(small), "<meta charset=sjis>");
  // An empty page is readable and gives an empty head; nullopt is kept for what is missing or no
  // regular file.
  EXPECT_EQ(ReadPageHead(dir.Write("empty.html", "")), "");
  EXPECT_EQ(ReadPageHead(dir.dir() + "missing.html"), std::nullopt);
  EXPECT_EQ(ReadPageHead(dir.MakeDir("sub.html")), std::nullopt);
  // A FIFO where a page was: no read that waits for a writer.
  const std::string fifo = dir.dir() + "fifo.html";
  // With no writer on the pipe, a plain open for reading would block here and hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadPageHead(fifo), std::nullopt);
  // A NUL in the name would open the file before it.
  EXPECT_EQ(ReadPageHead(small + std::string("\0/x", 3)), std::nullopt);
}

TEST(IsValidUtf8Test, AgreesWithTheEscapingAtEveryPosition) {
  // Invalid bytes before, across and after the eight-byte steps.
  const std::string bad[] = {"\xFF", "\xE6\x97", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"};
  // The valid sequences are three, four, two and one bytes long; 7F is the last one-byte value.
  // The invalid ones above are a byte that never occurs, a sequence cut short, an overlong form, a
  // surrogate and a code point past U+10FFFF.
  const std::string good[] = {"\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\xC3\xA9", "\x7F"};
  // Twenty offsets move each sequence through every position of an eight-byte step and across its
  // edge: at 7, E6 97 A5 takes bytes 7 to 9. The digits after it make sure that E6 97 is followed
  // by a byte that cannot continue it.
  for (size_t at = 0; at < 20; ++at) {
    const std::string before(at, 'a');
    for (const std::string& b : bad)
      EXPECT_FALSE(IsValidUtf8(before + b + "0123456789")) << at << " " << EscapeBytes(b);
    for (const std::string& g : good) EXPECT_TRUE(IsValidUtf8(before + g + "0123456789")) << at;
  }
  EXPECT_TRUE(IsValidUtf8(""));
  // The explicit length keeps the NUL and what follows it in the string; NUL is valid UTF-8 and
  // must not end the scan.
  EXPECT_TRUE(IsValidUtf8(std::string("nul\0byte", 8)));
}

}  // namespace
}  // namespace vestrel::report
