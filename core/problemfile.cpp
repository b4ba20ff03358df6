#include "core/problemfile.h"

#include <utility>
#include <vector>

namespace ichi {
namespace {

// ---- UTF-8 -----------------------------------------------------------------

// The code point at s[i], advancing i; -1 for a byte sequence that is not
// well-formed UTF-8 (overlong forms and surrogates included).
long decodeUtf8(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = byte(i);
  if (c < 0x80) return static_cast<long>(s[i++]);
  int more;
  long cp, least;
  if (c >= 0xC2 && c <= 0xDF) more = 1, cp = c & 0x1F, least = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) more = 2, cp = c & 0x0F, least = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) more = 3, cp = c & 0x07, least = 0x10000;
  else return -1;
  if (s.size() - i <= static_cast<std::size_t>(more)) return -1;
  for (int k = 1; k <= more; ++k) {
    const unsigned b = byte(i + k);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += more + 1;
  return cp;
}

void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Code points of a text; -1 when it is not UTF-8.
long countChars(std::string_view s) {
  long n = 0;
  for (std::size_t i = 0; i < s.size(); ++n)
    if (decodeUtf8(s, i) < 0) return -1;
  return n;
}

bool hasControl(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const long cp = decodeUtf8(s, i);
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return true;
  }
  return false;
}

bool onlyBlanks(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const long cp = decodeUtf8(s, i);
    if (cp != ' ' && cp != 0x3000) return false;
  }
  return true;
}

// ---- JSON ------------------------------------------------------------------

struct Json {
  enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  std::string text;  // a number as written, or a string's value
  std::vector<std::string> keys;  // an object's, in order
  std::vector<Json> items;        // an array's items, or an object's values

  const Json* member(std::string_view key) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return &items[i];
    return nullptr;
  }
};

