/*
 * Runs the tokenizer over small, long and damaged pages and compares what it returns with expected
 * values. Pages are copied into an exact-size heap block first. One token object is then filled by
 * Next until it returns false, and its views are used before the next call. The table tests
 * flatten the tokens to one string, while the offset and line tests look at single fields and at
 * the positions PositionAt derives from offsets. The last group feeds broken or huge input and
 * checks mainly that offsets and views stay inside the page, that token counts are right and that
 * time stays bounded.
 */
#include "engine/extract/html_tokenizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vestrel {
namespace {

using namespace std::string_literals;

// The page in a heap block of its exact size, so that AddressSanitizer sees a
// read past its end (a std::string has a NUL byte after its last one).
class ExactPage {
 public:
  // Copies the bytes, so the argument only has to live for this call. For an empty page new
  // char[0] still returns a non-null pointer, though not one byte behind it may be read.
  explicit ExactPage(std::string_view page) : bytes_(new char[page.size()]), size_(page.size()) {
    std::copy(page.begin(), page.end(), bytes_.get());
  }
  // The view points into bytes_, so it ends with this object. In the tests the ExactPage is
  // declared before the tokenizer that reads it, and so is destroyed after it.
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t size_;
};

// The tokens of `page`, written compactly:
//   a start tag as <name attr="value" ...> (every attribute with its value,
//   empty when it has none), a comment as <!--text-->, a raw text as
//   name{text}.
std::string Tokens(std::string_view page) {
  // Copied again even though the caller owns the bytes: a caller's std::string has readable memory
  // behind its last byte, which would hide a read past the end.
  const ExactPage exact(page);
  HtmlTokenizer tokenizer(exact.view());
  // One token serves the whole loop. Its name, text and attributes are views, so the cases below
  // copy them into out before the next call to Next replaces them.
  HtmlToken token;
  std::string out;
  while (tokenizer.Next(token)) {
    switch (token.kind) {
      case HtmlTokenKind::kStartTag:
        out += "<" + std::string(token.name);
        for (const HtmlAttribute& a : token.attributes) {
          // Values are written raw, without escaping. A value holding x"y therefore appears as
          // "x"y", and a reference that was decoded appears as its character: a&#47;b in the page
          // is a/b here. An attribute without a value and one with an empty value look the same.
          out += " " + std::string(a.name) + "=\"" + std::string(a.value) + "\"";
        }
        out += ">";
        break;
      case HtmlTokenKind::kComment:
        // The closing dashes are added here whatever the page had, so a comment cut off by the
        // page's end looks like a finished one: "<!-- a --" is written as "<!-- a -->".
        out += "<!--" + std::string(token.text) + "-->";
        break;
      case HtmlTokenKind::kRawText:
        out += std::string(token.name) + "{" + std::string(token.text) + "}";
        break;
    }
  }
  // Callers may ask once more after the end; a second false shows that the tokenizer does not
  // start over or run on past the page.
  EXPECT_FALSE(tokenizer.Next(token)) << "the end stays the end";
  return out;
}

struct TokenCase {
  const char* what;
  // A std::string and not a const char*, because some pages hold NUL bytes. Those cases need the s
  // suffix on both literals: without it the conversion stops at the first NUL and the case tests a
  // shorter page.
  std::string page;
  std::string tokens;  // as Tokens() writes them
  // GoogleTest finds this by argument-dependent lookup and prints the case's name for a parameter;
  // without it the output would be a dump of the object's bytes.
  friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.what; }
};

class HtmlTokenizerTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(HtmlTokenizerTest, GivesTheTokens) {
  const TokenCase& c = GetParam();
  EXPECT_EQ(Tokens(c.page), c.tokens) << c.what;
}

