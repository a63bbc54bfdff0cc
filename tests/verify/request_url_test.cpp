// The URL requested for a link as written, against the URL standard's own
// serialisations of the cases a page's links bring.
#include "verify/request_url.h"

#include <gtest/gtest.h>

#include <string>

namespace vestrel {
namespace {

using report::PageEncoding;

TEST(BrowserRequestUrlTest, SerialisesAsTheUrlStandardDoes) {
  const struct {
    const char* written;
    const char* requested;
  } cases[] = {
      // Scheme and host to lower case; the default port and the fragment go.
      {"HTTP://Example.COM/A", "http://example.com/A"},
      {"http://example.com:80/", "http://example.com/"},
      {"https://example.com:443/x", "https://example.com/x"},
      {"https://example.com:0443/x", "https://example.com/x"},
      {"http://example.com:8080/", "http://example.com:8080/"},
      {"ftp://example.com:21/f", "ftp://example.com/f"},
      {"http://example.com/page#part", "http://example.com/page"},
      {"http://example.com", "http://example.com/"},
      {"//cdn.example.com/x.js", "https://cdn.example.com/x.js"},
      {"//host", "https://host/"},
      // Tabs and newlines anywhere go; blanks around the link too.
      {"  http://exa\tmple.com/a\nb\r  ", "http://example.com/ab"},
      // Spaces and other bytes a URL may not hold are percent-encoded, each
      // part by its own set; a percent-escape stays as written.
      {"http://example.com/a b", "http://example.com/a%20b"},
      {"http://example.com/a b?c d", "http://example.com/a%20b?c%20d"},
      {"http://example.com/\"<>`{}", "http://example.com/%22%3C%3E%60%7B%7D"},
      {"http://example.com/?'\"<>`{}", "http://example.com/?%27%22%3C%3E`{}"},
      {"http://example.com/%7e%zz", "http://example.com/%7e%zz"},
      {"http://example.com/?a=1?b=2", "http://example.com/?a=1?b=2"},
      {"http://example.com/?", "http://example.com/?"},
      {"http://example.com/\x7f", "http://example.com/%7F"},
      // UTF-8 in the path and the query is percent-encoded as it is.
      {"http://example.com/日本.html?q=日本",
       "http://example.com/%E6%97%A5%E6%9C%AC.html?q=%E6%97%A5%E6%9C%AC"},
      // Dot segments resolve, escaped ones too; a backslash is a slash.
      {"http://example.com/a/b/../c/./d", "http://example.com/a/c/d"},
      {"http://example.com/a/%2e%2E/b/%2e", "http://example.com/b/"},
      {"http://example.com/..", "http://example.com/"},
      {"http://example.com\\a\\b", "http://example.com/a/b"},
      {"http:\\\\example.com/", "http://example.com/"},
      {"http:example.com/a", "http://example.com/a"},
      {"http:///example.com/", "http://example.com/"},
      // International host names go to ASCII; escaped ones are decoded first.
      {"http://bücher.example/x", "http://xn--bcher-kva.example/x"},
      {"http://BÜCHER.example/", "http://xn--bcher-kva.example/"},
      {"http://faß.de/", "http://xn--fa-hia.de/"},
      {"http://ａｂｃ.com/", "http://abc.com/"},
      {"http://b%C3%BCcher.example/", "http://xn--bcher-kva.example/"},
      {"http://%41.com/", "http://a.com/"},
      // IPv4 in the forms a browser reads, and IPv6 compressed.
      {"http://127.1/", "http://127.0.0.1/"},
      {"http://0x7f.0.0.1/", "http://127.0.0.1/"},
      {"http://0177.0.0.1./", "http://127.0.0.1/"},
      {"http://[0:0::1]:8080/", "http://[::1]:8080/"},
      {"http://[2001:DB8::A]/", "http://[2001:db8::a]/"},
      // User information is percent-encoded; an empty password goes.
      {"http://us er:p@ss@example.com/", "http://us%20er:p%40ss@example.com/"},
      {"http://user:@example.com/", "http://user@example.com/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const RequestUrl request = BrowserRequestUrl(c.written, PageEncoding::kUtf8);
    EXPECT_EQ(request.url, c.requested);
    EXPECT_EQ(request.error, "");
  }
}

TEST(BrowserRequestUrlTest, ALinkThatDoesNotParseSaysWhy) {
  const struct {
    const char* written;
    const char* reason;
  } cases[] = {
      {"http://exa mple.com/", "invalid URL: the host holds a character that a host may not"},
      {"http://exa<mple.com/", "invalid URL: the host holds a character that a host may not"},
      {"http://ex%20ample.com/", "invalid URL: the host holds a character that a host may not"},
      {"http:///", "invalid URL: no host"},
      {"http://user@/", "invalid URL: no host"},
      {"http://example.com:99999/", "invalid URL: invalid port"},
      {"http://example.com:8o/", "invalid URL: invalid port"},
      {"http://example.com:1:2/", "invalid URL: invalid port"},
      {"http://1.2.3.4.5/", "invalid URL: invalid IPv4 address"},
      {"http://256.256.256.256/", "invalid URL: invalid IPv4 address"},
      {"http://[::1/", "invalid URL: invalid IPv6 address"},
      {"http://[::g]/", "invalid URL: invalid IPv6 address"},
      {"mailto:a@example.com", "not an http, https or ftp link"},
      {"go.cgi?to=http://x/", "not an http, https or ftp link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const RequestUrl request = BrowserRequestUrl(c.written, PageEncoding::kUtf8);
    EXPECT_EQ(request.url, "");
    EXPECT_EQ(request.error, c.reason);
  }
  // libidn2's own reason follows for a name it refuses.
  const RequestUrl zeroWidth = BrowserRequestUrl("http://a\u200d.com/", PageEncoding::kUtf8);
  EXPECT_EQ(zeroWidth.url, "");
  EXPECT_TRUE(zeroWidth.error.starts_with("invalid URL: invalid host name: ")) << zeroWidth.error;
}

TEST(BrowserRequestUrlTest, ThePathGoesToUtf8AndTheQueryStaysInThePageEncoding) {
  // 日本 in Shift_JIS is 93 FA 96 7B: its last byte is "{", which a path
  // escapes and a query does not.
  const std::string sjis = "\x93\xfa\x96\x7b";
  const struct {
    std::string written;
    PageEncoding encoding;
    const char* requested;
  } cases[] = {
      {"http://example.com/" + sjis + ".html?q=" + sjis, PageEncoding::kShiftJis,
       "http://example.com/%E6%97%A5%E6%9C%AC.html?q=%93%FA%96{"},
      // EUC-JP: C6 FC CB DC.
      {"http://example.com/\xc6\xfc\xcb\xdc?q=\xc6\xfc", PageEncoding::kEucJp,
       "http://example.com/%E6%97%A5%E6%9C%AC?q=%C6%FC"},
      // windows-1252: E9 is é.
      {"http://example.com/caf\xe9?q=caf\xe9", PageEncoding::kWindows1252,
       "http://example.com/caf%C3%A9?q=caf%E9"},
      // ISO-2022-JP: ０ is ESC $ B "#0" ESC ( B, whose "#" is no fragment.
      {"http://example.com/a\x1b$B#0\x1b(B?q=\x1b$B#0\x1b(B#top", PageEncoding::kIso2022Jp,
       "http://example.com/a%EF%BC%90?q=%EF%BC%90"},
      // A host in the page's encoding is a name like any other. 表 (95 5C)
      // holds a backslash byte, which is no separator once decoded.
      {"http://" + sjis + ".jp/\x95\x5c", PageEncoding::kShiftJis,
       "http://xn--wgv71a.jp/%E8%A1%A8"},
      // Bytes that do not decode are sent as they are, escaped.
      {"http://example.com/\x93", PageEncoding::kShiftJis, "http://example.com/%93"},
      // A page that names no encoding is read as UTF-8.
      {"http://example.com/" + sjis, PageEncoding::kUnknown, "http://example.com/%93%FA%96%7B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const RequestUrl request = BrowserRequestUrl(c.written, c.encoding);
    EXPECT_EQ(request.url, c.requested);
    EXPECT_EQ(request.error, "");
  }
}

}  // namespace
}  // namespace vestrel