class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  // The document, or false with error() saying what and where.
  bool parse(Json& out) {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;  // a byte-order mark, as Windows editors write
    skipBlanks();
    if (!value(out, 0)) return false;
    skipBlanks();
    if (i_ < s_.size()) return fail("最後の括弧のあとに余分なものがあります");
    return true;
  }
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& why) {
    // Where, as an editor counts: lines from 1, characters from 1.
    long line = 1, column = 1;
    for (std::size_t k = 0; k < i_ && k < s_.size();) {
      if (s_[k] == '\n') {
        ++line;
        column = 1;
        ++k;
        continue;
      }
      if (decodeUtf8(s_, k) < 0) ++k;
      ++column;
    }
    error_ = "JSON として読めません（" + std::to_string(line) + " 行 " + std::to_string(column) + " 文字目）：" + why;
    return false;
  }

  void skipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return fail("読めない文字があります");
    i_ += word.size();
    return true;
  }

  bool value(Json& out, int depth) {
    if (i_ >= s_.size()) return fail("途中で終わっています");
    const char c = s_[i_];
    switch (c) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': out.kind = Json::Kind::String; return string(out.text);
      case 't': out.kind = Json::Kind::Bool; return literal("true");
      case 'f': out.kind = Json::Kind::Bool; return literal("false");
      case 'n': out.kind = Json::Kind::Null; return literal("null");
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return number(out);
        return fail("読めない文字があります");
    }
  }

  bool open(int depth) {
    if (depth > kMaxJsonDepth) return fail("括弧の入れ子が深すぎます（" + std::to_string(kMaxJsonDepth) + " 段まで）");
    ++i_;
    skipBlanks();
    return true;
  }

  bool object(Json& out, int depth) {
    out.kind = Json::Kind::Object;
    if (!open(depth)) return false;
    if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
    for (;;) {
      if (i_ >= s_.size()) return fail("途中で終わっています");
      if (s_[i_] != '"') return fail("項目の名前（\"…\"）が要ります");
      std::string key;
      const std::size_t at = i_;
      if (!string(key)) return false;
      if (out.member(key)) {
        i_ = at;
        return fail("項目 \"" + key + "\" が２回あります");
      }
      skipBlanks();
      if (i_ >= s_.size()) return fail("途中で終わっています");
      if (s_[i_] != ':') return fail("「:」が要ります");
      ++i_;
      skipBlanks();
      out.keys.push_back(std::move(key));
      out.items.emplace_back();
      if (!value(out.items.back(), depth)) return false;
      skipBlanks();
      if (i_ >= s_.size()) return fail("途中で終わっています");
      if (s_[i_] == '}') return ++i_, true;
      if (s_[i_] != ',') return fail("「,」か「}」が要ります");
      ++i_;
      skipBlanks();
    }
  }

  bool array(Json& out, int depth) {
    out.kind = Json::Kind::Array;
    if (!open(depth)) return false;
    if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
    for (;;) {
      out.items.emplace_back();
      if (!value(out.items.back(), depth)) return false;
      skipBlanks();
      if (i_ >= s_.size()) return fail("途中で終わっています");
      if (s_[i_] == ']') return ++i_, true;
      if (s_[i_] != ',') return fail("「,」か「]」が要ります");
      ++i_;
      skipBlanks();
    }
  }

  int hex4() {
    if (s_.size() - i_ < 4) return -1;
    int v = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_ + k];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= h - '0';
      else if (h >= 'a' && h <= 'f') v |= h - 'a' + 10;
      else if (h >= 'A' && h <= 'F') v |= h - 'A' + 10;
      else return -1;
    }
    i_ += 4;
    return v;
  }

  bool string(std::string& out) {
    ++i_;  // the opening quote
    for (;;) {
      if (i_ >= s_.size()) return fail("文字列が閉じていません");
      const unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') return ++i_, true;
      if (c < 0x20) return fail("文字列の中に改行か制御文字があります");
      if (c >= 0x80) {
        const std::size_t from = i_;
        if (decodeUtf8(s_, i_) < 0) return fail("UTF-8 として正しくない文字があります");
        out.append(s_.substr(from, i_ - from));
        continue;
      }
      if (c != '\\') {
        out += static_cast<char>(c);
        ++i_;
        continue;
      }
      if (++i_ >= s_.size()) return fail("文字列が閉じていません");
      const char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          long cp = hex4();
          if (cp < 0) return fail("\\u のあとに 16 進の数字が 4 つ要ります");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (s_.substr(i_, 2) != "\\u") return fail("対になっていないサロゲートがあります");
            i_ += 2;
            const long low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) return fail("対になっていないサロゲートがあります");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return fail("対になっていないサロゲートがあります");
          }
          appendUtf8(out, static_cast<unsigned long>(cp));
          break;
        }
        default: --i_; return fail("\\ のあとの文字が正しくありません");
      }
    }
  }

  bool number(Json& out) {
    const std::size_t from = i_;
    const auto digits = [&] {
      const std::size_t d = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      return i_ - d;
    };
    if (s_[i_] == '-') ++i_;
    const std::size_t intFrom = i_;
    if (digits() == 0 || (s_[intFrom] == '0' && i_ - intFrom > 1)) return i_ = from, fail("数の形が正しくありません");
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (digits() == 0) return fail("数の形が正しくありません");
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (digits() == 0) return fail("数の形が正しくありません");
    }
    out.kind = Json::Kind::Number;
    out.text = std::string(s_.substr(from, i_ - from));
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::string error_;
};

// ---- numbers ---------------------------------------------------------------

// Anything bigger cannot be a place or a minute; the bound keeps the parts of
// what is read far inside 64 bits.
constexpr std::int64_t kMaxMagnitude = 1000000000;

