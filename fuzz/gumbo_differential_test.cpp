// The differential test of HtmlTokenizer against gumbo: every page of every
// seed corpus, a few thousand random pages from a small grammar of HTML
// pieces, and hand-written pages for each allowed difference. Doctored
// readings show that the oracle's allowances do not hide a reader's fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "gumbo_oracle.h"

namespace vestrel::oracle {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// True when at least one excuse is of this kind; excuses of other kinds beside it do not change
// the answer.
bool Excuses(const Comparison& comparison, Allowed allowed) {
  return std::any_of(comparison.excused.begin(), comparison.excused.end(),
                     [allowed](const Excuse& e) { return e.allowed == allowed; });
}

// Binary mode keeps CR LF and other bytes exactly as stored, which matters because the comparison
// works with byte offsets and line ends. A file that cannot be opened reads as an empty page.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Walks exactly two levels: each directory under the corpus root, and each entry in it. Files
// lying directly in the root are skipped. EXPECT lets the run go on after a difference, so one run
// reports every page that disagrees.
TEST(GumboDifferential, EveryCorpusPageAgrees) {
  int pages = 0;
  for (const auto& corpus : fs::directory_iterator(VESTREL_FUZZ_CORPUS)) {
    if (!corpus.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(corpus.path())) {
      const std::string page = ReadBytes(file.path());
      const Comparison comparison = Compare(page);
      EXPECT_TRUE(comparison.unexplained.empty()) << file.path() << "\n"
                                                  << Describe(page, comparison);
      ++pages;
    }
  }
  // Without this check, a corpus root that holds no pages would let the test pass with nothing
  // compared.
  EXPECT_GT(pages, 0) << "no page found under " << VESTREL_FUZZ_CORPUS;
}

/// Pages made of the pieces a tokenizer gets wrong: tags of the link table in
/// any letter case, attributes in any order and quoting, white space and line
/// ends, character references, comments, raw-text elements with fake end
/// tags, stray '<'.
class RandomPages {
 public:
  // The seed alone fixes the generator's numbers, but the standard leaves open how
  // uniform_int_distribution uses them and in which order the operands of + are evaluated. The
  // same seed can therefore give other pages with another compiler or library.
  explicit RandomPages(uint32_t seed) : random_(seed) {}

  std::string Page() {
    std::string page;
    // One to 24 pieces, joined with nothing between them, so an unfinished piece runs into the one
    // after it.
    for (int pieces = Below(24) + 1; pieces > 0; --pieces) page += Piece();
    return page;
  }

 private:
  // Gives 0 to n - 1, both included, so Below(4) is 0, 1, 2 or 3. n must be at least 1, or the
  // distribution's range is invalid.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool OneIn(int n) { return Below(n) == 0; }
  // N is deduced from the array, so a list can grow or shrink without a count to keep in step.
  // Each entry is equally likely; an entry listed more than once is drawn more often.
  template <size_t N>
  std::string Pick(const char* const (&choices)[N]) {
    // The conversion to std::string stops at the first NUL, so no entry of a list can carry a NUL
    // byte itself.
    return choices[Below(static_cast<int>(N))];
  }

  // Raises each lower-case ASCII letter with a chance of one in three and leaves other bytes
  // alone, so multi-byte characters in a name stay whole.
  std::string AnyCase(std::string text) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z' && OneIn(3)) c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
  }

  std::string Space() {
    // The single space is listed three times, so a third of the draws are the ordinary separator
    // and the rest cover tabs, form feeds and the different line ends.
    static const char* const kSpaces[] = {" ", " ", " ", "  ", "\t", "\n", "\r\n", "\r", "\f"};
    return Pick(kSpaces);
  }

  std::string Piece() {
    // Out of ten draws on average, three are start tags, three are text, and one each is a
    // raw-text element, a comment, a stray piece and an end tag.
    switch (Below(10)) {
      case 0:
      case 1:
      case 2:
        return Tag();
      case 3:
        return RawTextElement();
      case 4:
        return Comment();
      case 5:
        return Stray();
      case 6:
        // An end tag may carry an attribute here. Neither reader may report that attribute, but
        // both must skip it correctly to find where the tag ends.
        return "</" + AnyCase(TagName()) + (OneIn(3) ? " " + Attribute() : "") + ">";
      default:
        return Text();
    }
  }

