/*
 * Reads a problem from JSON, whether it comes as a file, a link or text held by a page, writes it
 * back, and holds the checks that the editor's form uses too. A link is first decoded to bytes;
 * from there both ways go through readFrom, which parses the text, refuses unknown keys, then
 * fills and checks the head, the optional fields and the travellers in that order. Numbers stay
 * text in the parsed tree until check::readNumberText makes exact fractions of them. The checks
 * return "" for good and otherwise the first complaint, and callers stop at the first that is not
 * empty.
 */
#include "core/problemfile.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <utility>
#include <vector>

#include "core/chartables.h"
#include "core/json.h"
#include "core/problemcheck.h"
#include "core/utf8.h"

namespace ichi {
namespace {

// ---- UTF-8 -----------------------------------------------------------------

// The code point at s[i], advancing i; -1 for a byte sequence that is not
// well-formed UTF-8.
long decodeUtf8(std::string_view s, std::size_t& i) { return utf8::decode(s, i); }
void appendUtf8(std::string& out, unsigned long cp) { utf8::append(out, cp); }

// Whether the bytes from i on are the start of a well-formed sequence that
// the text ends inside: what a link cut in the middle of a character leaves.
bool cutInsideUtf8(std::string_view s, std::size_t i) {
  const unsigned c = static_cast<unsigned char>(s[i]);
  // The length the lead byte promises, or 0 for a byte that cannot start a longer character. E3 81
  // at the end of the text promises 3 and has 2, so it is cut; E3 41 is not, as 41 is no
  // continuation byte.
  const std::size_t need = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (need == 0 || s.size() - i >= need) return false;
  for (std::size_t k = i + 1; k < s.size(); ++k)
    if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return false;
  return true;
}

// Code points of a text; -1 when it is not UTF-8.
long countChars(std::string_view s) {
  long n = 0;
  for (std::size_t i = 0; i < s.size(); ++n)
    if (decodeUtf8(s, i) < 0) return -1;
  return n;
}

// C0 and C1 controls and the line and paragraph separators: they break a
// caption's line.
bool isControl(long cp) {
  // A failed decode's -1 is below 0x20 and would count as a control, so textProblem and shown deal
  // with ill-formed text before asking.
  return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}
// Without the cp >= 0 test a failed decode's -1 would become a huge unsigned value in the table
// lookup.
bool isFormat(long cp) { return cp >= 0 && chars::inRanges(chars::kFormat, static_cast<std::uint32_t>(cp)); }
bool isSpace(long cp) { return cp >= 0 && chars::inRanges(chars::kSpace, static_cast<std::uint32_t>(cp)); }

std::string codeName(long cp) {
  static const char hex[] = "0123456789ABCDEF";
  std::string digits;
  // At least four digits, more when needed: 9 gives "U+0009", 0x1F600 gives "U+1F600".
  for (unsigned long v = static_cast<unsigned long>(cp); v != 0 || digits.size() < 4; v >>= 4) digits.insert(digits.begin(), hex[v & 15]);
  return "U+" + digits;
}

// A control character; with `lines`, the line break is not one.
bool hasControl(std::string_view s, bool lines = false) {
  for (std::size_t i = 0; i < s.size();) {
    const long cp = decodeUtf8(s, i);
    if (isControl(cp) && !(lines && cp == '\n')) return true;
  }
  return false;
}

// The first format character, or -1.
long firstFormat(std::string_view s) {
  // Expects well-formed text; textProblem has made sure of that with countChars.
  for (std::size_t i = 0; i < s.size();) {
    const long cp = decodeUtf8(s, i);
    if (isFormat(cp)) return cp;
  }
  return -1;
}

// True for an empty text as well, which is why textProblem asks for chars > 0 beside it.
bool onlySpaces(std::string_view s, bool lines = false) {
  for (std::size_t i = 0; i < s.size();) {
    const long cp = decodeUtf8(s, i);
    if (!isSpace(cp) && !(lines && cp == '\n')) return false;
  }
  return true;
}

// The ASCII a full-width number character stands for, or 0.
char foldedChar(long cp) {
  // The ten digits lie in a row, so the distance from 0xFF10 is the digit: 0xFF13 gives '3'.
  if (cp >= 0xFF10 && cp <= 0xFF19) return static_cast<char>('0' + (cp - 0xFF10));
  switch (cp) {
    case 0xFF0E: return '.';   // ．
    case 0xFF0F: return '/';   // ／
    case 0xFF0B: return '+';   // ＋
    case 0xFF0D:               // －
    case 0x2212:               // − (the minus sign)
    case 0x30FC: return '-';   // ー, what the Japanese keyboard gives for "-"
    case 0xFF45: return 'e';   // ｅ
    case 0xFF25: return 'E';   // Ｅ
    case 0x3000: return ' ';   // the ideographic space
    default: return 0;
  }
}

// The slash is not among them, so a fraction in a file has to be a quoted string, as numberJson
// writes it.
bool isNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// ---- numbers ---------------------------------------------------------------

// Anything bigger cannot be a place or a minute; the bound keeps the parts of
// what is read far inside 64 bits.
constexpr std::int64_t kMaxMagnitude = 1000000000;

using Wide = __int128;

// Euclid's algorithm. exact calls it with both parts above 0, so the result is at least 1 and can
// be divided by.
Wide gcdWide(Wide a, Wide b) {
  while (b != 0) {
    const Wide t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// readDecimal asks for at most 10^12, far inside 128 bits.
Wide pow10Wide(long k) {
  Wide p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

using check::NumberRead;
using check::NumberWhy;

// num/den with both parts under 10^28, in lowest terms and within bounds.
NumberRead exact(bool negative, Wide num, Wide den) {
  // The sign travels apart, so num and den are not negative here. Reducing comes before the
  // bounds, as they hold for the lowest terms: 12.5 arrives as 125/10 and becomes 25/2, and 0.125
  // passes as 1/8 although it was written over 1000.
  if (den == 0) return {0, NumberWhy::ZeroDenominator};
  if (num == 0) return {0};
  const Wide g = gcdWide(num, den);
  num /= g;
  den /= g;
  // Multiplied across instead of divided, so no fraction is lost: 1000000000 itself passes and
  // 1000000000.5 does not. Size is asked before fineness, so a number wrong in both ways is
  // reported as too big or too small.
  if (num > Wide(kMaxMagnitude) * den) return {0, negative ? NumberWhy::TooSmall : NumberWhy::TooBig};
  if (den > kMaxDenominator) return {0, NumberWhy::TooFine};
  // The two bounds above make these casts lossless: den is at most kMaxDenominator, and num at
  // most the magnitude bound times den.
  const auto n = static_cast<std::int64_t>(num), d = static_cast<std::int64_t>(den);
  return {Rational(negative ? -n : n, d)};
}

std::string_view trimBlanks(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

bool digitsOnly(std::string_view w) {
  // An empty side is no number, which refuses "/3" and "3/".
  if (w.empty()) return false;
  for (char c : w)
    if (c < '0' || c > '9') return false;
  return true;
}

// A run of zeros comes out empty; readFraction takes that as the sign of a zero.
std::string_view withoutLeadingZeros(std::string_view w) {
  while (!w.empty() && w.front() == '0') w.remove_prefix(1);
  return w;
}

// Callers pass at most 30 digits, which fit in 128 bits; nothing here would notice an overflow.
Wide wideOf(std::string_view digits) {
  Wide v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

// "190/3", "-3/4": whole numbers on both sides, the sign in front.
NumberRead readFraction(std::string_view t, std::size_t slash) {
  // Blanks may stand around the slash and after the sign. A sign in the denominator fails
  // digitsOnly, so "3/-4" is not a number.
  std::string_view p = trimBlanks(t.substr(0, slash)), q = trimBlanks(t.substr(slash + 1));
  bool negative = false;
  if (!p.empty() && (p.front() == '-' || p.front() == '+')) {
    negative = p.front() == '-';
    p = trimBlanks(p.substr(1));
  }
  if (!digitsOnly(p) || !digitsOnly(q)) return {0, NumberWhy::NotNumber};
  p = withoutLeadingZeros(p);
  q = withoutLeadingZeros(q);
  // Asked before the numerator, so "0/0" is a zero denominator and not 0.
  if (q.empty()) return {0, NumberWhy::ZeroDenominator};
  if (p.empty()) return {0};
  constexpr std::size_t kExactDigits = 28;  // a part times the bound still fits in 128 bits
  // With leading zeros gone, a numerator at least 11 digits longer than the denominator makes a
  // value above 10^10, past the bound.
  if (p.size() > kExactDigits || q.size() > kExactDigits) {
    // Only the sizes matter: far too big, or far too fine.
    if (p.size() > q.size() + 10) return {0, negative ? NumberWhy::TooSmall : NumberWhy::TooBig};
    return {0, NumberWhy::TooFine};
  }
  return exact(negative, wideOf(p), wideOf(q));
}

// A decimal: sign, digits, point, exponent. Linear in the text: a long run
// of digits or a huge exponent costs no more than reading it.
NumberRead readDecimal(std::string_view t) {
  // Throughout, the number read so far is digits times 10^exp10. "12.5" ends as "125" with exp10
  // -1, and exact gets 125/10.
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  std::string digits;  // significant ones, leading zeros dropped
  long long exp10 = 0;
  std::size_t seen = 0;
  bool droppedNonZero = false;
  const auto digit = [&](bool fraction) {
    const char d = t[i++];
    ++seen;
    // Lowered before a leading zero is dropped, because in "0.05" the zero after the point still
    // counts: digits "5", exp10 -2.
    if (fraction) --exp10;
    if (digits.empty() && d == '0') return;
    // Past 30 significant digits only the place counts, and whether any of
    // them is not 0: such a number is too big or too fine whatever they are.
    if (digits.size() < 30) {
      digits += d;
    } else {
      // For a whole digit this keeps its place; for a decimal it cancels the step down above. So
      // "1." with forty zeros after it still reads as 1.
      ++exp10;
      droppedNonZero = droppedNonZero || d != '0';
    }
  };
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') digit(false);
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') digit(true);
  }
  // seen counts zeros too, which digits does not: "0" is a number, "." alone is not.
  if (seen == 0) return {0, NumberWhy::NotNumber};
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) expNegative = t[i++] == '-';
    // e stops growing once it reaches 100000000, so it stays below 10^9 and cannot overflow; the
    // remaining digits are still passed over.
    long long e = 0;
    std::size_t expDigits = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++expDigits)
      if (e < 100000000) e = e * 10 + (t[i] - '0');
    if (expDigits == 0) return {0, NumberWhy::NotNumber};
    exp10 += expNegative ? -e : e;
  }
  // Anything left over, as in "12m", makes the whole text no number.
  if (i != t.size()) return {0, NumberWhy::NotNumber};
  // Zero is zero, whatever its exponent says.
  if (digits.empty()) return {0};
  while (digits.back() == '0') digits.pop_back(), ++exp10;
  // "1500" is by now "15" with exp10 2, so 4. The test below keeps the power of ten small before
  // it is multiplied out; a number of ten digits, such as 1500000000, gets through it and is
  // refused by exact.
  const long long magnitude = static_cast<long long>(digits.size()) + exp10;  // digits before the point
  if (magnitude > 10) return {0, negative ? NumberWhy::TooSmall : NumberWhy::TooBig};
  // Ten decimals or more never make a denominator of 1000 or less.
  if (exp10 < -12 || droppedNonZero) return {0, NumberWhy::TooFine};
  // At most 22 digits are left at this point, since magnitude is at most 10 and exp10 at least
  // -12.
  const Wide n = wideOf(digits);
  return exp10 >= 0 ? exact(negative, n * pow10Wide(static_cast<long>(exp10)), 1)
                    : exact(negative, n, pow10Wide(static_cast<long>(-exp10)));
}

// ---- JSON ------------------------------------------------------------------

using Json = json::Value;

// A recursive descent over s_, with i_ as the one place all methods share. A reading method starts
// with i_ on the first character of its part and, on success, leaves it just past the last. On
// failure the reason and place are recorded and false is handed straight up; reading on after that
// would overwrite them. s_ is a view, so the text must outlive the parser.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  // The document, or false with what and where.
  bool parse(Json& out) {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;  // a byte-order mark, as Windows editors write
    skipBlanks();
    if (i_ >= s_.size()) {
      // A text of nothing but blanks counts as empty too, and syntaxMessage has its own words for
      // it.
      empty_ = true;
      return fail("");
    }
    if (!value(out, 0)) return false;
    skipBlanks();
    if (i_ < s_.size()) return fail("問題の終わりの括弧のあとに、よけいなものがあります");
    return true;
  }
  // Why, and where as an editor counts: lines from 1, characters from 1.
  const std::string& why() const { return why_; }
  long line() const { return line_; }
  long column() const { return column_; }
  bool empty() const { return empty_; }
  // The text ended before the document did: a file or link cut short.
  bool cutShort() const { return cutShort_; }
  // An unclosed string: where it began.
  bool unclosedString() const { return unclosed_; }

 private:
  bool fail(const std::string& why) { return failAt(i_, why); }
  bool failAt(std::size_t at, const std::string& why) {
    why_ = why;
    line_ = 1;
    column_ = 1;
    for (std::size_t k = 0; k < at && k < s_.size();) {
      if (s_[k] == '\n') {
        ++line_;
        column_ = 1;
        ++k;
        continue;
      }
      // An ill-formed byte leaves k where it is, so it is stepped over by hand and counted as one
      // character.
      if (decodeUtf8(s_, k) < 0) ++k;
      ++column_;
    }
    return false;
  }
  // cutShort_ decides the message in syntaxMessage, so callers may pass an empty reason.
  bool failAtEnd(const std::string& why) {
    cutShort_ = true;
    return fail(why);
  }

  void skipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  // The last character before i_ that is not a blank.
  char before() const {
    // Lets a closing bracket see whether a comma stands before it, across blanks and line breaks.
    for (std::size_t k = i_; k > 0; --k)
      if (s_[k - 1] != ' ' && s_[k - 1] != '\t' && s_[k - 1] != '\n' && s_[k - 1] != '\r') return s_[k - 1];
    return 0;
  }

  // What a character that does not belong is called in a message.
  bool unreadable() {
    // k moves and i_ stays, so the failure points at the character itself. A character cut by the
    // end of the text counts as a text cut short, not as a wrong encoding.
    std::size_t k = i_;
    const long cp = decodeUtf8(s_, k);
    if (cp < 0) {
      if (cutInsideUtf8(s_, i_)) return failAtEnd("");
      return fail("UTF-8 ではない文字があります。ファイルを UTF-8 で保存し直してください");
    }
    return fail("読めない文字「" + check::shown(s_.substr(i_, k - i_)) + "」があります");
  }

  bool literal(std::string_view word) {
    const std::string_view here = s_.substr(i_, word.size());
    if (here != word) {
      // "tru" at the very end is a text cut short; "trx" is a word that cannot be read.
      if (i_ + here.size() == s_.size() && word.substr(0, here.size()) == here) return failAtEnd("");
      return fail("「" + check::shown(s_.substr(i_, std::min<std::size_t>(word.size(), s_.size() - i_))) +
                  "」は読めません（true、false、null のほかの文字は「\"」で囲みます）");
    }
    i_ += word.size();
    return true;
  }

  bool value(Json& out, int depth) {
    if (i_ >= s_.size()) return failAtEnd("");
    const char c = s_[i_];
    switch (c) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': out.kind = Json::Kind::String; return string(out.text);
      case 't': out.kind = Json::Kind::Bool, out.text = "true"; return literal("true");
      case 'f': out.kind = Json::Kind::Bool, out.text = "false"; return literal("false");
      case 'n': out.kind = Json::Kind::Null; return literal("null");
      case ']':
      case '}':
        // Reached for "[1, ]", where array has taken the comma and expects a value.
        if (before() == ',') return fail(std::string("「") + c + "」の前に、よけいな「,」があります");
        return unreadable();
      default: {
        std::size_t k = i_;
        const long cp = decodeUtf8(s_, k);
        // Full-width digits and minus signs may begin a number as well. A failed decode gives
        // neither a digit nor a minus and ends in unreadable.
        const char folded = cp < 0x80 ? static_cast<char>(cp) : foldedChar(cp);
        if (folded == '-' || (folded >= '0' && folded <= '9')) return number(out);
        return unreadable();
      }
    }
  }