std::int64_t pow10(int k) {
  std::int64_t p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

// A number as text: a decimal in JSON's form, or a fraction "p/q" (inside a
// string). The reason when it is not one the program can use.
struct NumberRead {
  Rational value;
  const char* why = nullptr;
};

NumberRead readDecimal(std::string_view t) {
  std::size_t i = 0;
  const bool negative = i < t.size() && t[i] == '-';
  if (negative) ++i;
  std::string digits;
  int exp10 = 0;
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') digits += t[i++], ++intDigits;
  if (intDigits == 0 || (t[i - intDigits] == '0' && intDigits > 1)) return {0, "数ではありません"};
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') digits += t[i++], ++fracDigits, --exp10;
    if (fracDigits == 0) return {0, "数ではありません"};
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) expNegative = t[i++] == '-';
    long e = 0;
    std::size_t expDigits = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++expDigits)
      if (e < 100000) e = e * 10 + (t[i] - '0');
    if (expDigits == 0) return {0, "数ではありません"};
    if (e >= 100000) return {0, expNegative ? "細かすぎます" : "大きすぎます"};
    exp10 += static_cast<int>(expNegative ? -e : e);
  }
  if (i != t.size()) return {0, "数ではありません"};
  // Leading zeros say nothing; trailing zeros move into the exponent.
  std::size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  digits.erase(0, lead);
  while (!digits.empty() && digits.back() == '0') digits.pop_back(), ++exp10;
  if (digits.empty()) return {0};
  const long magnitude = static_cast<long>(digits.size()) + exp10;  // digits before the point
  if (magnitude > 10) return {0, "大きすぎます"};
  if (exp10 < -12) return {0, "細かすぎます"};
  if (digits.size() > 12) return {0, "細かすぎます"};
  std::int64_t n = 0;
  for (char d : digits) n = n * 10 + (d - '0');
  if (negative) n = -n;
  const Rational v = exp10 >= 0 ? Rational(n * pow10(exp10)) : Rational(n, pow10(-exp10));
  return {v};
}

std::string_view trimBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

NumberRead readNumber(const Json& j) {
  NumberRead r;
  if (j.kind == Json::Kind::Number) {
    r = readDecimal(j.text);
  } else if (j.kind == Json::Kind::String) {
    const std::string_view t = trimBlanks(j.text);
    const std::size_t slash = t.find('/');
    if (slash == std::string_view::npos) {
      r = readDecimal(t);
    } else {
      // Both sides whole numbers, the sign (if any) in front.
      std::string_view p = trimBlanks(t.substr(0, slash)), q = trimBlanks(t.substr(slash + 1));
      const bool negative = !p.empty() && p.front() == '-';
      if (negative) p.remove_prefix(1);
      const auto digitsOnly = [](std::string_view w) {
        if (w.empty()) return false;
        for (char c : w)
          if (c < '0' || c > '9') return false;
        return true;
      };
      if (!digitsOnly(p) || !digitsOnly(q)) return {0, "数ではありません"};
      const auto value = [](std::string_view w) {
        while (w.size() > 1 && w.front() == '0') w.remove_prefix(1);
        std::int64_t v = 0;
        if (w.size() <= 12)
          for (char c : w) v = v * 10 + (c - '0');
        return std::pair{v, w.size()};
      };
      const auto [np, pDigits] = value(p);
      const auto [nq, qDigits] = value(q);
      if (pDigits > 12 || qDigits > 12) return {0, "大きすぎます"};
      if (nq == 0) return {0, "分母が 0 です"};
      r = {Rational(negative ? -np : np, nq)};
    }
  } else {
    return {0, "数ではありません"};
  }
  if (r.why) return r;
  if (r.value.den() > kMaxDenominator) return {0, "分母が 1000 を超える分数です"};
  if (r.value.num() > kMaxMagnitude * r.value.den() || -r.value.num() > kMaxMagnitude * r.value.den())
    return {0, "大きすぎます"};
  return r;
}


// ---- the problem -----------------------------------------------------------

constexpr const char* kTitle = "題（\"title\"）";
constexpr const char* kRoad = "道のり（\"road\"）";
constexpr const char* kMinutes = "時間（\"minutes\"）";
constexpr const char* kTravellers = "動くもの（\"travellers\"）";

std::string ordinal(std::size_t i) { return std::to_string(i + 1); }

// "2 人目（Ｂさん）", or "2 人目" while the name is not yet known to be good.
std::string whoText(std::size_t i, std::string_view name) {
  return ordinal(i) + " 人目" + (name.empty() ? std::string() : "（" + std::string(name) + "）");
}

std::string nameProblem(std::string_view name) {
  const long chars = countChars(name);
  if (chars < 0) return "が UTF-8 ではありません";
  if (chars == 0 || onlyBlanks(name)) return "が空です";
  if (hasControl(name)) return "に制御文字があります";
  if (chars > static_cast<long>(kMaxNameChars))
    return "「" + std::string(name) + "」が長すぎます（" + std::to_string(kMaxNameChars) + " 文字まで）";
  return "";
}