// Text, end tags, doctypes, CDATA and processing instructions give no token. A raw-text element
// gives two, its start tag and then its text: "<script>x</script><c>" is written
// <script>script{x}<c>. That text ends at "</" and the same name in any letter case, followed by
// whitespace, "/" or ">". With "</script" as the page's last bytes, they stay in the text.
// Plaintext has no end and takes the rest of the page. A tag cut off by the page's end is dropped,
// while a comment or raw text cut off there is still returned.
INSTANTIATE_TEST_SUITE_P(
    Tags, HtmlTokenizerTest,
    ::testing::Values(
        TokenCase{"empty page", "", ""}, TokenCase{"text only", "just text, no tag", ""},
        TokenCase{"a tag without attributes", "<p>text</p>", "<p>"},
        // Quoting.
        TokenCase{"double-quoted", "<a href=\"x.html\">", "<a href=\"x.html\">"},
        TokenCase{"single-quoted", "<a href='x.html'>", "<a href=\"x.html\">"},
        TokenCase{"unquoted", "<a href=x.html>", "<a href=\"x.html\">"},
        TokenCase{"unquoted with a slash at its end", "<a href=dir/>", "<a href=\"dir/\">"},
        TokenCase{"unquoted with quotes and < inside", "<a href=x\"y'<z>", "<a href=\"x\"y'<z\">"},
        TokenCase{"spaces around =", "<a href = \"x\" >", "<a href=\"x\">"},
        TokenCase{"empty quoted value", "<a href=\"\">", "<a href=\"\">"},
        TokenCase{"= then >: no value", "<a href=>x", "<a href=\"\">"},
        TokenCase{"= then spaces then >", "<a href= >", "<a href=\"\">"},
        TokenCase{"no value", "<input checked>", "<input checked=\"\">"},
        TokenCase{"'>' inside double quotes", "<a href=\"a>b\" x=1>", "<a href=\"a>b\" x=\"1\">"},
        TokenCase{"'>' inside single quotes", "<a title='>' href=y>", "<a title=\">\" href=\"y\">"},
        TokenCase{"the other quote inside", "<a t='a\"b' u=\"c'd\">", "<a t=\"a\"b\" u=\"c'd\">"},
        TokenCase{"'>' ends an unquoted value", "<a href=x>y>", "<a href=\"x\">"},
        // Attribute orders and separators.
        TokenCase{"attributes in page order", "<img alt=\"a\" src=b.gif width=1>",
                  "<img alt=\"a\" src=\"b.gif\" width=\"1\">"},
        TokenCase{"values without spaces between", "<a href=\"x\"title='y'z=1>",
                  "<a href=\"x\" title=\"y\" z=\"1\">"},
        TokenCase{"attributes without values", "<a b c d=1 e>", "<a b=\"\" c=\"\" d=\"1\" e=\"\">"},
        TokenCase{"newlines and tabs between attributes",
                  "<a\nhref=\"x\"\r\n\ttitle='t'\fclass=c\r>",
                  "<a href=\"x\" title=\"t\" class=\"c\">"},
        TokenCase{"newlines around =", "<a href\n=\n\"x\">", "<a href=\"x\">"},
        TokenCase{"slash before an attribute", "<a/href=x>", "<a href=\"x\">"},
        TokenCase{"slashes between attributes", "<a b=1/ / c=2 //>", "<a b=\"1/\" c=\"2\">"},
        TokenCase{"self-closing", "<br/><img src=\"a.gif\" />", "<br><img src=\"a.gif\">"},
        TokenCase{"duplicates kept in order", "<a href=1 HREF=2 href=3>",
                  "<a href=\"1\" href=\"2\" href=\"3\">"},
        TokenCase{"= first belongs to the name", "<a =x=1>", "<a =x=\"1\">"},
        TokenCase{"== : the name is =", "<a ==1>", "<a ==\"1\">"},
        TokenCase{"quote and < in a name", "<a b\"c'd<e=1>", "<a b\"c'd<e=\"1\">"},
        // Letter case.
        TokenCase{"upper-case names are lowercased, values kept", "<A HREF=\"X.HTML\" Title=T>",
                  "<a href=\"X.HTML\" title=\"T\">"},
        TokenCase{"only ASCII letters change", "<a\xC3\x89T \xC3\x89T=\xC3\x89T>",
                  "<a\xC3\x89t \xC3\x89t=\"\xC3\x89T\">"},
        // Names read 16 bytes at a time where the page has them, byte by
        // byte where it does not or where a name holds a control byte.
        TokenCase{"names with text after them", "<Div CLASS=x><p>Long TEXT after THE tags",
                  "<div class=\"x\"><p>"},
        TokenCase{"the end 15 bytes in", "<abcdefghijklmnO X=1> text to fill a block",
                  "<abcdefghijklmno x=\"1\">"},
        TokenCase{"names of 16 bytes and more",
                  "<ABCDEFGHIJKLMNOPQ abcdefghijklmnopQRST=1> text to fill a block",
                  "<abcdefghijklmnopq abcdefghijklmnopqrst=\"1\">"},
        TokenCase{"control bytes inside names", "<a\x01B c\x01D=1 e\x1F=2> text to fill a block",
                  "<a\x01b c\x01d=\"1\" e\x1f=\"2\">"},
        TokenCase{"upper case after the name stays out of it", "<a b=1 >TEXT TEXT TEXT",
                  "<a b=\"1\">"},
        // Character references in values.
        TokenCase{"references in a quoted value", "<a href=\"a?b=1&amp;c=2\">",
                  "<a href=\"a?b=1&c=2\">"},
        TokenCase{"references in an unquoted value", "<a href=a&#47;b>", "<a href=\"a/b\">"},
        TokenCase{"legacy name before = stays", "<a href=\"?a=1&copy=2\">",
                  "<a href=\"?a=1&copy=2\">"},
        TokenCase{"no references in names", "<a x&amp;=1>", "<a x&amp;=\"1\">"},
        // Text and '<'.
        TokenCase{"< not followed by a letter is text", "a < b <3 <= <<a>", "<a>"},
        TokenCase{"tag name up to / or >", "<a/><b>", "<a><b>"},
        TokenCase{"< inside a tag name", "<a<b href=x>", "<a<b href=\"x\">"},
        TokenCase{"a tag starts inside another's attributes", "<a href=\"x\" <b>",
                  "<a href=\"x\" <b=\"\">"},
        // End tags.
        TokenCase{"end tags are dropped", "</a></A><b>", "<b>"},
        TokenCase{"end tag with a quoted >", "</a href=\"x>y\"><b>", "<b>"},
        TokenCase{"end tag with attributes", "</a x=1 y><b z=2>", "<b z=\"2\">"},
        TokenCase{"</> is dropped", "</><a>", "<a>"},
        TokenCase{"</ + space is a bogus comment", "</ a><b>", "<b>"},
        TokenCase{"</ + digit: bogus comment up to the first >", "</3 <a> <b>", "<b>"},
        // Comments.
        TokenCase{"a comment", "<!-- a -->", "<!-- a -->"},
        TokenCase{"an empty comment", "<!---->x", "<!---->"},
        TokenCase{"<!--> ends at once", "<!-->x<a>", "<!----><a>"},
        TokenCase{"<!---> ends at once", "<!--->x<a>", "<!----><a>"},
        TokenCase{"a comment holds no tags", "<!-- <a href=\"x\"> --><b>",
                  "<!-- <a href=\"x\"> --><b>"},
        TokenCase{"server-side include", "<!--#exec cgi=\"/cgi-bin/c.cgi\"-->",
                  "<!--#exec cgi=\"/cgi-bin/c.cgi\"-->"},
        TokenCase{"-- inside", "<!-- a -- b -->", "<!-- a -- b -->"},
        TokenCase{"---> keeps a dash", "<!-- a --->", "<!-- a --->"},
        TokenCase{"-> does not end it", "<!-- a -> b -->", "<!-- a -> b -->"},
        TokenCase{"--!> ends it", "<!-- a --!><b>", "<!-- a --><b>"},
        TokenCase{"--!-- does not", "<!-- a --!-- b --><c>", "<!-- a --!-- b --><c>"},
        TokenCase{"a comment inside a comment", "<!--<!-- a -->--><b>", "<!--<!-- a --><b>"},
        TokenCase{"unterminated comment", "<!-- a <b> c", "<!-- a <b> c-->"},
        TokenCase{"unterminated after --", "<!-- a --", "<!-- a -->"},
        TokenCase{"unterminated after -", "<!-- a -", "<!-- a -->"},
        TokenCase{"unterminated after --!", "<!-- a --!", "<!-- a -->"},
        TokenCase{"unterminated after ---", "<!-- a ---", "<!-- a --->"},
        TokenCase{"<!-- alone", "<!--", "<!---->"}, TokenCase{"<!--- alone", "<!---", "<!---->"},
        TokenCase{"two comments", "<!--a--><!--b-->", "<!--a--><!--b-->"},
        // Bogus comments.
        TokenCase{"doctype", "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><a>", "<a>"},
        TokenCase{"CDATA ends at the first >", "<![CDATA[<a href=x>]]><b>", "<b>"},
        TokenCase{"<!x", "<!x <a> b><c>", "<c>"},
        TokenCase{"<!- is no comment", "<!- <a> -><b>", "<b>"}, TokenCase{"<!>", "<!><a>", "<a>"},
        TokenCase{"processing instruction", "<?xml version=\"1.0\"?><a>", "<a>"},
        TokenCase{"<? up to the first >", "<? <a> ?><b>", "<b>"},
        // Raw-text elements, each with a false end tag inside.
        TokenCase{"script", "<script>if (a<b) x=\"</scriptx>\";</script><a href=y>",
                  "<script>script{if (a<b) x=\"</scriptx>\";}<a href=\"y\">"},
        TokenCase{"style", "<style>a{} </styles> <b></style><c>",
                  "<style>style{a{} </styles> <b>}<c>"},
        TokenCase{"textarea", "<textarea><a href=x></textareax>&amp;</textarea><c>",
                  "<textarea>textarea{<a href=x></textareax>&amp;}<c>"},
        TokenCase{"title", "<title><a href=x></title2></TITLE><c>",
                  "<title>title{<a href=x></title2>}<c>"},
        TokenCase{"xmp", "<xmp><a href=\"shown.html\">as text</a></xmpx></xmp><c>",
                  "<xmp>xmp{<a href=\"shown.html\">as text</a></xmpx>}<c>"},
        TokenCase{"iframe", "<iframe src=f.html><a href=x></iframes></iframe><c>",
                  "<iframe src=\"f.html\">iframe{<a href=x></iframes>}<c>"},
        TokenCase{"noembed", "<noembed><a href=x></noembedx></noembed><c>",
                  "<noembed>noembed{<a href=x></noembedx>}<c>"},
        TokenCase{"end tag in any letter case", "<SCRIPT>x</ScRiPt><c>", "<script>script{x}<c>"},
        TokenCase{"end tag ended by whitespace", "<script>x</script\n><c>", "<script>script{x}<c>"},
        TokenCase{"end tag ended by /", "<script>x</script/><c>", "<script>script{x}<c>"},
        TokenCase{"end tag with a quoted >", "<script>x</script a=\">\"><c>",
                  "<script>script{x}<c>"},
        TokenCase{"</ then a space is no end tag", "<script>x</ script><c>",
                  "<script>script{x</ script><c>}"},
        TokenCase{"empty raw text", "<script src=a.js></script>", "<script src=\"a.js\">script{}"},
        TokenCase{"comment start inside a script changes nothing",
                  "<script><!-- x </script> --></script><c>", "<script>script{<!-- x }<c>"},
        TokenCase{"unterminated raw text", "<script>a<b href=x>", "<script>script{a<b href=x>}"},
        TokenCase{"raw text ended by </script only", "<script>x</script",
                  "<script>script{x</script}"},
        TokenCase{"raw text at the page's end", "<style>", "<style>style{}"},
        TokenCase{"plaintext: everything after it", "<plaintext><a href=x></plaintext><b>",
                  "<plaintext>plaintext{<a href=x></plaintext><b>}"},
        TokenCase{"a longer name is no raw text", "<scripts><a>", "<scripts><a>"},
        TokenCase{"noscript is markup", "<noscript><a href=x></noscript>",
                  "<noscript><a href=\"x\">"},
        TokenCase{"noframes is markup", "<noframes><a href=x></noframes>",
                  "<noframes><a href=\"x\">"},
        // The page ends inside a tag: the tag is dropped.
        TokenCase{"inside a quoted value", "<a href=\"x", ""},
        TokenCase{"inside a single-quoted value", "<b><a href='x>", "<b>"},
        TokenCase{"inside an unquoted value", "<a href=x", ""},
        TokenCase{"after =", "<a href=", ""}, TokenCase{"after = and spaces", "<a href= ", ""},
        TokenCase{"inside an attribute name", "<a href", ""},
        TokenCase{"after an attribute name", "<a href ", ""},
        TokenCase{"after a quoted value", "<a href=\"x\"", ""}, TokenCase{"after /", "<a /", ""},
        TokenCase{"inside the tag name", "<b><a", "<b>"}, TokenCase{"after <", "<b>a<", "<b>"},
        TokenCase{"after </", "<b></", "<b>"}, TokenCase{"inside an end tag", "<b></a x='>", "<b>"},
        TokenCase{"after <!", "<b><!", "<b>"}, TokenCase{"after <!-", "<b><!-", "<b>"},
        TokenCase{"inside a bogus comment", "<b><!doctype", "<b>"},
        TokenCase{"inside <?", "<b><?", "<b>"},
        TokenCase{"inside a raw-text start tag", "<script src=x", ""},
        // NUL bytes are kept as bytes.
        TokenCase{"NUL in names and values", "<a\0b h\0=\"\0\" i=\0>"s,
                  "<a\0b h\0=\"\0\" i=\"\0\">"s},
        TokenCase{"NUL after <", "<\0a><b>"s, "<b>"},
        TokenCase{"NUL in a comment", "<!--\0-->"s, "<!--\0-->"s}));