  bool open(int depth) {
    // Checked before the bracket is taken, so the message points at it. The limit also bounds the
    // recursion of value, object and array, and with it the stack.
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
      if (i_ >= s_.size()) return failAtEnd("");
      // The first pass cannot get here, as "{}" has returned above; a closing brace now means a
      // comma with no field after it.
      if (s_[i_] == '}' && before() == ',') return fail("「}」の前に、よけいな「,」があります");
      if (s_[i_] == '\'') return fail("項目の名前は「'」でなく「\"」で囲んでください");
      if (s_[i_] != '"') return fail("ここには「\"」で囲んだ項目の名前が要ります");
      std::string key;
      // Kept because string moves i_ past the key, while a repeated key is to be reported where it
      // begins.
      const std::size_t at = i_;
      if (!string(key)) return false;
      if (out.member(key)) return failAt(at, "項目 \"" + check::shown(key) + "\" が２回あります");
      skipBlanks();
      if (i_ >= s_.size()) return failAtEnd("");
      if (s_[i_] != ':') return fail("項目の名前のあとに「:」が要ります");
      ++i_;
      skipBlanks();
      // keys and items grow together, so keys[k] names items[k]. The key goes in before its value
      // is read, and the nested call fills the new item without touching this object's own list.
      out.keys.push_back(std::move(key));
      out.items.emplace_back();
      if (!value(out.items.back(), depth)) return false;
      skipBlanks();
      if (i_ >= s_.size()) return failAtEnd("");
      if (s_[i_] == '}') return ++i_, true;
      if (s_[i_] != ',') return fail("ここには「,」か「}」が要ります");
      ++i_;
      skipBlanks();
    }
  }