  std::string TagName() {
    static const char* const kNames[] = {
        "a",        "link",      "img",        "script", "iframe",       "frame",    "form",
        "input",    "button",    "area",       "base",   "body",         "html",     "head",
        "embed",    "object",    "video",      "audio",  "source",       "track",    "meta",
        "style",    "q",         "blockquote", "table",  "td",           "tr",       "select",
        "option",   "svg",       "math",       "image",  "noscript",     "noframes", "title",
        "textarea", "xmp",       "template",   "p",      "div",          "b",        "i",
        "frameset", "plaintext", "isindex",    "desc",   "foreignobject"};
    std::string name = Pick(kNames);
    // Everything after a plaintext start tag is text, so a page with one early on would test
    // little more. Of the 47 names, plaintext is drawn once in 47 and then kept once in four,
    // about one name in 188.
    if (name == "plaintext" && !OneIn(4)) name = "span";  // it ends the markup
    return name;
  }

  std::string Tag() {
    std::string tag = "<" + AnyCase(TagName());
    // Zero to four attributes, each with white space before it. Names may repeat within a tag,
    // which exercises the rule that the first of a name wins.
    for (int n = Below(5); n > 0; --n) tag += Space() + Attribute();
    if (OneIn(4)) tag += Space();
    // After an unquoted value the slash belongs to the value: <a href=x/> gives href the value
    // "x/". Elsewhere it is skipped before the '>'.
    if (OneIn(8)) tag += "/";
    return tag + ">";
  }

  std::string Attribute() {
    // The last entries hold bytes that HTML reports as errors in a name yet keeps as part of it,
    // such as a quote, a '<' or a leading '='. They test that a reader does not end or split the
    // name there.
    static const char* const kNames[] = {
        "href",       "src",     "srcset",     "poster", "data", "action", "formaction",
        "background", "content", "http-equiv", "style",  "id",   "name",   "onclick",
        "onload",     "cite",    "usemap",     "type",   "alt",  "title",  "xlink:href",
        "data-x",     "\"q",     "'q",         "=eq",    "<lt",  "a\x01b", "n\xC3\xA9"};
    std::string attribute = AnyCase(Pick(kNames));
    if (OneIn(5)) return attribute;  // no value
    // One draw serves both sides of the '=', so white space stands either on both sides or on
    // neither. It must be skipped on both for the value to be found.
    const std::string around = OneIn(4) ? Space() : "";
    attribute += around + "=" + around;
    std::string value = Value();
    switch (Below(3)) {
      case 0:
        // A double quote inside would end the value early, so it is normally removed. One value in
        // six is left as drawn, and if it holds such a quote, what follows is read as further
        // attributes.
        if (!OneIn(6)) std::erase(value, '"');
        return attribute + "\"" + value + "\"";
      case 1:
        if (!OneIn(6)) std::erase(value, '\'');
        return attribute + "'" + value + "'";
      default:
        // Removes characters that would end an unquoted value, again except in one value out of
        // six. The result may be empty: "id=" followed by " src=x" is then a single attribute, id
        // with the value "src=x", because white space after '=' is skipped.
        if (!OneIn(6)) {
          std::erase_if(value,
                        [](char c) { return c == ' ' || c == '>' || c == '\n' || c == '\r'; });
        }
        return attribute + value;
    }
  }