// --- Offsets ---------------------------------------------------------------

TEST(HtmlTokenizerOffsets, TagCommentAndRawText) {
  // Holds five tokens: a start tag, a comment, the script tag, its raw text and an empty comment.
  // The loose text ab, cd and f and the closing script tag return nothing, so the calls below step
  // straight over them.
  const std::string page = "ab<a href=x>cd<!--e-->f<script>g</script><!-->";
  //                        0 2         12 14 18    23      31          43
  const ExactPage exact(page);
  HtmlTokenizer t(exact.view());
  HtmlToken token;
  ASSERT_TRUE(t.Next(token));
  EXPECT_EQ(token.offset, 2u);  // the '<'
  ASSERT_TRUE(t.Next(token));
  EXPECT_EQ(token.kind, HtmlTokenKind::kComment);
  // For a comment the offset is that of its text and not of its "<": the opening takes bytes 14 to
  // 17, so the text e is at 18. A start tag's offset is its "<".
  EXPECT_EQ(token.offset, page.find("e-->"));
  ASSERT_TRUE(t.Next(token));
  EXPECT_EQ(token.kind, HtmlTokenKind::kStartTag);
  EXPECT_EQ(token.offset, page.find("<script"));
  ASSERT_TRUE(t.Next(token));
  EXPECT_EQ(token.kind, HtmlTokenKind::kRawText);
  // Raw text follows its start tag as a token of its own, and its offset is the first byte after
  // the tag's ">".
  EXPECT_EQ(token.offset, page.find("g</"));
  ASSERT_TRUE(t.Next(token));
  EXPECT_EQ(token.kind, HtmlTokenKind::kComment);
  // The last comment opens at 41 and its four opening bytes end at 44, so an empty text sits at
  // 45, which is the ">" and the last of the page's 46 bytes.
  EXPECT_EQ(token.offset, page.size() - 1);  // where the empty text would be
  EXPECT_FALSE(t.Next(token));
}

