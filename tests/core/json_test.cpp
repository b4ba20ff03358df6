// The one JSON writer, read back by the program's own strict reader: any
// string, however hostile, comes back as it went in (or, where its bytes are
// not UTF-8, with U+FFFD in their place), and a document's structure and
// numbers are what a script or a teacher's file reader expects.

#include "core/json.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "core/problemfile.h"

namespace {

namespace json = ichi::json;

// `s` written as a JSON string and read back; fails the test when the
// reader refuses the document.
std::string roundTrip(const std::string& s) {
  const std::string doc = json::string(s);
  json::Value v;
  const std::string error = ichi::readJson(doc, v);
  EXPECT_EQ(error, "") << "the document: " << doc;
  EXPECT_EQ(v.kind, json::Value::Kind::String) << doc;
  return v.text;
}

TEST(JsonWriter, HostileStringsComeBackAsTheyWent) {
  const std::string all = [] {
    std::string s;
    for (int c = 1; c < 0x20; ++c) s += static_cast<char>(c);
    return s;
  }();
  const struct {
    const char* name;
    std::string text;
  } rows[] = {
      {"quotes", R"(彼は "はい" と言った)"},
      {"backslashes", R"(C:\temp\n \"\\)"},
      {"a quote at the end", "末尾\""},
      {"a backslash at the end", "末尾\\"},
      {"every control character", all},
      {"a NUL inside", std::string("a\0b", 3)},
      {"line breaks", "一行目\n二行目\r\n三行目"},
      {"DEL", "\x7f"},
      {"U+2028 and U+2029", "前\u2028中\u2029後"},
      {"non-BMP", "𠮷野家 😀 \U0010FFFF"},
      {"full-width and U+3000", "Ａさん\u3000４５"},
      {"JSON inside", R"({"title": "x", "road": [1, 2]})"},
      {"a script's end", "</script><!--"},
      {"empty", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(roundTrip(r.text), r.text) << r.name;
}

TEST(JsonWriter, WhatOlderScriptEnginesEndAStringAtIsEscaped) {
  // A raw U+2028 or U+2029 inside a string literal ends it in older script
  // engines, and a raw control character is not JSON at all.
  const std::string doc = json::string("a\u2028b\u2029c\n\t\x01");
  EXPECT_EQ(doc, R"("a\u2028b\u2029c\u000a\u0009\u0001")");
}

TEST(JsonWriter, BytesThatAreNotUtf8BecomeTheReplacementCharacter) {
  const struct {
    const char* name;
    std::string bytes, back;
  } rows[] = {
      // UTF-8 has no surrogates: the bytes of a lone one are refused whole.
      {"a lone high surrogate's bytes", "a\xED\xA0\x80z", "a\uFFFD\uFFFD\uFFFDz"},
      {"a lone low surrogate's bytes", "\xED\xBF\xBF", "\uFFFD\uFFFD\uFFFD"},
      {"an overlong slash", "\xC0\xAF", "\uFFFD\uFFFD"},
      {"a continuation byte alone", "x\x80y", "x\uFFFDy"},
      {"a character cut at the end", "あ\xE3\x81", "あ\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"Latin-1", "caf\xE9", "caf\uFFFD"},
  };
  for (const auto& r : rows) EXPECT_EQ(roundTrip(r.bytes), r.back) << r.name;
}

TEST(JsonWriter, AnyBytesAtAllMakeADocumentTheReaderTakes) {
  // Random strings, weighted towards the bytes that need care.
  std::mt19937 rng(2028);
  const char pool[] = {'"', '\\', '\n', '\x01', '\x1f', 'a', '/', '\xE2', '\x80', '\xA8', '\xED', '\xA0',
                       '\xF0', '\x9F', '\x98', '\x80', '\xC3', '\xA9', '\xFF', '\0'};
  for (int n = 0; n < 2000; ++n) {
    std::string s(rng() % 24, ' ');
    for (char& c : s) c = pool[rng() % sizeof pool];
    json::Value v;
    const std::string doc = json::string(s);
    ASSERT_EQ(ichi::readJson(doc, v), "") << doc;
    // What comes back is UTF-8 through and through: written again, it reads the same.
    EXPECT_EQ(roundTrip(v.text), v.text) << doc;
  }
}

TEST(JsonWriter, DocumentsNestAndSpaceAsTheyAreAskedTo) {
  json::Writer compact;
  compact.open('{').key("a").number(1).key("b").open('[').string("x").boolean(true).null().open('{').close().close();
  compact.key("c").open('[').close().key("k\"ey").raw("\"190/3\"").close();
  EXPECT_EQ(compact.text(), R"({"a":1,"b":["x",true,null,{}],"c":[],"k\"ey":"190/3"})");

  json::Writer spaced(json::Writer::Spacing::Spaced);
  spaced.open('{').key("a").number(1).lineBreak(1).key("b").open('[');
  spaced.lineBreak(3).open('[').number(2).number(3).close().lineBreak(3).string("y").close().close();
  EXPECT_EQ(spaced.text(), "{\"a\": 1,\n \"b\": [\n   [2, 3],\n   \"y\"]}");

  json::Value v;
  ASSERT_EQ(ichi::readJson(spaced.text(), v), "");
  ASSERT_EQ(v.kind, json::Value::Kind::Object);
  const json::Value* b = v.member("b");
  ASSERT_TRUE(b);
  ASSERT_EQ(b->items.size(), 2u);
  EXPECT_EQ(b->items[0].items[1].text, "3");
  EXPECT_EQ(b->items[1].text, "y");
}

TEST(JsonWriter, WhatIsNotAFiniteNumberIsNull) {
  // A script's JSON.parse takes no NaN nor Infinity, and past 9e12 the
  // millionths would not fit.
  const double rows[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), 1e300, -1e13};
  for (const double v : rows) EXPECT_EQ(json::number(v), "null") << v;
  EXPECT_EQ(json::number(1e12), "1000000000000");
  json::Writer w;
  w.open('[').number(rows[0]).number(-0.5).close();
  json::Value v;
  ASSERT_EQ(ichi::readJson(w.text(), v), "") << w.text();
  EXPECT_EQ(v.items[0].kind, json::Value::Kind::Null);
  EXPECT_EQ(v.items[1].text, "-0.5");
}

}  // namespace
