/*
 * Turns predicted lines into link text and turns pasted text back into lines, refusing anything it
 * cannot take exactly. Both directions share problemKey, which ties a link to one problem, so the
 * writers and the reader must keep the same separators, number forms and key. A pasted line goes
 * from readClass to readPastedLink, which finds the prediction among the "&" parts, and then to
 * read, which splits it at ".", "-" and "_" in turn. Refusals travel back as text in the result,
 * and readClass collects them by line number. The accepted lines feed the crossing counts, which
 * summary prints, and the polylines that overlay builds.
 */
#include "core/predictionlink.h"

#include <cstdint>

#include "core/predictioncompare.h"
#include "core/problemfile.h"

namespace ichi::predict {
namespace {

constexpr std::string_view kVersion = "1";
// Nine digits keep a value below 10^9, so the sum in whole cannot overflow 64 bits.
constexpr std::size_t kMaxDigits = 9;

// ---- reading ----------------------------------------------------------------

std::vector<std::string_view> split(std::string_view s, char by) {
  // n separators give n + 1 parts, empty ones included, and an empty text gives one empty part. So
  // the first element exists for every caller, and "a..b" shows up as an empty field instead of
  // being merged away.
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t at = s.find(by);
    out.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return out;
    s.remove_prefix(at + 1);
  }
}

// A whole number as the writer writes it: digits, no leading zero.
std::optional<std::int64_t> whole(std::string_view t) {
  if (t.empty() || t.size() > kMaxDigits || (t.size() > 1 && t[0] == '0')) return std::nullopt;
  std::int64_t v = 0;
  for (const char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Metres: a whole number, or a fraction in lowest terms.
std::optional<Rational> metresNumber(std::string_view t) {
  const std::size_t slash = t.find('/');
  if (slash == std::string_view::npos) {
    const auto w = whole(t);
    if (!w) return std::nullopt;
    return Rational(*w);
  }
  // A denominator of 0 or 1 is refused before the Rational is built: no division by zero, and
  // "5/1" cannot stand in for "5".
  const auto p = whole(t.substr(0, slash)), q = whole(t.substr(slash + 1));
  if (!p || !q || *q < 2) return std::nullopt;
  const Rational r(*p, *q);
  // Reducing changes the denominator of a fraction not in lowest terms: "6/4" becomes 3/2, and 2
  // is not 4, so it is refused. Each place thus has one spelling.
  if (r.den() != *q) return std::nullopt;
  return r;
}

bool allowed(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '.' || c == '_' || c == '-' || c == '/'; }

// Characters (code points) before byte i.
std::size_t charsBefore(std::string_view s, std::size_t i) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a three-byte kana
  // counts as one character and the position in the message matches what the reader sees.
  std::size_t n = 0;
  for (std::size_t k = 0; k < i; ++k)
    if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) ++n;
  return n;
}

std::string ordinal(std::size_t i) { return std::to_string(i + 1); }

// otherProblem singles out the one refusal that readPastedLink can word better, since only it has
// the link's "problem=" part.
struct Read {
  LinesOrError result;
  bool otherProblem = false;
};

Read error(std::string why) {
  Read r;
  r.result.error = std::move(why);
  return r;
}

Read read(const Problem& p, std::string_view text) {
  // The length comes first, so the scans and splits below work on a bounded text.
  if (text.size() > kMaxLinkChars)
    return error("予想のリンクが長すぎます（" + std::to_string(kMaxLinkChars) + " 文字まで）");
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!allowed(text[i]))
      return error("予想のリンクの " + std::to_string(charsBefore(text, i) + 1) + " 文字目に使えない文字があります");
  const std::string broken = "予想のリンクが正しくありません。もう一度コピーしてください";
  const std::vector<std::string_view> fields = split(text, '.');
  // A well-formed number that is another version gets its own message; anything else in this place
  // is reported as a damaged link.
  if (fields[0] != kVersion) {
    if (whole(fields[0])) return error("この予想のリンクの版（" + std::string(fields[0]) + "）は、このページでは読めません");
    return error(broken);
  }
  if (fields.size() < 2 || fields[1].size() != 8 || fields[1].find_first_not_of("0123456789abcdef") != std::string_view::npos)
    return error(broken);
  Read r;
  // The key is compared before any point is read, because the span, road and snap checks below
  // mean something only for the problem the link was made for.
  if (fields[1] != problemKey(p)) {
    r.result.error = "ほかの問題の予想です";
    r.otherProblem = true;
    return r;
  }
  const std::size_t count = fields.size() - 2;
  if (count == 0) return error("予想の線がありません");
  if (count > kMaxLines) return error("予想の線が多すぎます（" + std::to_string(kMaxLines) + " 本まで）");
  const Scale s(p);
  const std::string span = fractionText(p.minutes), road = fractionText(p.road);
  std::vector<Line> lines;
  for (std::size_t l = 0; l < count; ++l) {
    const std::vector<std::string_view> points = split(fields[l + 2], '-');
    const std::string which = ordinal(l) + " 本目の線";
    if (points.size() < 2) return error(which + "：点が足りません（2 つから）");
    if (points.size() > kMaxLinePoints)
      return error(which + "：点が多すぎます（" + std::to_string(kMaxLinePoints) + " 個まで）");
    Line line;
    for (std::size_t k = 0; k < points.size(); ++k) {
      const std::string at = which + "の " + ordinal(k) + " 番目の点：";
      const std::vector<std::string_view> parts = split(points[k], '_');
      // Both halves are parsed only when there are exactly two, so "10" and "1_2_3" fall to the
      // same message without parts[1] being touched.
      const auto minute = parts.size() == 2 ? whole(parts[0]) : std::nullopt;
      const auto metres = parts.size() == 2 ? metresNumber(parts[1]) : std::nullopt;
      if (!minute || !metres) return error(at + "読めません");
      const Rational m(*minute);
      if (m > p.minutes) return error(at + "時間が " + span + " 分を過ぎています");
      // Minutes must strictly increase along a line. Going back and standing still are refused
      // separately so that each gets its own message.
      if (!line.empty() && m < line.back().minute) return error(at + "時間が前の点より前です");
      if (!line.empty() && m == line.back().minute) return error(at + "時間が前の点と同じです");
      if (*metres > p.road) return error(at + "道の外です（0〜" + road + " m）");
      if (!onSnap(s, *metres))
        return error(at + "道のりが " + std::to_string(s.metreSnap()) + " m ごとの目もりにありません");
      line.push_back({m, *metres});
    }
    lines.push_back(std::move(line));
  }
  // Lines are handed over only after every point has passed; one bad point refuses the whole
  // prediction.
  r.result.lines = std::move(lines);
  return r;
}