  std::string Value() {
    // Character references in complete, unterminated, unknown and out-of-range forms, next to
    // plain text, quotes and bytes that are not UTF-8. Joining pieces makes new cases: "&copy"
    // alone is decoded, but followed by "=" it stays as written in an attribute value.
    static const char* const kPieces[] = {"x.html",
                                          "dir/page.htm#top",
                                          "?a=1&b=2",
                                          "&amp;",
                                          "&AMP;",
                                          "&#47;",
                                          "&#x2F;",
                                          "&#X2f",
                                          "&copy",
                                          "&copy=1",
                                          "&notit;",
                                          "&notin;",
                                          "&lt",
                                          "&#0;",
                                          "&#x110000;",
                                          "&#128;",
                                          "&#x81;",
                                          "&",
                                          "&#",
                                          "&#x;",
                                          "&bogus;",
                                          "&#13;",
                                          "\xC3\xA9",
                                          "\xE6\x97\xA5\xE6\x9C\xAC",
                                          "\x82\xA0",
                                          " ",
                                          ">",
                                          "<",
                                          "=",
                                          "`",
                                          "'",
                                          "\"",
                                          "\r\n",
                                          "\t",
                                          "",
                                          "&AElig",
                                          "&#x100000061;",
                                          "&Aacute;x",
                                          "&ngE;",
                                          "&#x1F600;"};
    std::string value;
    // Zero to three pieces, so empty values occur too.
    for (int n = Below(4); n > 0; --n) {
      const std::string piece = Pick(kPieces);
      value += piece.empty() ? std::string(1, '\0') : piece;  // "" stands for a NUL
    }
    return value;
  }

  std::string RawTextElement() {
    static const char* const kNames[] = {"script", "style",   "textarea", "title",   "xmp",
                                         "iframe", "noembed", "noframes", "noscript"};
    // Near misses of an end tag, markup that must stay text, and end tags that count only in their
    // own element: "</style >" closes a style but not a script. "</script" depends on what is
    // drawn next: with "\n" after it, it ends a script; with "&amp;" it does not.
    static const char* const kContent[] = {"var a = 1 < 2;",
                                           "<a href=inside.html>",
                                           "</scriptx>",
                                           "</script",
                                           "<!--",
                                           "-->",
                                           "<script>",
                                           "</style >",
                                           "</TITLE/>",
                                           "&amp;",
                                           "\n",
                                           "document.write('<img src=w.png>');"};
    // The name is drawn once so that start and end tag match, while AnyCase runs separately for
    // each, so a reader has to match them without regard to letter case.
    const std::string name = Pick(kNames);
    std::string element = "<" + AnyCase(name) + (OneIn(3) ? " src=s.js" : "") + ">";
    for (int n = Below(4); n > 0; --n) element += Pick(kContent);
    // One element in six gets no end tag here. If its name is a raw-text one, the following pieces
    // become its content until a matching end tag turns up or the page ends.
    if (!OneIn(6)) element += "</" + AnyCase(name) + (OneIn(4) ? Space() : "") + ">";
    return element;
  }

  std::string Comment() {
    // "<!-->" and "<!--->" are complete comments, and "--!>" ends one as well. "<!-- -- >" does
    // not end, because a space stands before the '>', so it hides the following pieces until a
    // real comment end.
    static const char* const kComments[] = {"<!-- plain -->",
                                            "<!-->",
                                            "<!--->",
                                            "<!-- a --!>",
                                            "<!-- <a href=c.html> -->",
                                            "<!--#include virtual=\"/n.html\" -->",
                                            "<!-- -- >",
                                            "<!---->",
                                            "<!-- a -- b -->"};
    return Pick(kComments);
  }

  std::string Stray() {
    // "<3" and "< a" are text, since no letter follows the '<'. The last three entries are
    // unfinished on purpose: "<a" followed by "text" becomes the tag name "atext", and "<a href='"
    // takes in everything up to the next single quote.
    static const char* const kStray[] = {"<",
                                         "< a",
                                         "<3",
                                         "</",
                                         "</>",
                                         "<!x>",
                                         "<?php echo 1 ?>",
                                         "<!DOCTYPE html>",
                                         "<![CDATA[ <a href=c.html> ]]>",
                                         "</a title='>'>",
                                         "<a",
                                         "<!",
                                         "<a href='"};
    return Pick(kStray);
  }

  std::string Text() {
    static const char* const kText[] = {"text", "a > b",        "&amp;",  "\n", "\r\n",
                                        " ",    "\xE6\x97\xA5", "x&lt;y", "]]>"};
    return Pick(kText);
  }