TEST(HtmlTokenizerOffsets, ValueOffsets) {
  // One attribute for each way a value can be written: double-quoted, single-quoted, unquoted,
  // missing, empty, with a reference, and a lone "=" that is itself a name.
  const std::string page = "<a d=\"dq\" s='sq' u=uq n e=\"\" r=\"&amp;x\" =>";
  const ExactPage exact(page);
  HtmlTokenizer t(exact.view());
  HtmlToken token;
  ASSERT_TRUE(t.Next(token));
  // An ASSERT and not an EXPECT, because the indexing below would read past the vector if an
  // attribute were missing.
  ASSERT_EQ(token.attributes.size(), 7u);
  const auto& a = token.attributes;
  EXPECT_EQ(a[0].valueOffset, page.find("dq"));  // after the quote
  EXPECT_EQ(a[1].valueOffset, page.find("sq"));
  EXPECT_EQ(a[2].valueOffset, page.find("uq"));       // unquoted: its first byte
  EXPECT_EQ(a[3].valueOffset, page.find(" n ") + 1);  // no value: the name
  // An empty quoted value is placed where its first byte would be, which is the closing quote.
  EXPECT_EQ(a[4].valueOffset, page.find("\"\"") + 1);
  EXPECT_EQ(a[5].valueOffset, page.find("&amp;"));  // decoded, still in the page
  EXPECT_EQ(a[5].value, "&x");
  EXPECT_EQ(a[6].name, "=");
  // An "=" where a name should start belongs to the name, so this attribute has no value and
  // reports the offset of its name: the second-last byte, just before the ">".
  EXPECT_EQ(a[6].valueOffset, page.size() - 2);
}