  bool array(Json& out, int depth) {
    out.kind = Json::Kind::Array;
    if (!open(depth)) return false;
    if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
    for (;;) {
      // The item exists before it is read, so a failed parse leaves a half-filled one behind;
      // callers must not use the result then.
      out.items.emplace_back();
      if (!value(out.items.back(), depth)) return false;
      skipBlanks();
      if (i_ >= s_.size()) return failAtEnd("");
      if (s_[i_] == ']') return ++i_, true;
      if (s_[i_] != ',') return fail("ここには「,」か「]」が要ります");
      ++i_;
      skipBlanks();
    }
  }

  int hex4() {
    // On -1 i_ has not moved, so the message points at the first of the four places.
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

  // Whether the text ends inside `lead` and four hex digits from `at`.
  bool cutEscape(std::size_t at, std::string_view lead) const {
    const std::string_view rest = s_.substr(at);
    if (rest.size() >= lead.size() + 4) return false;
    for (std::size_t k = 0; k < rest.size(); ++k) {
      const char c = rest[k];
      if (k < lead.size() ? c != lead[k] : !std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
  }

  bool string(std::string& out) {
    const std::size_t start = i_;
    ++i_;  // the opening quote
    // Reports the opening quote, since the end of the text would not show which string was left
    // open. Both flags are set: a link needs just the cut, a file's message names the string.
    const auto unclosed = [&] {
      unclosed_ = true;
      cutShort_ = true;
      return failAt(start, "");
    };
    for (;;) {
      if (i_ >= s_.size()) return unclosed();
      const unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') return ++i_, true;
      // Refused at once, so a forgotten quote is reported on its own line instead of swallowing
      // the lines after it.
      if (c == '\n' || c == '\r') return fail("文字列が「\"」で閉じないまま、行が変わっています");
      if (c < 0x20) return fail("文字列の中に制御文字（" + codeName(c) + "）があります");
      if (c >= 0x80) {
        const std::size_t from = i_;
        if (decodeUtf8(s_, i_) < 0) {
          if (cutInsideUtf8(s_, i_)) return unclosed();
          return fail("UTF-8 ではない文字があります。ファイルを UTF-8 で保存し直してください");
        }
        // Decoding serves as the check; the bytes are copied as they stand.
        out.append(s_.substr(from, i_ - from));
        continue;
      }
      if (c != '\\') {
        out += static_cast<char>(c);
        ++i_;
        continue;
      }
      if (++i_ >= s_.size()) return unclosed();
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
          // Asked before hex4, which gives -1 for too few digits and for wrong ones alike.
          if (cutEscape(i_, "")) return unclosed();
          long cp = hex4();
          if (cp < 0) return fail("「\\u」のあとに 16 進の数字が 4 つ要ります");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (cutEscape(i_, "\\u")) return unclosed();
            if (s_.substr(i_, 2) != "\\u") return fail("「\\u」で書いた文字が対になっていません（サロゲート）");
            i_ += 2;
            // A failed hex4 gives -1, which the range test refuses along with a wrong second half.
            const long low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) return fail("「\\u」で書いた文字が対になっていません（サロゲート）");
            // Ten bits from each half: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return fail("「\\u」で書いた文字が対になっていません（サロゲート）");
          }
          appendUtf8(out, static_cast<unsigned long>(cp));
          break;
        }
        // Steps back so that the failure points at the character after the backslash.
        default: --i_; return fail("「\\」のあとの文字が正しくありません");
      }
    }
  }

  // A run of digits, signs, points and exponents. Plain ASCII is held to
  // JSON's form; a run with full-width characters in it is a teacher's
  // typing, folded and read as the editor reads it.
  bool number(Json& out) {
    const std::size_t from = i_;
    bool wide = false;
    std::string folded;
    while (i_ < s_.size()) {
      std::size_t k = i_;
      const long cp = decodeUtf8(s_, k);
      // An ideographic space ends the number here, though it folds to a blank elsewhere.
      const char c = cp >= 0 && cp < 0x80 ? static_cast<char>(cp) : cp == 0x3000 ? 0 : foldedChar(cp);
      if (c == 0 || !isNumberChar(c)) break;
      wide = wide || cp >= 0x80;
      folded += c;
      i_ = k;
    }
    out.kind = Json::Kind::Number;
    out.text = folded;
    // Its form is not checked here; readNumberText judges it later, when the field is read.
    if (wide) return true;
    const std::string_view t = folded;
    const std::string shownText = check::shown(s_.substr(from, i_ - from));
    // t has at least one character, because value calls this on a digit or a minus.
    std::size_t j = t[0] == '-' ? 1 : 0;
    const auto digits = [&] {
      const std::size_t d = j;
      while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
      return j - d;
    };
    const std::size_t intFrom = j;
    const std::size_t intDigits = digits();
    // Looked for after the sign, so "-05" is refused like "05"; "0" and "0.5" pass.
    if (intDigits > 1 && t[intFrom] == '0') return failAt(from, "数「" + shownText + "」のように 0 で始まる数は書けません");
    bool good = intDigits > 0;
    if (good && j < t.size() && t[j] == '.') {
      ++j;
      if (digits() == 0) return failAt(from, "数「" + shownText + "」の「.」のあとに数字が要ります");
    }
    if (good && j < t.size() && (t[j] == 'e' || t[j] == 'E')) {
      ++j;
      if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
      good = digits() > 0;
    }
    // A lone "-" has no digits, and "1-2" or "1.2.3" leaves characters over.
    if (!good || j != t.size()) return failAt(from, "数「" + shownText + "」の書き方が正しくありません");
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::string why_;
  long line_ = 1, column_ = 1;
  bool empty_ = false, cutShort_ = false, unclosed_ = false;
};

