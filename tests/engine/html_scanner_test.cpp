/*
 * Feeds small HTML pages to ExtractHtmlLinks and compares the links, base address and anchors it
 * leaves in a PageLinks with expected strings. The parameterized tests take rows from the tables
 * below: link rows are compared as "line:value" strings through Described, anchor rows through
 * AnchorsOf. Their page goes through ExactPage, after another page has already filled the same
 * PageLinks. The plain tests further down build their own text and check link kinds, NUL bytes and
 * pages of extreme size, where the number of links matters as much as their values.
 */
#include "engine/extract/html_scanner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/extract/link_value.h"

namespace vestrel {
namespace {

using Strings = std::vector<std::string>;
using namespace std::string_literals;

// A page in a buffer of exactly its size, so that AddressSanitizer stops a
// read past its last byte.
class ExactPage {
 public:
  // An empty page is allowed: an array of length zero is still a valid allocation, and the view
  // over it has size 0. Both members are initialized from the argument and not from each other, so
  // their order does not matter.
  explicit ExactPage(std::string_view text)
      : bytes_(std::make_unique<char[]>(text.size())), size_(text.size()) {
    // string_view::copy writes no terminating NUL, so nothing readable follows the last byte. A
    // std::string would not do here: it keeps a NUL after its text, and a scanner that read one
    // byte too far would find it and go unnoticed.
    text.copy(bytes_.get(), size_);
  }
  // The view borrows the buffer, so the page has to be a named object that outlives its use. The
  // tests keep it in scope until their comparisons are done.
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t size_;
};

// Each link of `links` as "line:value", after the page's base as "base line:value".
Strings Described(const PageLinks& links) {
  Strings found;
  // The base goes to the front wherever its tag stands in the page. For "<a href=a.html><base
  // href=sub/><a href=b.html>" the result is "base 0:sub/", "0:a.html", "0:sub/b.html". Without a
  // base no entry is added, so the expected lists of other pages hold links alone.
  if (links.hasBase())
    found.push_back("base " + std::to_string(links.baseAt().line) + ":" +
                    std::string(links.base()));
  // Links keep the order in which PageLinks yields them, and the vectors are compared element by
  // element, so a table row fixes the order of links as well as their values.
  for (const Link& link : links) {
    // Lines count from zero: in "\n\n<a href=a.html>" the link is "2:a.html". An empty value still
    // gives an entry, "0:", which is not the same as no link.
    found.push_back(std::to_string(link.line) + ":" + std::string(links.ValueOf(link)));
  }
  return found;
}

Strings AnchorsOf(const PageLinks& links) {
  Strings found;
  // Anchors carry no line here, just their text in index order, copied into strings of their own.
  for (size_t i = 0; i < links.anchorCount(); ++i) found.emplace_back(links.Anchor(i));
  return found;
}

// One row of a link table. The page is a std::string and not a char pointer so that it can hold
// NUL bytes; a row that needs them must write its literal with the s suffix, or the text ends at
// the first NUL.
struct PageCase {
  const char* what;
  std::string page;
  Strings links;  // "line:value"
  // GoogleTest finds this function by argument-dependent lookup when it prints a parameter.
  // Without it a failing case would be shown as a dump of the object's bytes instead of its label.
  friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.what; }
};

class HtmlLinksTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(HtmlLinksTest, FindsTheLinksOnTheirLines) {
  const PageCase& c = GetParam();
  // One object takes two pages in turn. If the second call added to the first page's links,
  // "0:old.html" would turn up in the result, and even the row for the empty page, which expects
  // {}, would fail.
  PageLinks links;
  // What an earlier page left is replaced.
  ExtractHtmlLinks("<a id=old href=old.html>", links);
  const ExactPage page(c.page);
  ExtractHtmlLinks(page.view(), links);
  EXPECT_EQ(Described(links), c.links) << c.what;
}

// GoogleTest accepts only letters, digits and underscores in a test name, so the labels, with
// their spaces and punctuation, cannot serve. The index counts from zero within one instantiation:
// a row inserted in the middle renames those after it. The parameter is auto because link rows and
// anchor rows both use this function.
auto CaseName = [](const auto& test) { return "Case" + std::to_string(test.index); };

// Quoting decides where a value and a tag end: in <a class="x>y" href=a.html> the > inside the
// quotes does not close the tag, so href is still read. An empty href expects {"0:"}, a link with
// an empty value, while text outside tags expects {}, no link. Of href, HREF and href in one tag
// the first counts, as names are compared without case.
INSTANTIATE_TEST_SUITE_P(
    AttributeSyntax, HtmlLinksTest,
    ::testing::Values(
        PageCase{"empty page", "", {}},
        PageCase{"double quotes", "<a href=\"a.html\">", {"0:a.html"}},
        PageCase{"single quotes", "<a href='a b.html'>", {"0:a b.html"}},
        PageCase{"unquoted, ended by >", "<a href=a.html>", {"0:a.html"}},
        PageCase{"unquoted, ended by white space", "<a href=a.html title=x>", {"0:a.html"}},
        PageCase{"upper-case tag and attribute", "<A HREF=\"a.html\">", {"0:a.html"}},
        PageCase{"white space around =", "<a href = \"a.html\" >", {"0:a.html"}},
        PageCase{"another attribute first", "<a class=\"x>y\" href=a.html>", {"0:a.html"}},
        PageCase{
            "character references decoded", "<a href=\"a.cgi?x=1&amp;y=2\">", {"0:a.cgi?x=1&y=2"}},
        PageCase{"white space at the ends trimmed", "<a href=\" \ta.html\n \">", {"0:a.html"}},
        PageCase{"an empty value is the page", "<a href=\"\">", {"0:"}},
        PageCase{"the first of duplicates counts",
                 "<a href=a.html HREF=b.html href=c.html>",
                 {"0:a.html"}},
        PageCase{"an end tag carries no link", "</a href=a.html><a href=b.html>", {"0:b.html"}},
        PageCase{"text between tags holds none", "href=a.html src=b.gif url(c.gif)", {}}),
    CaseName);

// When a tag has several links they come in the order of its attributes: poster=p.jpg before
// src=x.mp4 gives p.jpg first. A link element needs a rel, and one whose keywords are just
// preconnect or dns-prefetch gives nothing; add preload to the keywords and its href counts. With
// both href and xlink:href the plain href wins, even when it comes second. The last row pairs link
// attributes with elements on which they mean nothing.
INSTANTIATE_TEST_SUITE_P(
    ElementsAndAttributes, HtmlLinksTest,
    ::testing::Values(
        PageCase{"a href", "<a href=x>", {"0:x"}},
        PageCase{"area href", "<area shape=rect href=x>", {"0:x"}},
        PageCase{"link with rel", "<link rel=stylesheet href=x.css>", {"0:x.css"}},
        PageCase{"link with rel after href", "<link href=x.ico rel=icon>", {"0:x.ico"}},
        PageCase{"link without rel", "<link href=x.css>", {}},
        PageCase{"link rel preconnect names a host",
                 "<link rel=preconnect href=https://cdn.example.com>",
                 {}},
        PageCase{"link rel dns-prefetch and preconnect, any case",
                 "<link rel=\" DNS-Prefetch  preconnect \" href=//cdn.example.com>",
                 {}},
        PageCase{"link rel preconnect with another keyword",
                 "<link rel=\"preconnect preload\" href=f.woff>",
                 {"0:f.woff"}},
        PageCase{"base href", "<base href=https://example.com/>", {"base 0:https://example.com/"}},
        PageCase{"img src", "<img src=x.gif>", {"0:x.gif"}},
        PageCase{"script src", "<script src=x.js></script>", {"0:x.js"}},
        PageCase{"iframe src", "<iframe src=x.html></iframe>", {"0:x.html"}},
        PageCase{"frame src", "<frame src=x.html>", {"0:x.html"}},
        PageCase{"embed src", "<embed src=x.swf>", {"0:x.swf"}},
        PageCase{"source src", "<source src=x.mp4>", {"0:x.mp4"}},
        PageCase{"track src", "<track src=x.vtt>", {"0:x.vtt"}},
        PageCase{"audio src", "<audio src=x.mp3>", {"0:x.mp3"}},
        PageCase{"video src and poster", "<video poster=p.jpg src=x.mp4>", {"0:p.jpg", "0:x.mp4"}},
        PageCase{"input src and formaction",
                 "<input type=image src=go.gif formaction=f.cgi>",
                 {"0:go.gif", "0:f.cgi"}},
        PageCase{"object data", "<object data=x.svg></object>", {"0:x.svg"}},
        PageCase{"form action", "<form action=f.cgi method=post>", {"0:f.cgi"}},
        PageCase{"button formaction", "<button formaction=f.cgi>", {"0:f.cgi"}},
        PageCase{"background of body, table, td, th, tr",
                 "<body background=1.gif><table background=2.gif><tr background=3.gif>"
                 "<th background=4.gif><td background=5.gif>",
                 {"0:1.gif", "0:2.gif", "0:3.gif", "0:4.gif", "0:5.gif"}},
        PageCase{"svg use, image and feImage, href or xlink:href",
                 "<svg><use href=\"icons.svg#home\"/><use xlink:href=sprite.svg#x />"
                 "<image XLINK:HREF=pic.png /><feImage href=f.png /></svg>",
                 {"0:icons.svg#home", "0:sprite.svg#x", "0:pic.png", "0:f.png"}},
        PageCase{"href wins over xlink:href, in either order",
                 "<use xlink:href=old.svg href=new.svg><a href=a.html xlink:href=b.html>"
                 "<svg><a xlink:href=c.html>c</a></svg>",
                 {"0:new.svg", "0:a.html", "0:c.html"}},
        PageCase{"image is img outside svg", "<image src=x.gif>", {"0:x.gif"}},
        PageCase{"attributes of other elements are no links",
                 "<div src=a background=b><img href=c><a src=d><p background=e><object src=f>"
                 "<form href=g><link src=h rel=icon><span poster=i>",
                 {}}),
    CaseName);

// A URL runs to the next white space, so "a.jpg,b.jpg" is one URL. In "a.jpg,,, b.jpg" the token
// is "a.jpg,,,": its trailing commas are cut and end the candidate. After a descriptor a comma
// ends the candidate even without a space, as in "100w,b.jpg", but not inside parentheses, or "(x,
// y)" would yield a false URL "y)". Candidates of a raw value get their own lines, 1 and 2 in the
// row over several lines; once a reference is decoded they share the value's line.
INSTANTIATE_TEST_SUITE_P(
    Srcset, HtmlLinksTest,
    ::testing::Values(
        PageCase{
            "density descriptors", "<img srcset=\"a.jpg 1x, b.jpg 2x\">", {"0:a.jpg", "0:b.jpg"}},
        PageCase{"width descriptors without space after the comma",
                 "<img srcset=\"a.jpg 100w,b.jpg 200w\">",
                 {"0:a.jpg", "0:b.jpg"}},
        PageCase{"one URL without descriptor", "<img srcset=a.jpg>", {"0:a.jpg"}},
        PageCase{"a comma inside a URL stays", "<img srcset=\"a.jpg,b.jpg\">", {"0:a.jpg,b.jpg"}},
        PageCase{"trailing commas of a URL end the candidate",
                 "<img srcset=\"a.jpg,,, b.jpg\">",
                 {"0:a.jpg", "0:b.jpg"}},
        PageCase{"leading and doubled commas",
                 "<img srcset=\" ,, a.jpg 1x ,, , b.jpg 2x,\">",
                 {"0:a.jpg", "0:b.jpg"}},
        PageCase{"data URL with a comma",
                 "<img srcset=\"data:image/gif;base64,R0lG 1x, b.gif 2x\">",
                 {"0:data:image/gif;base64,R0lG", "0:b.gif"}},
        PageCase{"commas inside parentheses of a descriptor",
                 "<img srcset=\"a.jpg (x, y), b.jpg\">",
                 {"0:a.jpg", "0:b.jpg"}},
        PageCase{"empty srcset", "<img srcset=\"  \">", {}},
        PageCase{"source srcset and img src",
                 "<source srcset=\"a.webp\"><img src=a.jpg>",
                 {"0:a.webp", "0:a.jpg"}},
        PageCase{"candidates on their lines",
                 "<img\n srcset=\"a.jpg 1x,\n  b.jpg 2x\">",
                 {"1:a.jpg", "2:b.jpg"}},
        PageCase{"decoded value: every candidate on the value's line",
                 "<img srcset=\"a.jpg?x&amp;y 1x,\nb.jpg 2x\">",
                 {"0:a.jpg?x&y", "0:b.jpg"}}),
    CaseName);

// The content must begin with a time: "; url=next.html" gives nothing, and neither does a time
// alone. The url= prefix is dropped only when the = is there, so "urlnext.html" stays whole. A
// quoted URL ends at its closing quote, which drops the x after 'a b.html', or at the end of the
// value if the quote is left open. Unlike an empty href, an empty url= is no link.
INSTANTIATE_TEST_SUITE_P(
    MetaRefresh, HtmlLinksTest,
    ::testing::Values(
        PageCase{
            "url=", "<meta http-equiv=\"refresh\" content=\"5; url=next.html\">", {"0:next.html"}},
        PageCase{"content first, names in any case",
                 "<META CONTENT=\"0;URL=next.html\" HTTP-EQUIV=\"Refresh\">",
                 {"0:next.html"}},
        PageCase{"white space around =",
                 "<meta http-equiv=refresh content=\"0; Url = next.html\">",
                 {"0:next.html"}},
        PageCase{"quoted URL",
                 "<meta http-equiv=refresh content=\"0; url='a b.html' x\">",
                 {"0:a b.html"}},
        PageCase{"double-quoted URL in a single-quoted value",
                 "<meta http-equiv=refresh content='0; url=\"next.html\"'>",
                 {"0:next.html"}},
        PageCase{"unclosed quote runs to the end",
                 "<meta http-equiv=refresh content=\"0; url='next.html\">",
                 {"0:next.html"}},
        PageCase{
            "without url=", "<meta http-equiv=refresh content=\"0; next.html\">", {"0:next.html"}},
        PageCase{"comma separator",
                 "<meta http-equiv=refresh content=\"0,next.html\">",
                 {"0:next.html"}},
        PageCase{"quoted without url=",
                 "<meta http-equiv=refresh content=\"0; 'next.html'\">",
                 {"0:next.html"}},
        PageCase{"a partial url is part of the URL",
                 "<meta http-equiv=refresh content=\"0; urlnext.html\">",
                 {"0:urlnext.html"}},
        PageCase{"fractional time",
                 "<meta http-equiv=refresh content=\"1.5; url=next.html\">",
                 {"0:next.html"}},
        PageCase{"time alone reloads the page", "<meta http-equiv=refresh content=\"5\">", {}},
        PageCase{"time and separator alone", "<meta http-equiv=refresh content=\"5; \">", {}},
        PageCase{"empty URL", "<meta http-equiv=refresh content=\"5; url=\">", {}},
        PageCase{"no time", "<meta http-equiv=refresh content=\"; url=next.html\">", {}},
        PageCase{"another http-equiv",
                 "<meta http-equiv=content-type content=\"text/html; charset=utf-8\">",
                 {}},
        PageCase{"a name, not http-equiv", "<meta name=refresh content=\"0; url=next.html\">", {}},
        PageCase{"the first content counts",
                 "<meta http-equiv=refresh content=\"0; url=a.html\" content=\"0; url=b.html\">",
                 {"0:a.html"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    WindowOpen, HtmlLinksTest,
    ::testing::Values(
        PageCase{"script, single quotes", "<script>window.open('a.html')</script>", {"0:a.html"}},
        PageCase{"script, double quotes and more arguments",
                 "<script>window.open(\"a.html\", 'w', 'width=200')</script>",
                 {"0:a.html"}},
        PageCase{"white space before and after (",
                 "<script>window.open \t(\n 'a.html' )</script>",
                 {"1:a.html"}},
        PageCase{"several calls on their lines",
                 "<script>\nwindow.open('a.html');\n\nwindow.open('b.html');</script>",
                 {"1:a.html", "3:b.html"}},
        PageCase{"a variable names nothing", "<script>window.open(url)</script>", {}},
        PageCase{"other names are no call",
                 "<script>Window.open('a'); window.opener('b'); window.openx('c')</script>",
                 {}},
        PageCase{"unclosed string", "<script>window.open('a.html</script>", {}},
        PageCase{"the text outside scripts holds none", "<p>window.open('a.html')</p>", {}},
        PageCase{
            "event attribute", "<a onclick=\"window.open('a.html'); return false\">", {"0:a.html"}},
        PageCase{"event attribute with references decoded",
                 "<body onload=\"window.open(&quot;a.html&quot;)\">",
                 {"0:a.html"}},
        PageCase{"any on attribute", "<div onmouseover=\"window.open('a.html')\">", {"0:a.html"}},
        PageCase{"the first of duplicate event attributes",
                 "<a onclick=\"x()\" onclick=\"window.open('a.html')\">",
                 {}},
        PageCase{"javascript: href",
                 "<a href=\"javascript:window.open('a.html')\">",
                 {"0:javascript:window.open('a.html')", "0:a.html"}},
        PageCase{"javascript: in any case, after white space",
                 "<a href=\" JavaScript:void(window.open('a.html'))\">",
                 {"0:JavaScript:void(window.open('a.html'))", "0:a.html"}},
        PageCase{"another scheme runs nothing",
                 "<a href=\"vbscript:window.open('a.html')\">",
                 {"0:vbscript:window.open('a.html')"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Css, HtmlLinksTest,
    ::testing::Values(
        PageCase{"style block",
                 "<style>\nbody { background: url(bg.gif) }\n@import \"a.css\";</style>",
                 {"1:bg.gif", "2:a.css"}},
        PageCase{"style attribute", "<div style=\"background-image: url('c.png')\">", {"0:c.png"}},
        PageCase{"style attribute with references decoded",
                 "<div style=\"background:url(&quot;d.png&quot;)\">",
                 {"0:d.png"}},
        PageCase{"style attribute over lines",
                 "<p style=\"a:b;\n background:url(e.png)\">",
                 {"1:e.png"}},
        PageCase{"comments in CSS hide references", "<style>/* url(no.gif) */</style>", {}},
        PageCase{"the first of duplicate style attributes",
                 "<p style=\"color:red\" style=\"background:url(e.png)\">",
                 {}},
        PageCase{"CSS outside style is text", "<p>url(a.gif) @import 'b.css';</p>", {}}),
    CaseName);

// A directive needs # directly after <!--; white space may follow the # but not precede it. Keys
// belong to their directive: include takes virtual and file, exec takes cgi, and the crossed
// pairs, such as exec with virtual, give nothing. The line is the value's: two line ends before
// the comment and one inside it make 3.
INSTANTIATE_TEST_SUITE_P(
    CommentsAndIncludes, HtmlLinksTest,
    ::testing::Values(
        PageCase{"a comment hides tags", "<!-- <a href=a.html> --><a href=b.html>", {"0:b.html"}},
        PageCase{
            "include virtual", "<!--#include virtual=\"/inc/head.html\" -->", {"0:/inc/head.html"}},
        PageCase{"include file, single quotes, spaced",
                 "<!--#include  file = 'foot.txt'-->",
                 {"0:foot.txt"}},
        PageCase{"exec cgi in upper case",
                 "<!--#EXEC CGI=\"/cgi-bin/count.cgi\"-->",
                 {"0:/cgi-bin/count.cgi"}},
        PageCase{"white space after #", "<!--# include virtual=x.html -->", {"0:x.html"}},
        PageCase{"unquoted and back-quoted values",
                 "<!--#include virtual=a.html--><!--#include file=`b.txt` -->",
                 {"0:a.html", "0:b.txt"}},
        PageCase{"every path of a directive",
                 "<!--#include virtual=\"a.html\" file=\"b.txt\"-->",
                 {"0:a.html", "0:b.txt"}},
        PageCase{"other directives and keys",
                 "<!--#exec cmd=\"ls\"--><!--#echo var=\"x\"--><!--#include cgi=\"c\"-->"
                 "<!--#exec virtual=\"v\"-->",
                 {}},
        PageCase{"a space before # makes a comment", "<!-- #include virtual=\"a.html\" -->", {}},
        PageCase{"an unclosed value names nothing", "<!--#include virtual=\"a.html -->", {}},
        PageCase{
            "directive on its line", "\n\n<!--#include\n virtual=\"a.html\" -->", {"3:a.html"}}),
    CaseName);

// Most rows put a decoy tag inside an element whose content is plain text and a real link after
// its end tag. Finding b.html shows that scanning resumes there, and the missing a.html shows that
// the content was not taken for markup. An iframe's content is text as well, but the src on its
// own tag still counts.
INSTANTIATE_TEST_SUITE_P(
    RawText, HtmlLinksTest,
    ::testing::Values(
        PageCase{"script",
                 "<script>document.write('<a href=a.html>')</script><a href=b.html>",
                 {"0:b.html"}},
        PageCase{"style", "<style><a href=a.html></style><a href=b.html>", {"0:b.html"}},
        PageCase{"textarea", "<textarea><a href=a.html></textarea><a href=b.html>", {"0:b.html"}},
        PageCase{"title", "<title><img src=a.gif></title><a href=b.html>", {"0:b.html"}},
        PageCase{"xmp", "<xmp><a href=a.html></xmp><a href=b.html>", {"0:b.html"}},
        PageCase{"iframe content", "<iframe src=f.html><a href=a.html></iframe>", {"0:f.html"}},
        PageCase{"noembed", "<noembed><a href=a.html></noembed><a href=b.html>", {"0:b.html"}},
        PageCase{
            "window.open in a textarea is text", "<textarea>window.open('a.html')</textarea>", {}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Base, HtmlLinksTest,
    ::testing::Values(
        PageCase{
            "absolute base: relative, root-relative, query-only",
            "<base href=\"https://example.com/dir/page.html?x#y\">"
            "<a href=a.html><a href=/b.html><a href=?q=1><a href=../c.html>",
            {"base 0:https://example.com/dir/page.html?x#y", "0:https://example.com/dir/a.html",
             "0:https://example.com/b.html", "0:https://example.com/dir/page.html?q=1",
             "0:https://example.com/dir/../c.html"}},
        PageCase{"absolute, network-path, fragment-only and empty links stay",
                 "<base href=https://example.com/dir/>"
                 "<a href=http://other.org/x><a href=//cdn.org/y.js><a href=mailto:me@x.org>"
                 "<a href=#top><a href=\"\">",
                 {"base 0:https://example.com/dir/", "0:http://other.org/x", "0://cdn.org/y.js",
                  "0:mailto:me@x.org", "0:#top", "0:"}},
        PageCase{"a base without a path",
                 "<base href=https://example.com><a href=a.html>"
                 "<a href=/b.html>",
                 {"base 0:https://example.com", "0:https://example.com/a.html",
                  "0:https://example.com/b.html"}},
        PageCase{"a network-path base",
                 "<base href=//example.com/d/><a href=a><a href=/b>",
                 {"base 0://example.com/d/", "0://example.com/d/a", "0://example.com/b"}},
        PageCase{"a relative base prefixes",
                 "<base href=sub/><a href=a.html><a href=/b.html>",
                 {"base 0:sub/", "0:sub/a.html", "0:/b.html"}},
        PageCase{"a parent base", "<base href=../><a href=a.html>", {"base 0:../", "0:../a.html"}},
        PageCase{"a root-relative base",
                 "<base href=/docs/><a href=a.html><a href=/b.html>",
                 {"base 0:/docs/", "0:/docs/a.html", "0:/b.html"}},
        PageCase{"a base naming a file",
                 "<base href=sub/index.html><a href=a.html>",
                 {"base 0:sub/index.html", "0:sub/a.html"}},
        PageCase{"links before the base stay",
                 "<a href=a.html><base href=sub/><a href=b.html>",
                 {"base 0:sub/", "0:a.html", "0:sub/b.html"}},
        PageCase{"the first base with an href counts; a later one is nothing",
                 "<base target=_top><base href=one/><base href=two/><a href=c.html>",
                 {"base 0:one/", "0:one/c.html"}},
        PageCase{
            "every form but includes is joined",
            "<base href=s/><img srcset=\"a.jpg 1x, b.jpg 2x\"><div style=background:url(c.gif)>"
            "<script>window.open('d.html')</script>"
            "<meta http-equiv=refresh content=\"0; url=e.html\">"
            "<!--#include virtual=\"f.html\"-->",
            {"base 0:s/", "0:s/a.jpg", "0:s/b.jpg", "0:s/c.gif", "0:s/d.html", "0:s/e.html",
             "0:f.html"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Lines, HtmlLinksTest,
    ::testing::Values(
        PageCase{"LF", "\n\n<a href=a.html>\n<a href=b.html>", {"2:a.html", "3:b.html"}},
        PageCase{"CR LF", "\r\n\r\n<a href=a.html>\r\n<a href=b.html>", {"2:a.html", "3:b.html"}},
        PageCase{"lone CR", "\r\r<a href=a.html>\r<a href=b.html>", {"2:a.html", "3:b.html"}},
        PageCase{"mixed", "\n\r\n\r<a href=a.html>", {"3:a.html"}},
        PageCase{"the line of the value, not of the tag",
                 "<a\n title=x\n href=\n\"a.html\">",
                 {"3:a.html"}},
        PageCase{"a value over lines is on its first, its line end dropped",
                 "<a href=\"a\nb.html\">\n<a href=c.html>",
                 {"0:ab.html", "2:c.html"}},
        PageCase{"after a comment and raw text over lines",
                 "<!--\n\n--><script>\n</script>\r\n<a href=a.html>",
                 {"4:a.html"}}),
    CaseName);

// Links found before the page breaks off are kept, while a tag without its > gives nothing, even
// if its href was complete. Open style and script elements are still read to the end of the page.
// There an unclosed url("x.gif counts, but the unclosed string of window.open('b does not.
INSTANTIATE_TEST_SUITE_P(
    HostileEnds, HtmlLinksTest,
    ::testing::Values(
        PageCase{"unterminated comment", "<a href=a.html><!-- <a href=b.html>", {"0:a.html"}},
        PageCase{"unterminated tag is dropped", "<a href=a.html><a href=b.html", {"0:a.html"}},
        PageCase{"unterminated quote", "<a href=a.html><a href=\"b.html>", {"0:a.html"}},
        PageCase{"unterminated style", "<style>p{background:url(\"x.gif", {"0:x.gif"}},
        PageCase{
            "unterminated script", "<script>window.open('a.html') window.open('b", {"0:a.html"}},
        PageCase{"< as the last byte", "<a href=a.html><", {"0:a.html"}},
        PageCase{"srcset ending in a descriptor parenthesis",
                 "<img srcset=\"a.jpg (1x,\">",
                 {"0:a.jpg"}}),
    CaseName);

// A value as a browser's URL parser takes it, after character references are
// decoded: C0 controls and spaces stripped at its ends, tabs and line ends
// removed inside; every other byte kept.
INSTANTIATE_TEST_SUITE_P(
    BrowserParsing, HtmlLinksTest,
    ::testing::Values(
        PageCase{"line ends from references removed",
                 "<a href=\"x&#10;touch $HOME/OWNED&#10;#\">",
                 {"0:xtouch $HOME/OWNED#"}},
        PageCase{"tab, CR and LF inside removed, written or referenced",
                 "<a href=\"a\tb\r\nc&#9;d&#13;e&#x0A;.html\">",
                 {"0:abcde.html"}},
        PageCase{"C0 controls and spaces at the ends stripped",
                 "<a href=\"&#1;&#x1F; &#x0B;a.html&#x1b;&#x0c;&#7; \">",
                 {"0:a.html"}},
        PageCase{"the reproducer keeps its ESC, loses its CR",
                 "<a href=\"gone.html&#x1b;[2K&#x0d;\">",
                 {"0:gone.html\x1b[2K"}},
        PageCase{"a title sequence keeps every byte but its end",
                 "<a href=\"t&#x1b;]0;T&#x07;x\">",
                 {"0:t\x1b]0;T\x07x"}},
        PageCase{"DEL is no C0 control", "<a href=\"a.html&#x7f;\">", {"0:a.html\x7f"}},
        PageCase{"a raw NUL is kept, as U+FFFD in a browser", "<a href=\"\0\">"s, {"0:\0"s}},
        PageCase{"only controls: the page itself", "<a href=\"&#1;&#10;&#x1f;\">", {"0:"}},
        PageCase{"Shift-JIS and UTF-8 bytes kept",
                 "<a href=\"\x95\x5C\t\xE8\xA1\xA8.html\">",
                 {"0:\x95\x5C\xE8\xA1\xA8.html"}},
        PageCase{"a fragment after stripped controls is the page's",
                 "<base href=\"d/\"><a href=\"&#1;#top\">",
                 {"base 0:d/", "0:#top"}},
        PageCase{"the base is parsed the same way, and so is the link joined with it",
                 "<base href=\" d&#10;ir/&#9;\"><a href=\"&#2;x&#10;.html\">",
                 {"base 0:dir/", "0:dir/x.html"}},
        PageCase{"srcset, refresh, window.open and CSS likewise",
                 "<img srcset=\"&#1;a.jpg&#2; 1x\">"
                 "<meta http-equiv=refresh content=\"0; url=&#1;b&#10;.html\">"
                 "<a onclick=\"window.open('&#2;c&#10;.html')\">"
                 "<p style=\"background:url('d&#9;.gif&#3;')\">",
                 {"0:a.jpg", "0:b.html", "0:c.html", "0:d.gif"}},
        PageCase{"a server-side include is the server's: as written",
                 "<!--#include virtual=\"a\tb.html\" -->",
                 {"0:a\tb.html"}}),
    CaseName);

// In the full reading a value is an external link only when it begins with
// its scheme, after the white space and controls a browser strips.
TEST(ExtractHtmlLinks, ExternalOnlyWhenTheValueBeginsWithTheScheme) {
  // The value is HTML source that goes between double quotes, so it may hold character references
  // but no double quote of its own.
  struct Case {
    std::string value;
    LinkKind kind;
  };
  const Case cases[] = {
      {"docs/see-http://x.html", LinkKind::kLocal}, {"a\\http:\\\\x.html", LinkKind::kLocal},
      {"go.cgi?to=http://x/", LinkKind::kLocal},    {"HTTP://x", LinkKind::kExternal},
      {" https://x", LinkKind::kExternal},          {"&#10;&#1;hTtPs://x/", LinkKind::kExternal},
      {"ftp://host/f", LinkKind::kExternal},        {"http:x.html", LinkKind::kBadUrl},
      {"http:\\\\host\\a", LinkKind::kExternal},    {"//cdn.example.com/x.js", LinkKind::kExternal},
      {"mailto:http://x", LinkKind::kIgnored},
  };
  for (const Case& c : cases) {
    PageLinks links;
    ExtractHtmlLinks("<a href=\"" + c.value + "\">", links);
    // This has to be an ASSERT because the next line reads links[0]. A failure ends the whole
    // test, so the cases after it are not tried.
    ASSERT_EQ(links.size(), 1u) << c.value;
    EXPECT_EQ(links[0].kind, c.kind) << c.value;
  }
}

TEST(ExtractHtmlLinks, NulBytesEndNothing) {
  PageLinks links;
  // The s suffix applies to the joined literal, both lines of it. Without it the text would end at
  // its very first byte, a NUL, and the scanner would get an empty page. A digit from 0 to 7 right
  // after \0 would become part of the escape, so the characters that follow are chosen from
  // others.
  const std::string text =
      "\0<a href=a.html>\0<script>window.open('\0b.html')\0</script>"
      "<a href=\"c\0.html\">"s;
  const ExactPage page(text);
  ExtractHtmlLinks(page.view(), links);
  // The three links are the first href, the argument of window.open, which begins with a NUL, and
  // the href with a NUL in its middle.
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links.ValueOf(links[0]), "a.html");
  for (const Link& link : links) EXPECT_EQ(link.line, 0);
}

// ---- Anchors ------------------------------------------------------------------

struct AnchorCase {
  // One row of the anchor table. The expected anchors are plain names in page order, with no line
  // before them.
  const char* what;
  std::string page;
  Strings anchors;
  friend void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.what; }
};

class HtmlAnchorsTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(HtmlAnchorsTest, RecordsTheFragmentTargets) {
  const AnchorCase& c = GetParam();
  PageLinks links;
  // Leaves an anchor "old" behind. Rows that expect {} fail if the next call does not clear the
  // anchors along with the links.
  ExtractHtmlLinks("<a name=old>", links);
  const ExactPage page(c.page);
  ExtractHtmlLinks(page.view(), links);
  EXPECT_EQ(AnchorsOf(links), c.anchors) << c.what;
}

// An id counts on any element, a name just on A, so <a id=x name=y> gives two anchors. An empty
// name or an id without a value gives none. Names are stored decoded: "a&amp;b" becomes a&b.
INSTANTIATE_TEST_SUITE_P(
    Anchors, HtmlAnchorsTest,
    ::testing::Values(
        AnchorCase{"ids of any element",
                   "<h2 id=intro><div ID=\"part-2\"><img id=fig>",
                   {"intro", "part-2", "fig"}},
        AnchorCase{"the name of an A", "<a name=top><a NAME=\"end\">", {"top", "end"}},
        AnchorCase{"id and name of one A", "<a id=x name=y>", {"x", "y"}},
        AnchorCase{"names of other elements are none",
                   "<input name=q><form name=f><map name=m><meta name=description>",
                   {}},
        AnchorCase{"empty names are none", "<a name=\"\"><p id>", {}},
        AnchorCase{"the first of duplicate ids", "<p id=a id=b>", {"a"}},
        AnchorCase{"references decoded", "<p id=\"a&amp;b\">", {"a&b"}},
        AnchorCase{"none in comments and raw text",
                   "<!-- <p id=c> --><script><p id=s></script><textarea><a name=t></textarea>",
                   {}}),
    CaseName);

// ---- Hostile sizes: they end, and what they give is sane -------------------------

TEST(ExtractHtmlLinks, HundredThousandDuplicateAttributesKeepTheFirst) {
  std::string text = "<a href=first.html onclick=\"window.open('w.html')\"";
  // The names repeat, so the set of names seen stays tiny however long the tag grows. The first
  // href and onclick must outlast 100000 later ones, and the id at the very end must still be
  // found, which shows that the tag is read through to its last attribute.
  for (int i = 0; i < 100000; ++i) text += " href=x.html onclick=\"window.open('y.html')\"";
  text += " id=z>";
  PageLinks links;
  ExtractHtmlLinks(text, links);
  EXPECT_EQ(Described(links), (Strings{"0:first.html", "0:w.html"}));
  EXPECT_EQ(AnchorsOf(links), Strings{"z"});
}

TEST(ExtractHtmlLinks, HundredThousandEventAttributesAreEachRead) {
  std::string text = "<div";
  // Here the names differ, on0 to on99999. A check for duplicates that walked through the names
  // seen so far would need about five billion comparisons (100000 * 99999 / 2), so a slow lookup
  // shows up as a test that hardly ends.
  for (int i = 0; i < 100000; ++i) {
    text += " on" + std::to_string(i) + "=\"window.open('" + std::to_string(i) + "')\"";
  }
  // Repeats on7 from the loop. As a duplicate it must add nothing, which keeps the count below at
  // exactly 100000.
  text += " on7=\"window.open('again')\">";
  PageLinks links;
  ExtractHtmlLinks(text, links);
  ASSERT_EQ(links.size(), 100000u);
  EXPECT_EQ(links.ValueOf(links[0]), "0");
  EXPECT_EQ(links.ValueOf(links[99999]), "99999");
}

TEST(ExtractHtmlLinks, SrcsetOfAMillionCommas) {
  const std::string commas(1000000, ',');
  PageLinks links;
  // Commas with no URL between them are just separators, so this value names nothing.
  ExtractHtmlLinks("<img srcset=\"" + commas + "\">", links);
  EXPECT_TRUE(links.empty());
  // No white space follows the commas, so they lie inside one URL of 1000010 characters: five, a
  // million and five.
  ExtractHtmlLinks("<img srcset=\"a.jpg" + commas + "b.jpg\">", links);
  EXPECT_EQ(Described(links), Strings{"0:a.jpg" + commas + "b.jpg"});
  // The added space ends the URL after the commas. They are now trailing, get cut off, and b.jpg
  // starts a candidate of its own.
  ExtractHtmlLinks("<img srcset=\"a.jpg" + commas + " b.jpg\">", links);
  EXPECT_EQ(Described(links), (Strings{"0:a.jpg", "0:b.jpg"}));
  // The parenthesis is never closed, so the commas belong to the descriptor to the end of the
  // value and a.jpg stays the sole link.
  ExtractHtmlLinks("<img srcset=\"a.jpg (" + commas + "\">", links);
  EXPECT_EQ(Described(links), Strings{"0:a.jpg"});
}

TEST(ExtractHtmlLinks, CallsWhoseStringsCloseInTheNextCall) {
  std::string text = "<script>";
  // The text reads window.open('window.open('window.open(' and so on. The string of call 0 closes
  // at the quote of call 1, and the search resumes at call 2, so 200000 calls pair up into 100000
  // links. Were the search to resume inside the string instead, call 1 would count as well and the
  // total would be 199999.
  for (int i = 0; i < 200000; ++i) text += "window.open('";
  text += "</script>";
  PageLinks links;
  ExtractHtmlLinks(text, links);
  // Each call's string runs to the next call's quote, and the search goes on after it.
  ASSERT_EQ(links.size(), 100000u);
  // ASSERT stops at the first wrong value; EXPECT could print a failure for each of the 100000
  // links.
  for (const Link& link : links) ASSERT_EQ(links.ValueOf(link), "window.open(");
}

TEST(ExtractHtmlLinks, FiftyMegabytesOnOneLine) {
  const std::string block =
      "<p class=\"text\">words and more words <a href=\"page.html\">a link</a> "
      "<img src=\"pic.gif\" alt=\"x\"> <span style=\"background:url(bg.gif)\">x</span></p> ";
  std::string text;
  text.reserve(50 << 20);
  size_t blocks = 0;
  // Whole blocks are added while they fit, so the text does not end in the middle of a tag and the
  // number of links follows from the number of blocks. The 50u keeps the comparison with size()
  // unsigned.
  for (; text.size() + block.size() <= (50u << 20); ++blocks) text += block;
  PageLinks links;
  ExtractHtmlLinks(text, links);
  // Each block holds three links in this order: page.html, pic.gif and bg.gif from the style
  // attribute. The last link of the page is therefore bg.gif. The count is asserted first because
  // the lines below index by it.
  ASSERT_EQ(links.size(), 3 * blocks);
  // The index in Described matches the link's own index because the page has no base; a base would
  // add an entry at the front and shift the rest by one.
  EXPECT_EQ(Described(links)[3 * blocks - 1], "0:bg.gif");
  EXPECT_EQ(links[3 * blocks - 1].line, 0);
}

}  // namespace
}  // namespace vestrel