  // All draws come from this one generator, so an added draw or a changed list alters the pages
  // that follow as well.
  std::mt19937 random_;
};

TEST(GumboDifferential, RandomPagesAgree) {
  RandomPages pages(20240611);
  int failures = 0;
  // Ends after five failing pages, because each failure prints the whole page and both readings.
  // Excused differences are not counted as failures.
  for (int i = 0; i < 4000 && failures < 5; ++i) {
    const std::string page = pages.Page();
    const Comparison comparison = Compare(page);
    if (!comparison.unexplained.empty()) {
      ++failures;
      ADD_FAILURE() << "random page " << i << "\n" << Describe(page, comparison);
    }
  }
}

// Hand-written pages: the same triples on both sides, or a difference that
// the named allowance, and only it, explains.
TEST(GumboDifferential, HandWrittenPages) {
  struct Case {
    const char* what;
    std::string page;
    // Empty means that the readers must agree with no excuse at all; otherwise the comparison must
    // contain an excuse of this kind.
    std::optional<Allowed> allowed;
  };
  // The page with a NUL needs its s suffix, since a plain literal would be cut off at that byte.
  // As an example of an allowance, in "<p><frame src=x.html>" gumbo has no element for the tag at
  // offset 3, but its parser does build one once the tag is renamed template, so the tag counts as
  // dropped.
  const Case cases[] = {
      {"the three quotings, no value, any case",
       "<A HREF=x.html Title='a b' data=\"c d\" defer id = e>",
       {}},
      {"'/' between attributes, '=' starting a name", "<img/src=a.png/=b alt=/>", {}},
      {"a quoted '>' does not end the tag", "<a title='x>y' href=z.html>", {}},
      {"references, with and without ';'",
       "<a href=\"?a=1&amp;b=2&copy=3&copy;&#47;&#x2F;&notin;&notit;&AElig&#128;\">",
       {}},
      {"duplicates: the first wins", "<a href=one.html HREF=two.html>", {}},
      {"a comment hides a tag", "<!-- <a href=x.html> --><img src=y.png>", {}},
      {"script hides a tag", "<script>d.write('<a href=x>')</script><img src=y>", {}},
      {"a fake end tag inside raw text", "<style></styles><a href=x></style><a href=y>", {}},
      {"textarea and title", "<title><a href=x></title><textarea><a href=y></textarea>", {}},
      {"noscript is markup to both", "<noscript><a href=x.html></noscript>", {}},
      {"CR LF, NUL and Shift-JIS in a value", "<a href=\"\x82\xA0\r\nb\0.html\">"s, {}},
      {"copies of formatting elements", "<b><p><a href=x>1</b>2</a><i id=c><p>3", {}},
      {"image is made img", "<image src=i.png>", {}},
      {"svg attributes as written",
       "<svg viewBox='0 0 1 1'><a xlink:href=s.svg XMLNS:xlink=x xml:lang=ja></a></svg>",
       {}},
      {"a tag the page ends inside", "<p><a href=x.html", {}},
      {"frame out of a frameset", "<p><frame src=x.html>", Allowed::kDroppedStartTag},
      {"a frameset removes the body, read up to the frameset",
       "<a href=x><title>t</title><noframes><a href=y></noframes><frameset><frame src=z>",
       Allowed::kNoframesRawText},
      {"a tag inside a frameset", "<frameset><a href=x></frameset>", Allowed::kDroppedStartTag},
      {"a nested form", "<form action=a><form action=b>", Allowed::kDroppedStartTag},
      {"isindex", "<isindex action=s.cgi>", Allowed::kDroppedStartTag},
      {"a repeated body", "<body id=a><p><body id=b background=c.png>", Allowed::kRepeatedHtmlBody},
      {"style inside svg", "<svg><style><a href=x></style></svg><a href=y>",
       Allowed::kForeignRawTextName},
      {"style inside select", "<select><style><input name=x></style></select>",
       Allowed::kDroppedRawTextElement},
      {"noframes", "<noframes><a href=x.html></noframes><a href=y>", Allowed::kNoframesRawText},
      {"script's escaped states", "<script><!--<script></script><a href=x>--></script>",
       Allowed::kScriptEscapes},
      {"a tag of ours reaching into a script gumbo reads on",
       "<script>a='<!--';b='<script>';</script><p title=\"x></script><script>c='<!--';"
       "d='<script>';</script><i title=\"><a href=w>",
       Allowed::kScriptEscapes},
      {"a CDATA section in svg", "<svg><![CDATA[ > <a href=x> ]]>text</svg>",
       Allowed::kCdataSection},
      {"a numeric reference past 2^32", "<a href=\"&#x100000061;\">", Allowed::kNumericOverflow},
      {"an overflowing reference in a repeated body", "<body><p><body background=&#x100000061;>",
       Allowed::kNumericOverflow},
      {"a reference that gumbo wraps to -1", "<a href=\"&#xFFFFFFFF;\" id=x><a href=y>",
       Allowed::kNumericOverflow}};
  for (const Case& c : cases) {
    const Comparison comparison = Compare(c.page);
    EXPECT_TRUE(comparison.unexplained.empty()) << c.what << "\n" << Describe(c.page, comparison);
    if (c.allowed) {
      EXPECT_TRUE(Excuses(comparison, *c.allowed)) << c.what << "\n"
                                                   << Describe(c.page, comparison);
    } else {
      // An excuse on a page where both readers should agree means that an allowance matches too
      // widely, so it fails the case even though nothing is unexplained.
      EXPECT_TRUE(comparison.excused.empty()) << c.what << "\n" << Describe(c.page, comparison);
    }
  }
}