// A string is read like a bare number, which is how a fraction gets in. The other kinds are no
// number, and textOf supplies what the message shows for them.
NumberRead readNumber(const Json& j) {
  if (j.kind == Json::Kind::Number || j.kind == Json::Kind::String) return check::readNumberText(j.text);
  return {0, NumberWhy::NotNumber};
}

// What a value that is not a number is shown as: its text, or its kind.
std::string textOf(const Json& j) {
  switch (j.kind) {
    case Json::Kind::Number:
    case Json::Kind::String: return j.text;
    case Json::Kind::Null: return "null";
    case Json::Kind::Bool: return "true か false";
    case Json::Kind::Array: return "[ ]";
    case Json::Kind::Object: return "{ }";
  }
  return "";
}

// ---- keys ------------------------------------------------------------------

constexpr std::string_view kTopKeys[] = {"title", "road", "minutes", "travellers", "text", "places", "clock"};
constexpr std::string_view kPlacesKeys[] = {"top", "bottom"};
constexpr std::string_view kTravellerKeys[] = {"name", "points"};

// Edits (insert, delete, change, swap two neighbours) from a to b, both
// short; letters compared without case.
std::size_t editDistance(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  constexpr std::size_t kLong = 25;
  // Room for 24 letters on each side and the empty start. The sizes are not checked here:
  // unknownKey turns longer keys away, and the allowed names must stay as short. d[i][k] is the
  // distance between the first i letters of a and the first k of b.
  std::size_t d[kLong][kLong];
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t k = 0; k <= b.size(); ++k) d[0][k] = k;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t k = 1; k <= b.size(); ++k) {
      std::size_t v = d[i - 1][k - 1] + (lower(a[i - 1]) == lower(b[k - 1]) ? 0 : 1);
      v = std::min(v, std::min(d[i - 1][k], d[i][k - 1]) + 1);
      // Two neighbours swapped cost one edit, not two: "raod" is 1 from "road".
      if (i > 1 && k > 1 && lower(a[i - 1]) == lower(b[k - 2]) && lower(a[i - 2]) == lower(b[k - 1]))
        v = std::min(v, d[i - 2][k - 2] + 1);
      d[i][k] = v;
    }
  return d[a.size()][b.size()];
}

using Keys = std::span<const std::string_view>;