std::string tooFine(Rational r) {
  return r.den() > kMaxDenominator ? "分母が 1000 を超える分数です" : "";
}


// ---- the optional fields: statement, places, clock ----------------------------

constexpr const char* kText = "問題文（\"text\"）";
constexpr const char* kTop = "上の場所（\"places\" の \"top\"）";
constexpr const char* kBottom = "下の場所（\"places\" の \"bottom\"）";
constexpr const char* kClock = "時計の見出し（\"clock\"）";

bool isExtraKey(std::string_view key) { return key == "text" || key == "places" || key == "clock"; }

// "" when `s` may stand in the field; a statement may break its lines.
std::string extraProblem(const char* label, std::string_view s, std::size_t most, bool lines) {
  const long chars = countChars(s);
  if (chars < 0) return std::string(label) + "が UTF-8 ではありません";
  if (chars == 0 || onlyBlanks(s)) return std::string(label) + "が空です";
  for (std::size_t i = 0; i < s.size();) {
    const long cp = decodeUtf8(s, i);
    if (lines && cp == '\n') continue;
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return std::string(label) + "に制御文字があります";
  }
  if (chars > static_cast<long>(most))
    return std::string(label) + "が長すぎます（" + std::to_string(most) + " 文字まで）";
  return "";
}

std::string checkExtras(const Problem& p) {
  if (!p.text.empty())
    if (std::string e = extraProblem(kText, p.text, kMaxTextChars, true); !e.empty()) return e;
  if (!p.top.empty())
    if (std::string e = extraProblem(kTop, p.top, kMaxPlaceChars, false); !e.empty()) return e;
  if (!p.bottom.empty())
    if (std::string e = extraProblem(kBottom, p.bottom, kMaxPlaceChars, false); !e.empty()) return e;
  if (!p.top.empty() && p.top == bottomPlace(p)) return std::string(kTop) + "が下の場所と同じです";
  if (!p.bottom.empty() && p.bottom == topPlace(p)) return std::string(kBottom) + "が上の場所と同じです";
  if (!p.clock.empty())
    if (std::string e = extraProblem(kClock, p.clock, kMaxClockChars, false); !e.empty()) return e;
  return "";
}

// The optional fields of a document into `p`; what is wrong, or "".
std::string readExtras(const Json& doc, Problem& p) {
  const auto text = [](const Json* j, const char* label, std::string& into) -> std::string {
    if (!j) return "";
    if (j->kind != Json::Kind::String) return std::string(label) + "が文字列ではありません";
    // Windows line ends in a statement are one break.
    std::string t;
    for (std::size_t i = 0; i < j->text.size(); ++i)
      if (!(j->text[i] == '\r' && i + 1 < j->text.size() && j->text[i + 1] == '\n')) t += j->text[i];
    into = std::move(t);
    if (into.empty()) return std::string(label) + "が空です";
    return "";
  };
  if (std::string e = text(doc.member("text"), kText, p.text); !e.empty()) return e;
  if (std::string e = text(doc.member("clock"), kClock, p.clock); !e.empty()) return e;
  if (const Json* places = doc.member("places")) {
    if (places->kind != Json::Kind::Object)
      return "場所（\"places\"）は {\"top\": \"家\", \"bottom\": \"学校\"} の形にしてください";
    for (const std::string& key : places->keys)
      if (key != "top" && key != "bottom") return "場所（\"places\"）に知らない項目 \"" + key + "\" があります";
    if (std::string e = text(places->member("top"), kTop, p.top); !e.empty()) return e;
    if (std::string e = text(places->member("bottom"), kBottom, p.bottom); !e.empty()) return e;
  }
  return "";
}

}  // namespace

std::optional<Rational> readNumberText(std::string_view text) {
  Json j;
  j.kind = Json::Kind::String;
  j.text = std::string(text);
  const NumberRead n = readNumber(j);
  if (n.why) return std::nullopt;
  return n.value;
}

std::string fractionText(Rational r) {
  return r.isWhole() ? std::to_string(r.num()) : std::to_string(r.num()) + "/" + std::to_string(r.den());
}

