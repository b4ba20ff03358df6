/*
 * Builds JSON text by appending to one string, with free functions for strings and numbers and a
 * Writer that places the punctuation. Each key or value passes through item, which uses the state
 * left by the previous call to choose a comma, a line break, a blank or nothing.
 */
#include "core/json.h"

#include <cmath>

#include "core/utf8.h"

namespace ichi::json {

void appendString(std::string& out, std::string_view s) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    // Unsigned, because a plain char may be negative from 0x80 up and would then pass for a
    // control character.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      const std::size_t from = i;
      const long cp = utf8::decode(s, i);
      if (cp < 0) {
        out += "\\ufffd";
        ++i;
      } else if (cp == 0x2028 || cp == 0x2029) {
        out += cp == 0x2028 ? "\\u2028" : "\\u2029";
      } else {
        // decode has moved i past the character, so its bytes are copied unchanged.
        out.append(s.substr(from, i - from));
      }
    }
  }
  out += '"';
}

std::string string(std::string_view s) {
  std::string out;
  appendString(out, s);
  return out;
}

std::string number(double v) {
  // The limit keeps the millionths, at most 9e18, within a long long.
  if (!std::isfinite(v) || std::fabs(v) > 9e12) return "null";
  const long long millionths = std::llround(std::fabs(v) * 1e6);
  std::string t = v < 0 && millionths != 0 ? "-" : "";
  t += std::to_string(millionths / 1000000);
  if (const long long frac = millionths % 1000000) {
    std::string f = std::to_string(frac);
    // Zeros lost from the front are put back: 1.05 leaves 50000, padded to 050000 and trimmed to
    // 05.
    f.insert(0, 6 - f.size(), '0');
    f.erase(f.find_last_not_of('0') + 1);
    t += '.' + f;
  }
  return t;
}

void Writer::item() {
  // A value after its key takes no separator, and a line break requested between them is dropped.
  if (afterKey_) {
    afterKey_ = false;
  } else {
    if (!first_) out_ += ',';
    if (indent_ >= 0) {
      out_ += '\n';
      out_.append(static_cast<std::size_t>(indent_), ' ');
    } else if (!first_ && spaced_) {
      out_ += ' ';
    }
  }
  indent_ = -1;
  first_ = false;
}

Writer& Writer::open(char bracket) {
  item();
  out_ += bracket;
  closers_ += bracket == '{' ? '}' : ']';
  // Set after item, which clears it, so that the first item inside gets no comma.
  first_ = true;
  return *this;
}

Writer& Writer::close() {
  if (closers_.empty()) return *this;
  out_ += closers_.back();
  closers_.pop_back();
  // The closed bracket counts as an item of the one around it, so the next item there gets a
  // comma.
  first_ = false;
  afterKey_ = false;
  indent_ = -1;
  return *this;
}

Writer& Writer::key(std::string_view k) {
  item();
  appendString(out_, k);
  out_ += spaced_ ? ": " : ":";
  afterKey_ = true;
  return *this;
}

Writer& Writer::string(std::string_view s) {
  item();
  appendString(out_, s);
  return *this;
}

Writer& Writer::number(double v) { return raw(json::number(v)); }

Writer& Writer::boolean(bool b) { return raw(b ? "true" : "false"); }

Writer& Writer::null() { return raw("null"); }

Writer& Writer::raw(std::string_view json) {
  item();
  out_ += json;
  return *this;
}

Writer& Writer::lineBreak(int indent) {
  indent_ = indent;
  return *this;
}

}  // namespace ichi::json
