#pragma once
// JSON as the program writes it, for every document it makes: a problem's
// file, the layout tables, and all that the page's script reads from the
// core. One way for all of them: a string escapes '"' and '\', writes every
// control character as \u00XX (a line break too), U+2028 and U+2029 as
// \u2028 and \u2029 (older script engines end a string at them), and a byte
// that is not well-formed UTF-8 as \ufffd, so that whatever a string holds,
// the document is JSON that the strict reader (readJson) takes back. A number
// has at most six decimals and no trailing zeros.
//
// And the document as the strict reader gives it (json::Value).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ichi::json {

// `utf8` as a JSON string, quotes and all, after `out`.
void appendString(std::string& out, std::string_view utf8);
std::string string(std::string_view utf8);

// "20.25", "18", "-0.5": whole millionths, written with integers only
// (printf's formatting of doubles would be a large part of the browser's
// module); null for what is not a finite number.
std::string number(double v);

// A document written in order: the writer puts the commas, and the blanks
// of its spacing, between items.
//   json::Writer w;
//   w.open('{').key("a").number(1).key("b").open('[').string("x").close().close();
//   w.text() == R"({"a":1,"b":["x"]})"
class Writer {
 public:
  enum class Spacing : std::uint8_t {
    Compact,  // {"a":1,"b":[2,3]}
    Spaced,   // {"a": 1, "b": [2, 3]}, as a person would type it
  };
  explicit Writer(Spacing s = Spacing::Compact) : spaced_(s == Spacing::Spaced) {}

  Writer& open(char bracket);  // '{' or '['
  Writer& close();             // the innermost open one
  Writer& key(std::string_view k);
  Writer& string(std::string_view s);
  Writer& number(double v);
  Writer& boolean(bool b);
  Writer& null();
  // A value that is JSON already: a document written elsewhere, or a
  // number in a file's own form ("190/3" comes quoted).
  Writer& raw(std::string_view json);
  // The next item starts a new line, `indent` blanks in.
  Writer& lineBreak(int indent);

  const std::string& text() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void item();  // what comes before a key or a value

  std::string out_;
  std::string closers_;  // of the brackets open, innermost last
  int indent_ = -1;      // a line break before the next item, when >= 0
  bool spaced_;
  bool first_ = true;     // nothing yet in the innermost bracket
  bool afterKey_ = false;  // a key written, its value to come
};

// A document as the strict reader gives it back.
struct Value {
  enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  std::string text;  // a number as written (full-width forms folded), a string's value, "true" or "false"
  std::vector<std::string> keys;  // an object's, in order
  std::vector<Value> items;       // an array's items, or an object's values

  const Value* member(std::string_view key) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return &items[i];
    return nullptr;
  }
};

}  // namespace ichi::json