std::string numberJson(Rational r) { return r.isWhole() ? fractionText(r) : "\"" + fractionText(r) + "\""; }

std::string checkProblem(const Problem& p) {
  {
    const long chars = countChars(p.title);
    if (chars < 0) return std::string(kTitle) + "が UTF-8 ではありません";
    if (hasControl(p.title)) return std::string(kTitle) + "に制御文字があります";
    if (chars > static_cast<long>(kMaxTitleChars))
      return std::string(kTitle) + "が長すぎます（" + std::to_string(kMaxTitleChars) + " 文字まで）";
  }
  if (!tooFine(p.road).empty()) return std::string(kRoad) + "：" + tooFine(p.road);
  if (p.road <= 0) return std::string(kRoad) + "：0 より大きくしてください";
  if (p.road > kMaxRoad) return std::string(kRoad) + "：" + std::to_string(kMaxRoad) + " m までにしてください";
  if (!p.minutes.isWhole()) return std::string(kMinutes) + "：整数の分にしてください";
  if (p.minutes <= 0) return std::string(kMinutes) + "：0 より大きくしてください";
  if (p.minutes > kMaxMinutes) return std::string(kMinutes) + "：" + std::to_string(kMaxMinutes) + " 分までにしてください";
  const std::string span = fractionText(p.minutes), road = fractionText(p.road);
  for (std::size_t i = 0; i < p.travellers.size(); ++i) {
    const Traveller& t = p.travellers[i];
    const std::string name = nameProblem(t.name);
    if (!name.empty()) return whoText(i, "") + "の名前" + name;
    const std::string who = whoText(i, t.name);
    if (t.points.empty()) return who + "に点が 1 つもありません";
    if (t.points.size() > kMaxPoints) return who + "の点が多すぎます（" + std::to_string(kMaxPoints) + " 個まで）";
    for (std::size_t k = 0; k < t.points.size(); ++k) {
      const TimePoint& pt = t.points[k];
      const std::string at = who + "の " + ordinal(k) + " 番目の点：";
      if (!tooFine(pt.minute).empty()) return at + "時間は" + tooFine(pt.minute);
      if (!tooFine(pt.metres).empty()) return at + "道のりは" + tooFine(pt.metres);
      if (pt.minute < 0) return at + "時間が 0 分より前です";
      if (pt.minute > p.minutes) return at + "時間が " + span + " 分を過ぎています";
      if (k > 0 && pt.minute < t.points[k - 1].minute) return at + "時間が前の点より前です";
      if (k > 0 && pt.minute == t.points[k - 1].minute) return at + "時間が前の点と同じです";
      if (pt.metres < 0 || pt.metres > p.road) return at + "道の外です（0〜" + road + " m）";
    }
  }
  return checkExtras(p);
}

std::string oversizedMessage(std::uint64_t bytes) {
  return "ファイルが大きすぎます（" + std::to_string(kMaxProblemBytes) + " バイトまで、これは " + std::to_string(bytes) +
         " バイト）";
}

