// The string literals a script gives for the check to look up: what is a
// literal and what is code, comment, regular expression or a computed
// template, and which literals may name a file.
#include "engine/extract/script_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestrel {
namespace {

std::vector<std::string> StringsOf(std::string_view script) {
  std::vector<std::string> texts;
  ScriptStrings strings(script);
  ScriptString literal;
  while (strings.Next(literal)) texts.emplace_back(literal.text);
  return texts;
}

struct StringsCase {
  const char* name;
  std::string_view script;
  std::vector<std::string> strings;
};

TEST(ScriptStringsTest, GivesTheLiteralsOfCodeOnly) {
  const StringsCase cases[] = {
      {"quotes of both kinds", "load('a.js'); get(\"b.json\");", {"a.js", "b.json"}},
      {"a quote of the other kind inside",
       "x = \"it's.html\" + 'say \"x\"'",
       {"it's.html", "say \"x\""}},
      {"line comment", "// load('no.js')\nload('yes.js')", {"yes.js"}},
      {"block comment", "/* 'no.js' */ f('yes.js') /* unclosed 'no2.js'", {"yes.js"}},
      {"regular expression with a quote", "s.replace(/'/g, 'x.png')", {"x.png"}},
      {"regular expression with a slash in a class", "r = /[/']/; f('y.js')", {"y.js"}},
      {"division is no regular expression", "a = b / 2; c = 'd.js' / 3", {"d.js"}},
      {"plain escapes decoded", R"(u = "a\/b.html"; v = 'it\'s')", {"a/b.html", "it's"}},
      {"a literal with a real escape names nothing", R"(x = "a\nb.js"; y = 'c.js')", {"c.js"}},
      {"an unterminated string ends at its line", "x = 'open\ny = 'z.js'", {"z.js"}},
      {"an unterminated string at the end", "x = 'open", {}},
      {"a whole template", "f(`t.js`)", {"t.js"}},
      {"a template with ${} is computed", "f(`${dir}/t.js`); g('after.js')", {"after.js"}},
      {"strings inside ${} are code", "f(`a${g('in.js')}b`); h('out.js')", {"in.js", "out.js"}},
      {"braces inside ${} do not close it", "f(`${ {a:'x.js'}.a }` + 'y.js')", {"x.js", "y.js"}},
      {"nested templates", "f(`${`${'deep.js'}`}`); g('z.js')", {"deep.js", "z.js"}},
      {"unclosed template", "f(`abc", {}},
  };
  for (const StringsCase& c : cases) EXPECT_EQ(StringsOf(c.script), c.strings) << c.name;
}

// Every prefix of a script with every construct ends: no read past the end,
// no endless loop (the fuzzer does the same with random bytes).
TEST(ScriptStringsTest, EveryTruncationEnds) {
  const std::string script =
      "/*c*/ a = /re[/]/g; b = `t${ {c:'s\\'q'} }u`; // x\n d = \"e\\\n\" / 2; `${`";
  for (size_t size = 0; size <= script.size(); ++size) StringsOf(script.substr(0, size));
}

TEST(ScriptStringsTest, DeepTemplatesDoNotOverflow) {
  std::string script;
  for (int i = 0; i < 200; ++i) script += "`${";
  script += "'x.js'";
  EXPECT_EQ(StringsOf(script), std::vector<std::string>{"x.js"});
}

TEST(ExtractScriptNamesTest, KeepsLiteralsThatMayNameAFileAtTheirPositions) {
  PageLinks links;
  ExtractScriptNames(
      "var t = 'Main Page';\r\n  load('a.js', \"\");\n  x = '<b>'; y = 'sub/c.html#f'", links);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links.ValueOf(links[0]), "a.js");
  EXPECT_EQ(links[0].line, 1);
  EXPECT_EQ(links[0].column, 9);
  EXPECT_EQ(links.PathOf(links[1]), "sub/c.html");
  EXPECT_EQ(links[1].line, 2);
  EXPECT_EQ(links[1].kind, LinkKind::kLocal);
}

}  // namespace
}  // namespace vestrel