// The title of the problem a link of another problem belongs to, when the
// link carries that problem ("problem="): a key alone names none.
std::string otherTitle(std::string_view problem64) {
  if (problem64.empty()) return "";
  // The reader takes no title that hides or turns round a line.
  const ProblemOrError other = readProblemLink(problem64);
  return other.problem ? other.problem->title : "";
}

// The full-width space U+3000 takes three bytes in UTF-8, hence the step of 3. A carriage return
// counts as blank too, since readClass splits at "\n" alone.
bool blank(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r') {
      ++i;
    } else if (s.substr(i, 3) == "\u3000") {
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

std::string_view trimmed(std::string_view s) {
  for (;;) {
    if (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    else if (s.substr(0, 3) == "\u3000") s.remove_prefix(3);
    else break;
  }
  for (;;) {
    if (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    else if (s.size() >= 3 && s.substr(s.size() - 3) == "\u3000") s.remove_suffix(3);
    else break;
  }
  return s;
}

// Only 1 to 20 letters a-z pass, so a key that readPastedLink quotes in a message stays short and
// plain.
bool plainKey(std::string_view k) {
  if (k.empty() || k.size() > 20) return false;
  for (const char c : k)
    if (c < 'a' || c > 'z') return false;
  return true;
}

}  // namespace

std::string problemKey(const Problem& p) {
  // The unsigned product wraps modulo 2^32, which the hash relies on. Any change in what
  // writeProblem writes changes the key, and links made before it are then refused as another
  // problem's.
  std::uint32_t h = 2166136261u;
  for (const char c : writeProblem(p)) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  static const char hex[] = "0123456789abcdef";
  std::string out(8, '0');
  // Digits are filled from the right, lowest four bits first, so leading zeros stay and the length
  // is the 8 that read demands.
  for (int i = 7; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = hex[h & 15];
  return out;
}

std::string writeLink(const Problem& p, std::span<const Line> lines) {
  std::string out = std::string(kVersion) + "." + problemKey(p);
  for (const Line& line : lines) {
    // A line with fewer than two points would make read refuse the whole link. If no line is left,
    // the text is just version and key, which read also refuses.
    if (line.size() < 2) continue;
    out += '.';
    for (std::size_t k = 0; k < line.size(); ++k) {
      if (k > 0) out += '-';
      out += fractionText(line[k].minute) + "_" + fractionText(line[k].metres);
    }
  }
  return out;
}

std::string linkFragment(const Problem& p, std::span<const Line> lines) {
  return "#problem=" + writeProblemLink(p) + "&predict=" + writeLink(p, lines);
}

LinesOrError readLink(const Problem& p, std::string_view text) { return read(p, text).result; }

LinesOrError readPastedLink(const Problem& p, std::string_view line) {
  const auto fail = [](std::string why) { return LinesOrError{std::nullopt, std::move(why)}; };
  if (line.size() > kMaxPastedLineBytes)
    return fail("リンクが長すぎます（" + std::to_string(kMaxPastedLineBytes) + " バイトまで）");
  line = trimmed(line);
  // Without a "#" the whole line is taken as the fragment, which is how "predict=…" alone gets
  // through.
  const std::size_t hash = line.find('#');
  const std::string_view fragment = hash == std::string_view::npos ? line : line.substr(hash + 1);
  const std::string notLink = "予想のリンクではありません";
  // An optional tells a missing item from one that is present but empty, so a repeat is caught
  // even after "problem=" with nothing behind it.
  std::optional<std::string_view> predict, problem;
  for (const std::string_view part : split(fragment, '&')) {
    const std::size_t eq = part.find('=');
    const std::string_view key = part.substr(0, eq);
    if (eq == std::string_view::npos || !plainKey(key)) return fail(notLink);
    std::optional<std::string_view>* into = key == "predict" ? &predict : key == "problem" ? &problem : nullptr;
    if (!into) return fail("リンクに知らない項目「" + std::string(key) + "」があります");
    if (*into) return fail("リンクに「" + std::string(key) + "=」が 2 つあります");
    *into = part.substr(eq + 1);
  }
  if (!predict) return fail(notLink + "（「predict=」がありません）");
  Read r = read(p, *predict);
  if (r.otherProblem) {
    // An empty title, from a missing or unreadable "problem=", leaves the general message from
    // read in place.
    const std::string title = otherTitle(problem.value_or(""));
    if (!title.empty()) r.result.error = "ほかの問題「" + title + "」の予想です";
  }
  return r.result;
}

ClassPredictions readClass(const Problem& p, std::string_view pasted) {
  ClassPredictions c;
  const Scale s(p);
  c.bandMinutes = fineMinuteStep(s);
  const Rational width(c.bandMinutes);
  // With 80 minutes and a width of 5, last is 16, giving 17 bands: the first is 0 to 2.5, the last
  // 77.5 to 80. With a span of 83, last is still 16 and that band stretches to 83.
  const std::int64_t last = (p.minutes / width).floor();
  for (std::int64_t k = 0; k <= last; ++k) {
    const Rational centre = width * k;
    const Rational from = k == 0 ? Rational(0) : centre - width / 2;
    const Rational to = k == last ? p.minutes : centre + width / 2;
    c.bands.push_back({from, to, centre, fractionText(centre) + " 分ごろ", 0});
  }
  // The bands are already built here, so a refused paste still returns the full table with zero
  // counts.
  if (pasted.size() > kMaxClassBytes) {
    c.messages.push_back("貼りつけた文字が多すぎます（" + std::to_string(kMaxClassBytes) + " バイトまで）");
    return c;
  }
  // links counts the lines that are not blank, refused ones included, while number counts every
  // line so that messages match the pasted text.
  std::size_t links = 0;
  int number = 0;
  for (const std::string_view line : split(pasted, '\n')) {
    ++number;
    if (blank(line)) continue;
    if (++links > kMaxClassLinks) {
      c.messages.push_back(std::to_string(number) + " 行目から先は読みませんでした（" + std::to_string(kMaxClassLinks) +
                           " 本まで）");
      break;
    }
    LinesOrError r = readPastedLink(p, line);
    if (!r.lines) {
      c.messages.push_back(std::to_string(number) + " 行目：" + r.error);
      continue;
    }
    // The crossings are worked out before the lines are moved into pupils below; after the move
    // r.lines no longer holds them.
    const std::vector<answers::Crossing> where = crossings(*r.lines);
    if (where.empty()) ++c.withoutCrossing;
    for (const answers::Crossing& x : where) {
      // Adding a half before the floor picks the nearest centre, with ties going up: at width 5,
      // minute 27.5 gives 6 (centre 30) and 32.5 gives 7. The min keeps the end of an uneven span
      // in the last band: 83 gives 17, cut to 16.
      const std::int64_t k = std::min(last, (x.minute / width + Rational(1, 2)).floor());
      ++c.bands[static_cast<std::size_t>(k)].count;
    }
    c.pupils.push_back({number, std::move(*r.lines)});
  }
  return c;
}

std::vector<std::string> summary(const ClassPredictions& c) {
  std::vector<std::string> out;
  out.push_back(std::to_string(c.pupils.size()) + " 人の予想を重ねました");
  bool any = false;
  for (const ClassPredictions::Band& b : c.bands) {
    if (b.count == 0) continue;
    // The heading is held back until the first band with a count, so it does not appear over an
    // empty table.
    if (!any) out.push_back("線が交わるところ（人数）");
    any = true;
    out.push_back(b.label + "　" + std::to_string(b.count));
  }
  if (c.withoutCrossing > 0) out.push_back("交わらない予想　" + std::to_string(c.withoutCrossing));
  out.insert(out.end(), c.messages.begin(), c.messages.end());
  return out;
}

// The result is flat: lines follow in pupil order, but which pupil drew one is not kept.
std::vector<std::vector<Point>> overlay(const Scale& s, const ClassPredictions& c) {
  std::vector<std::vector<Point>> out;
  for (const ClassPredictions::Pupil& pupil : c.pupils)
    for (const Line& line : pupil.lines) {
      std::vector<Point> points;
      for (const Spot& spot : line) points.push_back(s.at(spot.minute, spot.metres));
      out.push_back(std::move(points));
    }
  return out;
}

}  // namespace ichi::predict