std::string unknownKey(std::string_view key, Keys allowed) {
  std::string_view best;
  // One above the largest limit, so the first name within its limit is taken; after that a name
  // must be strictly nearer, and on a tie the earlier one in the list stays.
  std::size_t bestDistance = 3;
  if (key.size() < 25)
    for (std::string_view k : allowed) {
      // Short names allow one edit, as two would match almost unrelated words. "tilte" suggests
      // title; "rode" is 2 from road and gets the list of names instead.
      const std::size_t limit = k.size() <= 4 ? 1 : 2;
      const std::size_t d = editDistance(key, k);
      if (d <= limit && d < bestDistance) best = k, bestDistance = d;
    }
  std::string out = "\"" + check::shown(key) + "\" は使えない項目です（";
  if (!best.empty()) return out + std::string(best) + " のまちがい？）";
  out += "使えるのは ";
  // The opening words end in a blank, so the first name gets no separator.
  for (std::string_view k : allowed) out += (out.back() == ' ' ? "" : "、") + std::string(k);
  return out + "）";
}

bool known(std::string_view key, Keys allowed) {
  for (std::string_view k : allowed)
    if (k == key) return true;
  return false;
}

// ---- the optional fields: statement, places, clock ------------------------------

// The optional fields of a document into `p`, checked; what is wrong, or "".
std::string readExtras(const Json& doc, Problem& p) {
  using check::Extra;
  const check::Voice v = check::Voice::File;
  // A missing field is fine and leaves `into` as it was; one that is there but empty is refused by
  // extraProblem.
  const auto text = [&](const Json* j, Extra e, std::string& into) -> std::string {
    if (!j) return "";
    if (j->kind != Json::Kind::String) return check::extraLabel(e, v) + "は「\"…\"」で囲んだ文字列にしてください";
    into = j->text;
    // Windows line ends in a statement are one break.
    if (e == Extra::Text)
      for (std::size_t at = into.find("\r\n"); at != std::string::npos; at = into.find("\r\n", at)) into.erase(at, 1);
    return check::extraProblem(e, into, v);
  };
  if (std::string e = text(doc.member("text"), Extra::Text, p.text); !e.empty()) return e;
  if (std::string e = text(doc.member("clock"), Extra::Clock, p.clock); !e.empty()) return e;
  if (const Json* places = doc.member("places")) {
    const std::string label = "場所（\"places\"）";
    if (places->kind != Json::Kind::Object) return label + "は {\"top\": \"家\", \"bottom\": \"学校\"} の形にしてください";
    for (const std::string& key : places->keys)
      if (!known(key, kPlacesKeys)) return label + "の " + unknownKey(key, kPlacesKeys);
    if (std::string e = text(places->member("top"), Extra::Top, p.top); !e.empty()) return e;
    if (std::string e = text(places->member("bottom"), Extra::Bottom, p.bottom); !e.empty()) return e;
  }
  // Comparing the two ends needs both in place, so this comes after every field is read.
  return check::extrasProblem(p, v);
}

// ---- where a problem comes from -----------------------------------------------

enum class Source { File, Link, Page };

std::string syntaxMessage(const Parser& parser, Source source) {
  // Who opens a link or a page does not see the JSON, so line and column are left out and the
  // message says what to do.
  if (source == Source::Link)
    return parser.cutShort() || parser.empty() ? "リンクが途中で切れています。もう一度コピーしてください"
                                               : "リンクが正しくありません。もう一度コピーしてください";
  if (source == Source::Page) return "このページに入っている問題が正しくありません。配られたファイルをもう一度保存してください";
  if (parser.empty()) return "ファイルが空です";
  const std::string where = std::to_string(parser.line()) + " 行 " + std::to_string(parser.column()) + " 文字目";
  // An unclosed string sets the cut flag as well, so it must be asked for first to get its own
  // message.
  if (parser.unclosedString()) return "ファイルの " + where + "から始まる文字列が「\"」で閉じていません";
  if (parser.cutShort()) return "ファイルが途中で終わっています（" + where + "）。最後の括弧まであるか見てください";
  return "ファイルの " + where + "：" + parser.why();
}

ProblemOrError readFrom(std::string_view utf8, Source source) {
  using namespace check;
  const auto error = [](std::string why) { return ProblemOrError{std::nullopt, std::move(why)}; };
  // The size is checked before parsing, which bounds the work and memory a text can ask for.
  if (utf8.size() > kMaxProblemBytes)
    return error(std::string(source == Source::File ? "ファイル" : "問題") + "が大きすぎます（" +
                 std::to_string(kMaxProblemBytes) + " バイトまで）");
  Json doc;
  Parser parser(utf8);
  if (!parser.parse(doc)) return error(syntaxMessage(parser, source));
  if (doc.kind != Json::Kind::Object) return error("問題全体を { } で囲んでください");
  // Unknown keys are refused, not skipped; a misspelt "clock" would otherwise vanish without a
  // word.
  for (const std::string& key : doc.keys)
    if (!known(key, kTopKeys)) return error(unknownKey(key, kTopKeys));

  const Voice v = Voice::File;
  Problem p;
  if (const Json* t = doc.member("title")) {
    if (t->kind != Json::Kind::String) return error(titleLabel(v) + "は「\"…\"」で囲んだ文字列にしてください");
    if (std::string e = titleProblem(t->text, v); !e.empty()) return error(e);
    p.title = t->text;
  }
  const auto head = [&](const char* key, bool isRoad, Rational& into) -> std::string {
    const std::string label = isRoad ? roadLabel(v) : minutesLabel(v);
    const Json* j = doc.member(key);
    if (!j) return label + "がありません";
    const NumberRead n = readNumber(*j);
    if (n.why != NumberWhy::None) return headNumberProblem(label, isRoad, n, textOf(*j));
    into = n.value;
    return "";
  };
  if (std::string e = head("road", true, p.road); !e.empty()) return error(e);
  if (std::string e = head("minutes", false, p.minutes); !e.empty()) return error(e);
  // Must pass before the travellers are read: their points are held against this road and span,
  // and the messages quote both.
  if (std::string e = headProblem(p, v); !e.empty()) return error(e);
  if (std::string e = readExtras(doc, p); !e.empty()) return error(e);

  const std::string travellers = "動くもの（\"travellers\"）";
  const Json* list = doc.member("travellers");
  if (!list) return error(travellers + "がありません");
  if (list->kind != Json::Kind::Array) return error(travellers + "は [ ] の中に並べてください");
  // Besides the message, this keeps the index into p.travellers in the loop below within its
  // bounds.
  if (list->items.size() != p.travellers.size())
    return error(travellers + "は " + std::to_string(p.travellers.size()) + " つにしてください。今は " +
                 std::to_string(list->items.size()) + " つです");
  const Places places = filePlaces();
  for (std::size_t i = 0; i < list->items.size(); ++i) {
    const Json& tj = list->items[i];
    Traveller& t = p.travellers[i];
    // Names the traveller by number alone until the name has been checked; from then on `named`
    // carries it.
    const std::string first = who(i, "");
    if (tj.kind != Json::Kind::Object) return error(first + "が { } で囲まれていません");
    for (const std::string& key : tj.keys)
      if (!known(key, kTravellerKeys)) return error(first + "の " + unknownKey(key, kTravellerKeys));
    const Json* name = tj.member("name");
    if (!name) return error(first + "の名前（\"name\"）がありません");
    if (name->kind != Json::Kind::String) return error(first + "の名前（\"name\"）は「\"…\"」で囲んだ文字列にしてください");
    if (std::string e = nameProblem(i, name->text, v); !e.empty()) return error(e);
    t.name = name->text;
    const std::string named = who(i, t.name);
    const Json* points = tj.member("points");
    if (!points) return error(named + "の点（\"points\"）がありません");
    if (points->kind != Json::Kind::Array) return error(named + "の点（\"points\"）は [ ] の中に並べてください");
    // Counted before any point is read, so a long list costs no number reading.
    if (points->items.size() > kMaxPoints)
      return error(named + "の点が多すぎます（" + std::to_string(kMaxPoints) + " 個まで、今は " +
                   std::to_string(points->items.size()) + " 個）");
    for (std::size_t k = 0; k < points->items.size(); ++k) {
      const Json& pj = points->items[k];
      const std::string at = named + places.point(i, k);
      if (pj.kind != Json::Kind::Array || pj.items.size() != 2) return error(at + "が [分, m] の形ではありません");
      const NumberRead minute = readNumber(pj.items[0]), metres = readNumber(pj.items[1]);
      if (minute.why != NumberWhy::None)
        return error(pointNumberProblem(at + "：", true, minute, textOf(pj.items[0]), p.minutes, p.road));
      if (metres.why != NumberWhy::None)
        return error(pointNumberProblem(at + "：", false, metres, textOf(pj.items[1]), p.minutes, p.road));
      t.points.push_back({minute.value, metres.value});
    }
    // Ranges and order are checked once the lane is complete. t refers into p, so the points just
    // read are already there.
    if (std::string e = travellerProblem(p, i, places); !e.empty()) return error(e);
  }
  return {std::move(p), ""};
}

}  // namespace