// The pointer leads into reading.tags and holds only until tags are added or removed. ADD_FAILURE
// records a miss without leaving the function, so an empty static tag is returned instead.
StartTag* TagAt(TokenizerReading& reading, uint32_t at) {
  for (StartTag& tag : reading.tags) {
    if (tag.at == at) return &tag;
  }
  ADD_FAILURE() << "no tag at " << at;
  static StartTag none;
  return &none;
}

// Removes the tag from the list of start tags only; the raw texts of the reading stay. An offset
// where no tag starts changes nothing, and the fault then has no effect to be detected.
void RemoveTagAt(TokenizerReading& reading, uint32_t at) {
  std::erase_if(reading.tags, [at](const StartTag& tag) { return tag.at == at; });
}

void AddTag(TokenizerReading& reading, uint32_t at, std::string name, std::string href) {
  StartTag tag{at, name, {{at, name, "href", std::move(href)}}};
  // Inserts at the place that keeps the tags ordered by offset, the order in which a reader going
  // through the page would list them.
  reading.tags.insert(
      std::upper_bound(reading.tags.begin(), reading.tags.end(), tag,
                       [](const StartTag& a, const StartTag& b) { return a.at < b.at; }),
      tag);
}

// A reader's faults stay findings, next to every allowance too.
TEST(GumboDifferential, FaultsOfAReaderAreReported) {
  struct Fault {
    const char* what;
    std::string page;
    // Changes the reading in place to imitate one mistake; the page itself stays as it is.
    std::function<void(TokenizerReading&)> doctor;
  };
  // The numbers are byte offsets of a '<' and must be counted again when a page changes. In
  // "<noframes>x</noframes><a href=y>" the link starts at 10 + 1 + 11 = 22, just past the stretch
  // that the noframes allowance leaves out.
  const Fault faults[] = {
      {"a tag missed", "<a href=x>", [](auto& r) { RemoveTagAt(r, 0); }},
      {"a tag missed after noframes", "<noframes>x</noframes><a href=y>",
       [](auto& r) { RemoveTagAt(r, 22); }},
      {"a tag missed after a dropped tag", "<p><frame src=x><a href=y>",
       [](auto& r) { RemoveTagAt(r, 16); }},
      {"a tag missed after svg's style", "<svg><style></style></svg><a href=y>",
       [](auto& r) { RemoveTagAt(r, 26); }},
      {"a tag missed before a reference gumbo wraps to -1", "<a href=x><b title=\"&#xFFFFFFFF;\">",
       [](auto& r) { RemoveTagAt(r, 0); }},
      {"a tag missed inside svg", "<svg><a href=x></a></svg>", [](auto& r) { RemoveTagAt(r, 5); }},
      {"a tag read inside a quoted value", "<a title=\"<b href=y>\">",
       [](auto& r) { AddTag(r, 10, "b", "y"); }},
      {"a tag read inside a comment", "<!-- <b href=y> -->",
       [](auto& r) { AddTag(r, 5, "b", "y"); }},
      {"a tag read inside a script", "<script>'<b href=y>'</script>",
       [](auto& r) { AddTag(r, 9, "b", "y"); }},
      {"a tag the page ends inside", "<p><b href=y", [](auto& r) { AddTag(r, 3, "b", "y"); }},
      {"a value decoded wrongly", "<a href=\"&amp;\">",
       [](auto& r) { TagAt(r, 0)->attributes[0].value = "&amp;"; }},
      {"a value next to an overflowing reference", "<a href=\"&#x100000061;\" src=\"&#x61;\">",
       [](auto& r) { TagAt(r, 0)->attributes[1].value = "b"; }},
      {"an attribute missed", "<img src=x alt=y>",
       [](auto& r) { TagAt(r, 0)->attributes.pop_back(); }},
      {"an attribute's name", "<a href=x>", [](auto& r) { TagAt(r, 0)->attributes[0].name = "h"; }},
      {"the tag's name", "<a href=x>", [](auto& r) { TagAt(r, 0)->name = "b"; }},
      {"a repeated body's value", "<body><p><body background=a.png>",
       [](auto& r) { TagAt(r, 9)->attributes[0].value = "b.png"; }},
      {"a repeated body missed", "<body><p><body background=a.png>",
       [](auto& r) { RemoveTagAt(r, 9); }}};
  for (const Fault& fault : faults) {
    // Starts from the tokenizer's real reading, so that the doctored part is the only thing wrong.
    // Compare then reads the page with gumbo afresh and sets that against the doctored reading.
    TokenizerReading reading = ReadWithTokenizer(fault.page);
    fault.doctor(reading);
    // Asks for at least one unexplained difference, not for a particular message. With
    // "&#x100000061;" in href, for example, only the value of href is excused, so the changed src
    // beside it must still be reported.
    EXPECT_FALSE(Compare(fault.page, reading).unexplained.empty()) << fault.what;
  }
}