ProblemOrError readProblem(std::string_view utf8) {
  const auto error = [](std::string why) { return ProblemOrError{std::nullopt, std::move(why)}; };
  if (utf8.size() > kMaxProblemBytes) return error(oversizedMessage(utf8.size()));
  Json doc;
  Parser parser(utf8);
  if (!parser.parse(doc)) return error(parser.error());
  if (doc.kind != Json::Kind::Object) return error("問題全体を { } で囲んでください");
  for (const std::string& key : doc.keys)
    if (key != "title" && key != "road" && key != "minutes" && key != "travellers" && !isExtraKey(key))
      return error("知らない項目 \"" + key + "\" があります");

  Problem p;
  if (const Json* t = doc.member("title")) {
    if (t->kind != Json::Kind::String) return error(std::string(kTitle) + "が文字列ではありません");
    p.title = t->text;
  }
  const auto field = [&](const char* key, const char* label, Rational& into) -> std::string {
    const Json* j = doc.member(key);
    if (!j) return std::string(label) + "がありません";
    const NumberRead n = readNumber(*j);
    if (n.why) return std::string(label) + "：" + n.why;
    into = n.value;
    return "";
  };
  if (std::string e = field("road", kRoad, p.road); !e.empty()) return error(e);
  if (std::string e = field("minutes", kMinutes, p.minutes); !e.empty()) return error(e);

  const Json* list = doc.member("travellers");
  if (!list) return error(std::string(kTravellers) + "がありません");
  if (list->kind != Json::Kind::Array) return error(std::string(kTravellers) + "は [ ] の中に並べてください");
  if (list->items.size() != p.travellers.size())
    return error(std::string(kTravellers) + "は " + std::to_string(p.travellers.size()) + " つにしてください（これは " +
                 std::to_string(list->items.size()) + " つ）");
  for (std::size_t i = 0; i < list->items.size(); ++i) {
    const Json& tj = list->items[i];
    Traveller& t = p.travellers[i];
    if (tj.kind != Json::Kind::Object) return error(whoText(i, "") + "が { } ではありません");
    for (const std::string& key : tj.keys)
      if (key != "name" && key != "points") return error(whoText(i, "") + "に知らない項目 \"" + key + "\" があります");
    const Json* name = tj.member("name");
    if (!name) return error(whoText(i, "") + "の名前（\"name\"）がありません");
    if (name->kind != Json::Kind::String) return error(whoText(i, "") + "の名前（\"name\"）が文字列ではありません");
    if (std::string e = nameProblem(name->text); !e.empty()) return error(whoText(i, "") + "の名前" + e);
    t.name = name->text;
    const std::string who = whoText(i, t.name);
    const Json* points = tj.member("points");
    if (!points) return error(who + "の点（\"points\"）がありません");
    if (points->kind != Json::Kind::Array) return error(who + "の点（\"points\"）が [ ] ではありません");
    if (points->items.size() > kMaxPoints)
      return error(who + "の点が多すぎます（" + std::to_string(kMaxPoints) + " 個まで）");
    for (std::size_t k = 0; k < points->items.size(); ++k) {
      const Json& pj = points->items[k];
      const std::string at = who + "の " + ordinal(k) + " 番目の点：";
      if (pj.kind != Json::Kind::Array || pj.items.size() != 2) return error(at + "[分, m] の形ではありません");
      const NumberRead minute = readNumber(pj.items[0]), metres = readNumber(pj.items[1]);
      if (minute.why) return error(at + "時間は" + minute.why);
      if (metres.why) return error(at + "道のりは" + metres.why);
      t.points.push_back({minute.value, metres.value});
    }
  }
  if (std::string e = readExtras(doc, p); !e.empty()) return error(e);
  if (std::string e = checkProblem(p); !e.empty()) return error(e);
  return {std::move(p), ""};
}

namespace {

std::string stringJson(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static const char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}


// The optional fields as the file writes them, each only when it is set.
std::string writeExtras(const Problem& p) {
  std::string out;
  if (!p.top.empty() || !p.bottom.empty()) {
    out += ",\n \"places\": {";
    if (!p.top.empty()) out += "\"top\": " + stringJson(p.top);
    if (!p.top.empty() && !p.bottom.empty()) out += ", ";
    if (!p.bottom.empty()) out += "\"bottom\": " + stringJson(p.bottom);
    out += "}";
  }
  if (!p.clock.empty()) out += ",\n \"clock\": " + stringJson(p.clock);
  if (!p.text.empty()) out += ",\n \"text\": " + stringJson(p.text);
  return out;
}

}  // namespace

std::string writeProblem(const Problem& p) {
  std::string out = "{\"title\": " + stringJson(p.title) + ", \"road\": " + numberJson(p.road) +
                    ", \"minutes\": " + numberJson(p.minutes) + ",\n \"travellers\": [";
  for (std::size_t i = 0; i < p.travellers.size(); ++i) {
    const Traveller& t = p.travellers[i];
    out += i == 0 ? "\n   " : ",\n   ";
    out += "{\"name\": " + stringJson(t.name) + ", \"points\": [";
    for (std::size_t k = 0; k < t.points.size(); ++k) {
      if (k > 0) out += ", ";
      out += "[" + numberJson(t.points[k].minute) + ", " + numberJson(t.points[k].metres) + "]";
    }
    out += "]}";
  }
  return out + "]" + writeExtras(p) + "}\n";
}

}  // namespace ichi