// ---- the checks both a file and the form use ----------------------------------------

namespace check {

std::string foldNumberText(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t from = i;
    const long cp = decodeUtf8(utf8, i);
    // An ill-formed byte goes through unchanged, one at a time, so that the readers after this
    // refuse the text instead of it being lost here.
    if (cp < 0) {
      out += utf8[from];
      i = from + 1;
      continue;
    }
    const char c = cp >= 0x80 ? foldedChar(cp) : 0;
    if (c) out += c;
    else out.append(utf8.substr(from, i - from));
  }
  return out;
}

NumberRead readNumberText(std::string_view text) {
  // Folding first lets one reader serve both widths: a full-width slash is found by the search
  // below. t is a view into folded, which must stay alive until the reading is done.
  const std::string folded = foldNumberText(text);
  const std::string_view t = trimBlanks(folded);
  const std::size_t slash = t.find('/');
  if (slash == std::string_view::npos) return readDecimal(t);
  if (t.find('/', slash + 1) != std::string_view::npos) return {0, NumberWhy::NotNumber};
  return readFraction(t, slash);
}

std::string shown(std::string_view utf8) {
  constexpr long kMostChars = 16;
  std::string out;
  long n = 0;
  for (std::size_t i = 0; i < utf8.size(); ++n) {
    // Asked at the start of a 17th character, so a text of exactly 16 gets no ellipsis. A control
    // written as U+0009 counts as one character.
    if (n == kMostChars) return out + "…";
    const std::size_t from = i;
    const long cp = decodeUtf8(utf8, i);
    if (cp < 0) {
      out += "?";
      i = from + 1;
    } else if (isControl(cp) || isFormat(cp)) {
      out += codeName(cp);
    } else {
      out.append(utf8.substr(from, i - from));
    }
  }
  return out;
}

Places filePlaces() { return {}; }

std::string Places::point(std::size_t i, std::size_t k) const {
  // The form's lines are looked up, because blank lines make a point's line differ from its place
  // in the list; that place is counted from 1 for the reader.
  if (lineOf) return "の点の " + std::to_string((*lineOf)[i][k]) + " 行目";
  return "の " + std::to_string(k + 1) + " 番目の点";
}

std::string titleLabel(Voice v) { return v == Voice::File ? "題（\"title\"）" : "題"; }
std::string roadLabel(Voice v) { return v == Voice::File ? "道のり（\"road\"）" : "道のり"; }
std::string minutesLabel(Voice v) { return v == Voice::File ? "時間（\"minutes\"）" : "時間"; }

std::string who(std::size_t i, std::string_view name) {
  return std::to_string(i + 1) + " 人目" + (name.empty() ? std::string() : "（" + std::string(name) + "）");
}

namespace {

// What is wrong with a text that is shown as it is: "" when nothing. A
// long one is quoted when `quote` (a name; a title would make the message
// as long).
// With `lines`, the text may break its lines.
std::string textProblem(const std::string& label, std::string_view s, std::size_t most, bool quote, bool lines = false) {
  // Goes first: -1 means the scans below would meet ill-formed bytes, which they do not expect.
  // The limit counts code points, not bytes.
  const long chars = countChars(s);
  if (chars < 0) return label + "が UTF-8 ではありません";
  if (hasControl(s, lines))
    return label + (lines ? "に改行のほかの制御文字（タブなど）があります" : "に制御文字（改行やタブなど）があります");
  if (const long cp = firstFormat(s); cp >= 0) return label + "に見えない文字があります（" + codeName(cp) + "）";
  if (chars > 0 && onlySpaces(s, lines)) return label + "が空白だけです";
  if (chars > static_cast<long>(most))
    return label + (quote ? "「" + shown(s) + "」" : "") + "が長すぎます（" + std::to_string(most) + " 文字まで、今は " +
           std::to_string(chars) + " 文字）";
  return "";
}

// The 1000 is written out in the message, so a change of kMaxDenominator has to be made here too.
std::string tooFine(const std::string& what) { return what + "が細かすぎます（分数にすると分母が 1000 を超えます）"; }

std::string quoted(std::string_view text) { return text.empty() ? "" : "（「" + shown(text) + "」）"; }

}  // namespace

std::string titleProblem(std::string_view title, Voice v) { return textProblem(titleLabel(v), title, kMaxTitleChars, false); }