TEST(HtmlTokenizerOffsets, ViewsOfACopiedTagStayValid) {
  // Upper-case names and decoded values are written to a buffer that grows
  // while the tag is read: every view must still be right at its end.
  std::string page = "<TAG";
  std::vector<std::string> names;
  std::vector<std::string> values;
  for (int i = 0; i < 500; ++i) {
    const std::string n = std::to_string(i);
    // Each round adds one attribute that needs changing, in name and value, and one that can be
    // used as it stands. For i = 7 the page gets NAME7="v&amp;7" and plain7=p7, expected as name7
    // with v&7 and plain7 with p7. The mix shows that both sorts come out right side by side in
    // one tag.
    page += " NAME" + n + "=\"v&amp;" + n + "\" plain" + n + "=p" + n;
    names.push_back("name" + n);
    values.push_back("v&" + n);
    names.push_back("plain" + n);
    values.push_back("p" + n);
  }
  page += ">";
  const ExactPage exact(page);
  HtmlTokenizer t(exact.view());
  HtmlToken token;
  ASSERT_TRUE(t.Next(token));
  EXPECT_EQ(token.name, "tag");
  // The two lists hold 1000 entries, two for each round. The sizes must match before the loop
  // indexes both by the same i.
  ASSERT_EQ(token.attributes.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(token.attributes[i].name, names[i]);
    EXPECT_EQ(token.attributes[i].value, values[i]);
  }
}

TEST(HtmlTokenizerOffsets, TokensOneAfterAnother) {
  // The buffers are reused from tag to tag: a lowercased tag after a copied
  // one, a plain one after it.
  EXPECT_EQ(Tokens("<A HREF=\"&lt;\"><b c=d><I J=&amp;><e>"),
            "<a href=\"<\"><b c=\"d\"><i j=\"&\"><e>");
}

// --- Lines ------------------------------------------------------------------

struct LineCase {
  const char* what;
  std::string page;
  // Lines count from 0. The offsets are asked in the order given, all of one tokenizer, so the
  // order is part of the case: a repeated or smaller offset tests that an earlier call does not
  // spoil a later answer.
  std::vector<std::pair<uint32_t, int32_t>> lines;  // offset, its line
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }
};

class LineAtTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineAtTest, CountsLineEnds) {
  const LineCase& c = GetParam();
  const ExactPage exact(c.page);
  // Created once for the whole list and not per offset, so that whatever it keeps from one call to
  // the next is tested too.
  HtmlTokenizer t(exact.view());
  for (const auto& [offset, line] : c.lines) {
    EXPECT_EQ(t.PositionAt(offset).line, line) << c.what << ", offset " << offset;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineAtTest,
    ::testing::Values(
        LineCase{"empty page", "", {{0, 0}, {5, 0}}},
        LineCase{"LF", "a\nb\n\nc", {{0, 0}, {1, 0}, {2, 1}, {4, 2}, {5, 3}, {6, 3}}},
        LineCase{"CR LF is one line end",
                 "a\r\nb\r\n\r\nc",
                 {{1, 0}, {2, 0}, {3, 1}, {5, 1}, {7, 2}, {8, 3}}},
        LineCase{"lone CR", "a\rb\r\rc", {{1, 0}, {2, 1}, {4, 2}, {5, 3}}},
        LineCase{"CR at the page's end", "a\r", {{1, 0}, {2, 1}}},
        LineCase{"LF CR is two", "a\n\rb", {{2, 1}, {3, 2}}},
        LineCase{"mixed", "1\r\n2\n3\r4\r\n\n5", {{11, 5}}},
        LineCase{"the same offset twice", "a\nb\nc", {{2, 1}, {2, 1}, {4, 2}, {4, 2}}},
        LineCase{"an earlier offset counts again", "a\nb\nc\nd", {{6, 3}, {2, 1}, {0, 0}, {4, 2}}},
        LineCase{"past the end", "a\nb", {{100, 1}}},
        LineCase{"a CR LF split by the offset asked for", "a\r\nb", {{2, 0}, {3, 1}}}));

TEST(HtmlTokenizerLines, LongPagesCountedInBlocks) {
  // Line ends on both sides of every 16-byte boundary, and lines longer than
  // a few blocks, against a byte count: the line and the column.
  std::string page;
  const std::string longLine(70, 'x');
  for (int i = 0; i < 5000; ++i) {
    const char* const ends[] = {"\n", "\r\n", "\r", "x", "xy", "\r\r\n\n", longLine.c_str()};
    // Since i * 7 is a multiple of 7, the index equals (i / 3) % 7: rounds 0 to 2 add "\n", rounds
    // 3 to 5 "\r\n", and so on. A full cycle of 21 rounds is 243 bytes, 3 more than a multiple of
    // 16, so from cycle to cycle the same line ends fall on other places in a 16-byte block.
    page += ends[(i * 7 + i / 3) % 7];
  }
  const ExactPage exact(page);
  HtmlTokenizer t(exact.view());
  // Far apart too, so that the count runs over many blocks at once.
  HtmlTokenizer farApart(exact.view());
  // The reference count, kept one byte at a time: expected is the line of the current offset and
  // lineStart the offset of that line's first byte.
  int32_t expected = 0;
  uint32_t lineStart = 0;
  // Runs up to and including page.size(), because the position just behind the last byte may be
  // asked for as well.
  for (uint32_t offset = 0; offset <= page.size(); ++offset) {
    // Columns count from 1 while lines count from 0: the first byte of a line has offset equal to
    // lineStart and so column 1.
    const auto column = static_cast<int32_t>(offset - lineStart + 1);
    // Every offset of the first blocks, then offsets that fall anywhere in a block.
    if (offset < 600 || offset % 37 == 0 || offset == page.size()) {
      const TextPosition at = t.PositionAt(offset);
      ASSERT_EQ(at.line, expected) << offset;
      ASSERT_EQ(at.column, column) << offset;
    }
    // A separate tokenizer, asked only every 1009 bytes. Sharing t would not do, as t has been
    // asked about nearby offsets and would have little left to count.
    if (offset % 1009 == 0) {
      const TextPosition at = farApart.PositionAt(offset);
      ASSERT_EQ(at.line, expected) << offset;
      ASSERT_EQ(at.column, column) << offset;
    }
    if (offset < page.size()) {
      const char c = page[offset];
      // Done after the checks, so that the line-end byte itself still counts to the old line. The
      // CR of a CR LF is passed over and its LF does the counting: with CR at 10 and LF at 11, the
      // new line starts at 12. A CR as the page's last byte counts on its own.
      if (c == '\n' || (c == '\r' && (offset + 1 == page.size() || page[offset + 1] != '\n'))) {
        ++expected;
        lineStart = offset + 1;
      }
    }
  }
  // Asked a single time, for the page's end, so the whole page is counted in one call.
  HtmlTokenizer fresh(exact.view());
  EXPECT_EQ(fresh.PositionAt(static_cast<uint32_t>(page.size())).line, expected);
}

TEST(HtmlTokenizerLines, ValueOnALaterLineOfATag) {
  const std::string page = "<p>\r\n<a class=x\r\n   href=\"b.html\"\n\ttitle=t>\n<img src=c.gif>";
  const ExactPage exact(page);
  HtmlTokenizer t(exact.view());
  HtmlToken token;
  std::vector<std::string> seen;
  while (t.Next(token)) {
    // PositionAt is called between calls to Next on the same tokenizer; asking for a line must not
    // disturb the reading of the next token.
    std::string s = std::string(token.name) + "@" + std::to_string(t.PositionAt(token.offset).line);
    for (const HtmlAttribute& a : token.attributes) {
      s += " " + std::string(a.name) + "@" + std::to_string(t.PositionAt(a.valueOffset).line);
    }
    seen.push_back(s);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"p@0", "a@1 class@1 href@2 title@3", "img@4 src@4"}));
}

// --- Hostile pages ----------------------------------------------------------