TEST(GumboDifferential, TriplesOfBothReadersInPageOrder) {
  const std::string page = "<a href=x HREF=y title=t><body id=b><p><body background=c.png>";
  const std::vector<Triple> ours = TriplesOfTokenizer(page);
  const std::vector<Triple> gumbo = TriplesOfGumbo(page);
  // Leaves out the offsets, because the two readers place the attribute of a repeated body
  // differently; they are checked separately at the end.
  const auto names = [](const std::vector<Triple>& triples) {
    std::vector<std::string> out;
    for (const Triple& t : triples) out.push_back(t.tag + " " + t.name + "=" + t.value);
    return out;
  };
  // HREF=y is missing because the first href wins, and <p> adds nothing because it has no
  // attributes.
  const std::vector<std::string> expected = {"a href=x", "a title=t", "body id=b",
                                             "body background=c.png"};
  EXPECT_EQ(names(ours), expected);
  EXPECT_EQ(names(gumbo), expected);
  // rfind is needed because the first "<body" stands at 25. The repeated one is at 39, which is
  // the offset ours gives, while gumbo's is 45, where the name "background" begins.
  const size_t repeated = page.rfind("<body");
  EXPECT_EQ(ours[3].at, repeated);                  // the repeated body's "<"
  EXPECT_EQ(gumbo[3].at, page.find("background"));  // where gumbo's merged name stands
}

}  // namespace
}  // namespace vestrel::oracle