std::string extraLabel(Extra e, Voice v) {
  const bool file = v == Voice::File;
  switch (e) {
    case Extra::Text: return file ? "問題文（\"text\"）" : "問題文";
    case Extra::Top: return file ? "上の場所（\"places\" の \"top\"）" : "上の場所";
    case Extra::Bottom: return file ? "下の場所（\"places\" の \"bottom\"）" : "下の場所";
    case Extra::Clock: return file ? "時計の見出し（\"clock\"）" : "時計の見出し";
  }
  return "";
}

std::string extraProblem(Extra e, std::string_view s, Voice v) {
  const std::string label = extraLabel(e, v);
  if (s.empty()) return label + "が空です";
  switch (e) {
    case Extra::Text: return textProblem(label, s, kMaxTextChars, false, true);
    case Extra::Top:
    case Extra::Bottom: return textProblem(label, s, kMaxPlaceChars, true);
    case Extra::Clock: return textProblem(label, s, kMaxClockChars, false);
  }
  return "";
}

std::string extrasProblem(const Problem& p, Voice v) {
  // Goes top, bottom, clock, statement, and the first complaint wins. Unset fields are skipped, as
  // extraProblem would call them empty. When the ends turn out equal, the blame falls on the top
  // if it is set and otherwise on the bottom, so the message names a field someone filled in.
  const std::pair<Extra, const std::string*> all[] = {
      {Extra::Top, &p.top}, {Extra::Bottom, &p.bottom}, {Extra::Clock, &p.clock}, {Extra::Text, &p.text}};
  for (const auto& [e, s] : all)
    if (!s->empty())
      if (std::string why = extraProblem(e, *s, v); !why.empty()) return why;
  // The two ends told apart, an end left unnamed by its usual name.
  if (topPlace(p) == bottomPlace(p))
    return extraLabel(p.top.empty() ? Extra::Bottom : Extra::Top, v) + "が" + (p.top.empty() ? "上" : "下") +
           "の場所と同じ「" + topPlace(p) + "」です";
  return "";
}

std::string nameProblem(std::size_t i, std::string_view name, Voice v) {
  const std::string label = std::to_string(i + 1) + " 人目の名前";
  if (name.empty()) return v == Voice::File ? label + "が空です" : label + "を書いてください";
  return textProblem(label, name, kMaxNameChars, true);
}

std::string headNumberProblem(const std::string& label, bool isRoad, const NumberRead& n, std::string_view text) {
  // TooBig and TooSmall come from the reader's own wide bound, which would mean nothing to a
  // teacher; the answer gives the problem's limits instead.
  switch (n.why) {
    case NumberWhy::None: return "";
    case NumberWhy::NotNumber: return label + "が数ではありません" + quoted(text);
    case NumberWhy::ZeroDenominator: return label + "の分数の分母が 0 です";
    case NumberWhy::TooFine: return tooFine(label);
    case NumberWhy::TooBig:
      return isRoad ? label + "は " + std::to_string(kMaxRoad) + " m までにしてください"
                    : label + "は " + std::to_string(kMaxMinutes) + " 分までにしてください";
    case NumberWhy::TooSmall: return label + "は 0 より大きくしてください";
  }
  return "";
}

std::string pointNumberProblem(const std::string& at, bool isMinute, const NumberRead& n, std::string_view text,
                               Rational span, Rational road) {
  const std::string what = isMinute ? "時間" : "道のり";
  // No value came out of these readings, but the direction is enough: TooSmall lies far below 0,
  // so "before minute 0" or "off the road" is right.
  switch (n.why) {
    case NumberWhy::None: return "";
    case NumberWhy::NotNumber: return at + what + "が数ではありません" + quoted(text);
    case NumberWhy::ZeroDenominator: return at + what + "の分数の分母が 0 です";
    case NumberWhy::TooFine: return tooFine(at + what);
    case NumberWhy::TooBig:
      return isMinute ? at + "時間が " + fractionText(span) + " 分を過ぎています"
                      : at + "道の外です（0〜" + fractionText(road) + " m）";
    case NumberWhy::TooSmall: return isMinute ? at + "時間が 0 分より前です" : at + "道の外です（0〜" + fractionText(road) + " m）";
  }
  return "";
}

std::string headProblem(const Problem& p, Voice v) {
  const std::string road = roadLabel(v), minutes = minutesLabel(v);
  // readNumberText holds to this already; the test matters for a Problem built another way and
  // given to checkProblem.
  if (p.road.den() > kMaxDenominator) return tooFine(road);
  if (p.road <= 0) return road + "は 0 より大きくしてください";
  if (p.road > kMaxRoad) return road + "は " + std::to_string(kMaxRoad) + " m までにしてください";
  if (p.minutes.den() > kMaxDenominator) return tooFine(minutes);
  // The road may be a fraction, the span may not.
  if (!p.minutes.isWhole()) return minutes + "は整数の分にしてください（今は " + fractionText(p.minutes) + "）";
  if (p.minutes <= 0) return minutes + "は 0 より大きくしてください";
  if (p.minutes > kMaxMinutes) return minutes + "は " + std::to_string(kMaxMinutes) + " 分までにしてください";
  return "";
}

std::string travellerProblem(const Problem& p, std::size_t i, const Places& places) {
  // Expects a head that passed headProblem, since the points are compared with p.minutes and
  // p.road.
  const Traveller& t = p.travellers[i];
  if (std::string e = nameProblem(i, t.name, places.voice); !e.empty()) return e;
  const std::string named = who(i, t.name);
  if (t.points.empty())
    return places.voice == Voice::File ? named + "に点が 1 つもありません" : named + "の点を書いてください（1 行に「分, m」）";
  if (t.points.size() > kMaxPoints)
    return named + "の点が多すぎます（" + std::to_string(kMaxPoints) + " 個まで、今は " + std::to_string(t.points.size()) +
           " 個）";
  const std::string span = fractionText(p.minutes), road = fractionText(p.road);
  for (std::size_t k = 0; k < t.points.size(); ++k) {
    const TimePoint& pt = t.points[k];
    const std::string at = named + places.point(i, k) + "：";
    if (pt.minute.den() > kMaxDenominator) return tooFine(at + "時間");
    if (pt.metres.den() > kMaxDenominator) return tooFine(at + "道のり");
    if (pt.minute < 0) return at + "時間が 0 分より前です";
    if (pt.minute > p.minutes) return at + "時間が " + span + " 分を過ぎています";
    // Minutes must strictly rise, with one message for going back and another for standing still
    // in time. Metres may repeat, which is how a stop is written.
    if (k > 0 && pt.minute < t.points[k - 1].minute) return at + "時間が前の点より前です";
    if (k > 0 && pt.minute == t.points[k - 1].minute) return at + "時間が前の点と同じです";
    if (pt.metres < 0 || pt.metres > p.road) return at + "道の外です（0〜" + road + " m）";
  }
  return "";
}