// Every token of `page`, checked for sane offsets and views: inside the page
// (or the tokenizer's own buffers), in increasing order. Returns the count.
size_t CheckedTokenCount(std::string_view page) {
  const ExactPage exact(page);
  const std::string_view view = exact.view();
  const auto inPage = [&](std::string_view s) {
    // An empty view passes wherever it points, since it has no bytes to read. Others must lie
    // wholly between the first byte of the page and its end.
    return s.empty() ||
           (s.data() >= view.data() && s.data() + s.size() <= view.data() + view.size());
  };
  HtmlTokenizer t(view);
  HtmlToken token;
  size_t count = 0;
  uint32_t last = 0;
  while (t.Next(token)) {
    ++count;
    EXPECT_LE(token.offset, view.size());
    EXPECT_GE(token.offset, last);
    last = token.offset;
    if (token.kind != HtmlTokenKind::kStartTag) {
      EXPECT_TRUE(inPage(token.text));
      // Stricter than the range check above: comment and raw text must be views of the page
      // itself, starting exactly at the offset, even when they are empty.
      EXPECT_EQ(token.text.data(), view.data() + token.offset);
      // The token is reused, so attributes left over from the start tag before it would show up
      // here.
      EXPECT_TRUE(token.attributes.empty());
    } else {
      EXPECT_EQ(view[token.offset], '<');
      EXPECT_FALSE(token.name.empty());
      for (const HtmlAttribute& a : token.attributes) {
        EXPECT_FALSE(a.name.empty());
        EXPECT_GT(a.valueOffset, token.offset);
        // Strictly less, because a start tag is returned only once its ">" was found, so at least
        // that byte follows where a value can start.
        EXPECT_LT(a.valueOffset, view.size());
      }
    }
    // A line end takes at least one byte, so the line cannot be greater than the number of bytes.
    EXPECT_LE(t.PositionAt(token.offset).line, static_cast<int32_t>(view.size()));
  }
  EXPECT_FALSE(t.Next(token));
  return count;
}

TEST(HtmlTokenizerHostile, AHundredThousandAttributes) {
  std::string page = "<a";
  for (int i = 0; i < 100'000; ++i) page += " X=\"&amp;\"";
  page += "><b>";
  const ExactPage exact(page);
  HtmlTokenizer t(exact.view());
  HtmlToken token;
  ASSERT_TRUE(t.Next(token));
  ASSERT_EQ(token.attributes.size(), 100'000u);
  for (const HtmlAttribute& a : token.attributes) {
    ASSERT_EQ(a.name, "x");
    ASSERT_EQ(a.value, "&");
  }
  // The page ends with &amp;, a quote and "><b>", which are 5 + 1 + 4 = 10 bytes, so the last
  // value starts 10 bytes before the end.
  EXPECT_EQ(token.attributes.back().valueOffset, page.size() - 10);
  ASSERT_TRUE(t.Next(token));
  EXPECT_EQ(token.name, "b");
  EXPECT_FALSE(t.Next(token));
}

TEST(HtmlTokenizerHostile, AHundredThousandAttributesUnterminated) {
  std::string page = "<b><a";
  // No ">" follows, so the tag never ends: all the attributes read are thrown away with it and
  // only the b tag before it is left.
  for (int i = 0; i < 100'000; ++i) page += " x=1 y";
  EXPECT_EQ(Tokens(page), "<b>");
}

TEST(HtmlTokenizerHostile, AMillionLessThanSigns) {
  // A "<" not followed by a letter is text, so none of these opens a tag. In the next check only
  // the last one, in front of the a, does. Once a tag name or attribute name has begun, "<" is an
  // ordinary byte of it.
  EXPECT_EQ(CheckedTokenCount(std::string(1'000'000, '<')), 0u);
  EXPECT_EQ(Tokens(std::string(1'000'000, '<') + "a>"), "<a>");
  EXPECT_EQ(Tokens("<a" + std::string(1'000'000, '<') + ">"),
            "<a" + std::string(1'000'000, '<') + ">");
  EXPECT_EQ(CheckedTokenCount("<a " + std::string(1'000'000, '<')), 0u);
  std::string endTags;
  for (int i = 0; i < 200'000; ++i) endTags += "</";
  EXPECT_EQ(CheckedTokenCount(endTags), 0u);
}

TEST(HtmlTokenizerHostile, ManyUnterminatedThings) {
  // Each of them runs to the page's end once; none is read again.
  std::string comment = "<!--";
  for (int i = 0; i < 200'000; ++i) comment += "->-!>";
  EXPECT_EQ(CheckedTokenCount(comment), 1u);
  std::string script = "<script>";
  for (int i = 0; i < 200'000; ++i) script += "</scrip</scriptx<";
  // The script tag and one raw text that runs to the end: "</scrip" is too short and "</scriptx"
  // too long to close it.
  EXPECT_EQ(CheckedTokenCount(script), 2u);
  EXPECT_EQ(CheckedTokenCount("<!x" + std::string(1'000'000, '<')), 0u);
  EXPECT_EQ(CheckedTokenCount("<a href=\"" + std::string(1'000'000, '<')), 0u);
  EXPECT_EQ(CheckedTokenCount("<a href=" + std::string(1'000'000, '&')), 0u);
  // Unlike the pages before it, this tag is closed and so is returned. The number has a million
  // digits, far more than an integer type holds, and the tag must still come out whole.
  EXPECT_EQ(CheckedTokenCount("<a href=\"&#" + std::string(1'000'000, '1') + "\">"), 1u);
}

TEST(HtmlTokenizerHostile, NulBytes) {
  std::string page;
  // Each round gives two tokens, the a tag and the comment, hence 2000 for 1000 rounds. The "<"
  // followed by a NUL is text. The s suffix keeps the bytes behind the first NUL.
  for (int i = 0; i < 1000; ++i) page += "<a\0 \0=\0 href=\"\0\">\0<\0<!--\0-->"s;
  EXPECT_EQ(CheckedTokenCount(page), 2000u);
  EXPECT_EQ(CheckedTokenCount(std::string(100'000, '\0')), 0u);
}

TEST(HtmlTokenizerHostile, EveryPrefixOfAPage) {
  // The page cut after each of its bytes: no read past the cut, sane tokens.
  const std::string page =
      "<!DOCTYPE html><html><HEAD><title>T</title><!--#include virtual=\"/h.html\"-->"
      "<style>a{}</style><script>if(a<b)x='</scriptx>'</script>\r\n<body>"
      "<a HREF=\"a.html?x=1&amp;y=2\" title='>'>a</a><img src=b&#47;c.gif alt=x />"
      "<!--> <!---> <?php ?> <![CDATA[x]]> </ a> </> </p x=\"'\">"
      "<textarea>&lt;</textarea><xmp><b></xmp><iframe></iframe><noembed></noembed>"
      "<a =x=1 ==2 b c/ d='' e=\"\"><plaintext><a href=p.html>";
  for (size_t size = 0; size <= page.size(); ++size) {
    // The count is ignored, as it changes with the cut; the checks are inside the function. It
    // copies the prefix to a block of its own, so the cut is also the end of the readable memory.
    CheckedTokenCount(std::string_view(page).substr(0, size));
  }
}

TEST(HtmlTokenizerHostile, RandomPages) {
  // Pages made of the bytes the states turn on, in a deterministic random
  // order, checked for sane tokens.
  static const char kBytes[] =
      "<<<>>>!!--//'\"==&&;# \t\n\r\fabsScRIPtyle\0x"
      "#amp;lt;";
  uint64_t state = 42;
  const auto next = [&state](size_t n) {
    // A linear congruential generator that wraps modulo 2^64. Its low bits repeat after short
    // periods, so the result uses the upper 31. The fixed start value gives the same pages on each
    // run, so a failure can be repeated. n must not be 0.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<size_t>(state >> 33) % n;
  };
  for (int page = 0; page < 3000; ++page) {
    std::string text;
    // Takes 0 to 299 bytes, so empty pages can occur. sizeof minus 1 leaves out the literal's
    // closing NUL but keeps the one in its middle, where strlen would stop. A byte listed several
    // times, such as "<", is drawn more often.
    for (size_t n = next(300); n > 0; --n) text += kBytes[next(sizeof kBytes - 1)];
    CheckedTokenCount(text);
  }
}

TEST(HtmlTokenizerHostile, FiftyMegabytesOnOneLine) {
  std::string block;
  for (int i = 0; i < 1000; ++i) {
    block +=
        "<a href=\"page" + std::to_string(i) + ".html\">Page</a> <img src=x.gif alt=\"\"> text ";
  }
  // Filled with whole blocks only, up to 50 * 2^20 bytes, so that the expected number of tags can
  // be worked out from the sizes.
  std::string page;
  while (page.size() + block.size() <= 50u << 20) page += block;
  const ExactPage exact(page);
  HtmlTokenizer t(exact.view());
  HtmlToken token;
  size_t tags = 0;
  // The steady clock does not jump when the system time is set, so the measured span is real
  // elapsed time.
  const auto start = std::chrono::steady_clock::now();
  while (t.Next(token)) {
    ++tags;
    // The page has no line end, so the answer is 0 for each tag. Asking at every tag is the point:
    // counting from the page's start each time would make the total work grow with the square of
    // the page's size.
    ASSERT_EQ(t.PositionAt(token.offset).line, 0);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The division has no remainder, as the page is made of whole blocks. A block has 1000 rounds
  // with an a tag and an img tag, which makes 2000; end tags and text add nothing.
  EXPECT_EQ(tags, page.size() / block.size() * 2000);
  // Linear time: a debug build under the sanitizers on a loaded machine
  // takes about 10 s; a pass over the page for each tag would take hours.
  EXPECT_LT(seconds, 120.0);
}

}  // namespace
}  // namespace vestrel