std::string problemProblem(const Problem& p, const Places& places) {
  // Follows the order in which readFrom checks; the head comes before the travellers because their
  // checks build on it.
  if (std::string e = titleProblem(p.title, places.voice); !e.empty()) return e;
  if (std::string e = headProblem(p, places.voice); !e.empty()) return e;
  if (std::string e = extrasProblem(p, places.voice); !e.empty()) return e;
  for (std::size_t i = 0; i < p.travellers.size(); ++i)
    if (std::string e = travellerProblem(p, i, places); !e.empty()) return e;
  return "";
}

}  // namespace check

std::optional<Rational> readNumberText(std::string_view text) {
  // Drops the reason for callers that have one message for every failure, such as the form's
  // shortcuts.
  const NumberRead n = check::readNumberText(text);
  if (n.why != NumberWhy::None) return std::nullopt;
  return n.value;
}

std::string fractionText(Rational r) {
  return r.isWhole() ? std::to_string(r.num()) : std::to_string(r.num()) + "/" + std::to_string(r.den());
}

// JSON has no fractions, so 190/3 is written as the string "190/3", and readNumber takes it back.
std::string numberJson(Rational r) { return r.isWhole() ? fractionText(r) : json::string(fractionText(r)); }

std::string checkProblem(const Problem& p) { return check::problemProblem(p, check::filePlaces()); }

std::string oversizedMessage(std::uint64_t bytes) {
  return "ファイルが大きすぎます（" + std::to_string(kMaxProblemBytes) + " バイトまで、このファイルは " +
         std::to_string(bytes) + " バイトです）";
}

std::string oversizedLinkMessage(bool heldByPage) {
  return std::string(heldByPage ? "このページに入っている問題" : "リンクの問題") + "が大きすぎます（" +
         std::to_string(kMaxProblemBytes) + " バイトまで）";
}

ProblemOrError readProblem(std::string_view utf8) { return readFrom(utf8, Source::File); }

std::string writeProblemLink(const Problem& p) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const std::string bytes = writeProblem(p);
  std::string out;
  out.reserve(bytes.size() / 3 * 4 + 4);
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : bytes) {
    // Old bits run off the top of the 32; just the lowest `held` ones matter, at most 12 after a
    // byte is added.
    bits = (bits << 8) | static_cast<unsigned char>(c);
    held += 8;
    while (held >= 6) {
      held -= 6;
      out += kDigits[(bits >> held) & 63];
    }
  }
  // Two or four bits may be left, filled up with zeros on the right and written without padding.
  // The single byte "{" (0x7B) gives 30 and then 48, which is "ew".
  if (held > 0) out += kDigits[(bits << (6 - held)) & 63];
  return out;
}

ProblemOrError readProblemLink(std::string_view text, bool heldByPage) {
  const Source source = heldByPage ? Source::Page : Source::Link;
  const auto error = [](std::string why) { return ProblemOrError{std::nullopt, std::move(why)}; };
  const std::string broken = heldByPage ? "このページに入っている問題が正しくありません。配られたファイルをもう一度保存してください"
                                        : "リンクが途中で切れています。もう一度コピーしてください";
  // base64url, or plain base64 as some mail programs turn it; padding and
  // line breaks pass.
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3 + 3);
  unsigned long bits = 0;
  int held = 0;
  std::size_t sextets = 0;
  bool padded = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '-' || c == '+') v = 62;
    else if (c == '_' || c == '/') v = 63;
    else if (c == '=') {
      padded = true;
      continue;
    } else if (c == '\n' || c == '\r' || c == ' ') {
      continue;
    } else {
      // For a page the character is not named, since the reader did not paste the text.
      if (heldByPage) return error(broken);
      std::size_t k = i;
      const long cp = decodeUtf8(text, k);
      const std::string ch = cp < 0 ? "?" : check::shown(text.substr(i, k - i));
      return error("リンクに使えない文字「" + ch + "」が入っています。リンクをもう一度コピーしてください");
    }
    // Padding may stand at the end alone; a digit after it means the text is not one whole link.
    if (padded) return error(heldByPage ? broken : "リンクが正しくありません。もう一度コピーしてください");
    bits = (bits << 6) | static_cast<unsigned long>(v);
    held += 6;
    ++sextets;
    if (held >= 8) {
      held -= 8;
      bytes += static_cast<char>((bits >> held) & 0xFF);
    }
    // Inside the loop, so an overlong link stops right after the limit instead of being decoded to
    // its end.
    if (bytes.size() > kMaxProblemBytes) return error(oversizedLinkMessage(heldByPage));
  }
  // One digit beyond a group of four carries 6 bits, too few for a byte, so the text must have
  // lost its end. Other leftover bits are ignored.
  if (sextets == 0 || sextets % 4 == 1) return error(broken);
  return readFrom(bytes, source);
}

std::string writeProblem(const Problem& p) {
  // As a teacher would lay it out: a traveller a line.
  json::Writer w(json::Writer::Spacing::Spaced);
  w.open('{').key("title").string(p.title);
  w.key("road").raw(numberJson(p.road)).key("minutes").raw(numberJson(p.minutes));
  w.lineBreak(1).key("travellers").open('[');
  for (const Traveller& t : p.travellers) {
    w.lineBreak(3).open('{').key("name").string(t.name).key("points").open('[');
    // A point at minute 10 and 190/3 metres becomes [10, "190/3"].
    for (const TimePoint& at : t.points) w.open('[').raw(numberJson(at.minute)).raw(numberJson(at.metres)).close();
    // Closes the points, then the traveller; the list of travellers is closed after the loop and
    // the document in the last line.
    w.close().close();
  }
  w.close();
  // The optional fields, each only when it is set.
  if (!p.top.empty() || !p.bottom.empty()) {
    w.lineBreak(1).key("places").open('{');
    if (!p.top.empty()) w.key("top").string(p.top);
    if (!p.bottom.empty()) w.key("bottom").string(p.bottom);
    w.close();
  }
  // An empty field would be refused on reading, so it has to be left out, not written as "".
  if (!p.clock.empty()) w.lineBreak(1).key("clock").string(p.clock);
  if (!p.text.empty()) w.lineBreak(1).key("text").string(p.text);
  return w.close().take() + "\n";
}

std::string readJson(std::string_view utf8, json::Value& out) {
  // Cleared first, so nothing of an earlier value remains; after a failure it may hold the part
  // read so far.
  out = {};
  Parser parser(utf8);
  return parser.parse(out) ? "" : syntaxMessage(parser, Source::File);
}

}  // namespace ichi
