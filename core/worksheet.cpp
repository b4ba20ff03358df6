#include "core/worksheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "core/answers.h"
#include "core/plans.h"
#include "core/problemfile.h"
#include "core/statement.h"

namespace ichi::sheet {
namespace {

constexpr double kMmPerPoint = 25.4 / 72;

// ---- text ---------------------------------------------------------------------

// The code point at s[i], advancing i past it (a broken byte counts as one).
unsigned long decodeAt(std::string_view s, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  n = std::min(n, s.size() - i);
  unsigned long cp = n == 1 ? c : c & (0x3F >> (n - 1));
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return cp;
}

// In ems, at least what a proportional Japanese face gives the character.
double ems(unsigned long cp) {
  if (cp == ' ') return 0.4;
  if (cp >= 0x80) return 1.0;
  if (cp == 'm' || cp == 'w' || cp == 'M' || cp == 'W' || cp == '@' || cp == '%') return 0.95;
  if (cp >= 'A' && cp <= 'Z') return 0.75;
  return 0.62;
}

bool isAsciiWord(unsigned long cp) { return cp > ' ' && cp < 0x7F; }
// Never at the start of a line: closing marks and small kana's companions.
bool closes(unsigned long cp) {
  return cp == 0x3001 || cp == 0x3002 || cp == 0xFF09 || cp == 0x300D || cp == 0x300F || cp == 0xFF0C ||
         cp == 0xFF1A || cp == 0x30FC || cp == ')' || cp == ',' || cp == '.' || cp == 0x3009;
}
// Never at the end of a line.
bool opens(unsigned long cp) { return cp == 0xFF08 || cp == 0x300C || cp == 0x300E || cp == '(' || cp == 0x3008; }

}  // namespace

double textWidth(std::string_view text, double points) {
  double e = 0;
  for (std::size_t i = 0; i < text.size();) e += ems(decodeAt(text, i));
  return e * points * kMmPerPoint;
}

std::vector<std::string> wrap(std::string_view text, double points, double width) {
  // Pieces that stay together: a run of Latin letters and digits (with the
  // marks that follow or precede it), or one other character with them.
  struct Piece {
    std::string text;
    bool blank;
  };
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t from = i;
    const unsigned long cp = decodeAt(text, i);
    if (cp == ' ') {
      pieces.push_back({" ", true});
      continue;
    }
    const std::string ch(text.substr(from, i - from));
    const bool word = isAsciiWord(cp) && !opens(cp) && !closes(cp);
    if (!pieces.empty() && !pieces.back().blank) {
      Piece& last = pieces.back();
      std::size_t k = 0;
      unsigned long lastCp = 0;
      while (k < last.text.size()) lastCp = decodeAt(last.text, k);
      const bool lastWord = isAsciiWord(lastCp) && !opens(lastCp) && !closes(lastCp);
      // 「分速」「時速」 are one word.
      const bool speedWord = cp == 0x901F && (lastCp == 0x5206 || lastCp == 0x6642 || lastCp == 0x79D2);
      if (closes(cp) || opens(lastCp) || (word && lastWord) || speedWord) {
        last.text += ch;
        continue;
      }
    }
    pieces.push_back({ch, false});
  }
  // A blank inside a formula or between a number and its unit does not
  // break: 「y = 200x − 12000」, 「3000 m」, 「分速 60 m」 stay on one line.
  const auto first = [](const std::string& t) {
    std::size_t i = 0;
    return decodeAt(t, i);
  };
  const auto last = [](const std::string& t) {
    std::size_t i = 0;
    unsigned long cp = 0;
    while (i < t.size()) cp = decodeAt(t, i);
    return cp;
  };
  const auto op = [](unsigned long cp) {
    return cp == '=' || cp == '+' || cp == 0x2212 || cp == 0x2266 || cp == 0x2267 || cp == '<' || cp == '>';
  };
  std::vector<Piece> joined;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (pieces[k].blank && !joined.empty() && !joined.back().blank && k + 1 < pieces.size() && !pieces[k + 1].blank) {
      const unsigned long before = last(joined.back().text), after = first(pieces[k + 1].text);
      if (op(before) || op(after) || pieces[k + 1].text == "m" || after == 0x5206 /* 分 */ || after == 0x56DE /* 回 */ ||
          before == 0x901F /* 速 */) {
        joined.back().text += " " + pieces[k + 1].text;
        ++k;
        continue;
      }
    }
    joined.push_back(pieces[k]);
  }
  // A formula's pieces joined above may join on further: 「y = 200x」 then 「− 12000」.
  pieces.clear();
  for (Piece& piece : joined) {
    if (!pieces.empty() && !piece.blank && !pieces.back().blank && (op(first(piece.text)) || op(last(pieces.back().text)))) {
      pieces.back().text += piece.text;
      continue;
    }
    pieces.push_back(std::move(piece));
  }

  std::vector<std::string> lines;
  std::string line;
  double used = 0;
  for (const Piece& piece : pieces) {
    const double w = textWidth(piece.text, points);
    if (piece.blank) {
      if (!line.empty() && used + w <= width) {
        line += piece.text;
        used += w;
      }
      continue;
    }
    if (!line.empty() && used + w > width) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
      line.clear();
      used = 0;
    }
    // A piece wider than the line on its own is cut by characters.
    if (w > width) {
      for (std::size_t i = 0; i < piece.text.size();) {
        const std::size_t from = i;
        decodeAt(piece.text, i);
        const std::string ch = piece.text.substr(from, i - from);
        const double cw = textWidth(ch, points);
        if (!line.empty() && used + cw > width) {
          // A closing mark takes the character before it to the next line.
          // A closing mark takes characters before it to the next line,
          // until that line starts with one that may start a line.
          std::string carried;
          std::size_t c = 0;
          if (closes(decodeAt(ch, c))) {
            std::vector<std::size_t> starts;
            for (std::size_t at = 0; at < line.size(); decodeAt(line, at)) starts.push_back(at);
            std::size_t keep = starts.size();
            while (keep > 1) {
              --keep;
              std::size_t q = starts[keep];
              if (!closes(decodeAt(line, q))) break;
            }
            if (keep > 0 && keep < starts.size()) {
              carried = line.substr(starts[keep]);
              line.erase(starts[keep]);
            }
          }
          lines.push_back(line);
          line = carried;
          used = textWidth(line, points);
        }
        line += ch;
        used += cw;
      }
      continue;
    }
    line += piece.text;
    used += w;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

// ---- questions ------------------------------------------------------------------

namespace {

// The minutes of a traveller's line the worksheet asks about: from the
// minute it sets off to its last point, exact (a run draws whole minutes);
// one that never moves stands there for the whole span.
answers::Minutes journey(const Problem& p, int who) {
  const std::vector<TimePoint>& pts = p.travellers[static_cast<std::size_t>(who)].points;
  answers::Minutes m;
  for (std::size_t k = 0; k + 1 < pts.size(); ++k)
    if (pts[k + 1].metres != pts[k].metres) {
      m.add(pts[k].minute, pts.back().minute);
      return m;
    }
  m.add(0, p.minutes);
  return m;
}

std::string speedText(Rational v) { return "分速 " + answers::valueText(v < 0 ? -v : v, "m"); }

// The slope of a line just around minute x: of the piece that holds x,
// the later one where two meet there.
std::optional<Rational> slopeAt(const answers::Line& l, Rational x) {
  std::optional<Rational> out;
  for (const answers::Piece& q : l.pieces)
    if (q.x0 <= x && x <= q.x1 && q.x1 != q.x0) out = (q.y1 - q.y0) / (q.x1 - q.x0);
  return out;
}

}  // namespace

std::string variablesSentence(const Problem& p) {
  return clockCaption(p) + "を x 分、" + bottomPlace(p) + "からの道のりを y m とします。";
}

std::string axesCaption(const Problem& p) {
  return "横軸：" + clockCaption(p) + "（分）　縦軸：" + bottomPlace(p) + "からの道のり（m）";
}

std::vector<Question> questions(const Problem& p) {
  std::vector<Question> out;
  // The answers as the answers switch works them out, on the lines the runs
  // draw, cut to each traveller's journey (or a pair's two).
  const plan::Plans plans(p);
  const answers::Answers all = answers::ofRuns(plans);
  const auto shown = [&](std::initializer_list<int> who) {
    std::array<answers::Minutes, 3> drawn;
    for (int i : who) drawn[static_cast<std::size_t>(i)] = journey(p, i);
    return answers::cut(all, drawn);
  };
  std::array<std::vector<answers::Equation>, 3> equations;
  for (int i = 0; i < 3; ++i) equations[static_cast<std::size_t>(i)] = shown({i}).equations;
  const auto name = [&](int i) { return p.travellers[static_cast<std::size_t>(i)].name; };

  for (int i = 0; i < 3; ++i) {
    std::vector<answers::Equation> moving;
    for (const answers::Equation& e : equations[static_cast<std::size_t>(i)])
      if (e.slope != 0) moving.push_back(e);
    if (moving.empty()) continue;
    bool oneSpeed = true;
    for (const answers::Equation& e : moving)
      if (e.slope != moving.front().slope && e.slope != -moving.front().slope) oneSpeed = false;
    if (oneSpeed) {
      out.push_back({name(i) + "の速さは分速何 m ですか。", speedText(moving.front().slope)});
      continue;
    }
    std::string when, answer;
    for (std::size_t k = 0; k < moving.size(); ++k) {
      const std::string span = answers::numberText(moving[k].from) + "〜" + answers::numberText(moving[k].to) + " 分";
      when += (k == 0 ? "" : k + 1 == moving.size() ? "と " : "、") + span;
      answer += (k == 0 ? "" : "、") + span + "：" + speedText(moving[k].slope);
    }
    out.push_back({name(i) + "の速さは、" + when + "で、それぞれ分速何 m ですか。", answer});
  }

  for (int i = 0; i < 3; ++i) {
    const std::vector<answers::Equation>& eqs = equations[static_cast<std::size_t>(i)];
    std::string answer;
    for (const answers::Equation& e : eqs) answer += (answer.empty() ? "" : "、") + answers::equationText(e);
    if (eqs.empty()) continue;
    out.push_back({name(i) + "について、y を x の式で表しましょう。x の変域も書きましょう。" +
                       (eqs.size() > 1 ? "（グラフの区間ごとに）" : ""),
                   answer});
  }

  const std::string where = "また、それは" + bottomPlace(p) + "から何 m の所ですか。";
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      const std::vector<answers::Crossing> met = shown({a, b}).crossings;
      if (met.empty()) continue;
      std::string answer;
      for (const answers::Crossing& c : met) answer += (answer.empty() ? "" : "、") + answers::crossingText(c);
      if (met.size() > 1) {
        out.push_back({name(a) + "と" + name(b) + "が出会うのは何回ありますか。それぞれ何分のときで、" + bottomPlace(p) +
                           "から何 m の所ですか。",
                       std::to_string(met.size()) + " 回：" + answer});
        continue;
      }
      const auto ka = slopeAt(all.lines[static_cast<std::size_t>(a)], met.front().minute);
      const auto kb = slopeAt(all.lines[static_cast<std::size_t>(b)], met.front().minute);
      const bool sameWay = !met.front().together() && ka && kb && *ka != 0 && *kb != 0 && (*ka > 0) == (*kb > 0);
      if (sameWay) {
        const auto size = [](Rational k) { return k < 0 ? -k : k; };
        const bool aFaster = size(*ka) > size(*kb);
        out.push_back({name(aFaster ? a : b) + "が" + name(aFaster ? b : a) + "に追いつくのは何分のときですか。" + where,
                       answer});
      } else {
        out.push_back({name(a) + "と" + name(b) + "が出会うのは何分のときですか。" + where, answer});
      }
    }
  return out;
}

// ---- the page -------------------------------------------------------------------

namespace {

// The blank graph's box keeps the panel's proportions (its inside, 525 x 509 px).
constexpr double kGraphAspect = 509.0 / 525.0;

struct Sizes {
  double text;     // the statement's and the questions' points
  double rule;     // mm between rule lines
  double graph;    // the graph's width, mm
  int rules;       // rule lines under a question, at least
};

constexpr Sizes kSizes[] = {
    {11, 8, 92, 2}, {10.5, 8, 88, 2}, {10, 7, 84, 2}, {10, 7, 80, 1}, {9, 6.5, 74, 1}, {8, 6, 68, 1}, {7, 5, 60, 1},
    // A problem of many meetings, each with its fractions' values.
    {6.5, 4.5, 56, 1}, {6, 4.2, 52, 1},
};

class Flow {
 public:
  Flow(Page& page, bool answers) : page_(page), answers_(answers) {}

  double y = Page::kMargin;
  // Below `narrowUntil`, lines start at `narrowX`: beside the graph.
  double narrowUntil = 0, narrowX = Page::kMargin;

  double left() const { return y < narrowUntil ? narrowX : Page::kMargin; }
  double width() const { return Page::kWidth - Page::kMargin - left(); }

  void text(const std::string& t, double points, bool bold, double indent = 0, bool answer = false) {
    const double h = points * kMmPerPoint * 1.45;
    for (const std::string& line : wrap(t, points, width() - indent)) {
      if (answer && !answers_) {
        y += h;
        continue;
      }
      page_.items.push_back({Item::Kind::Text, left() + indent, y, width() - indent, h, points, bold, answer, line});
      y += h;
    }
  }
  void rule(double indent, double gap) {
    // A rule and the answer written on it lie wholly beside the graph or
    // wholly below it.
    if (y < narrowUntil && y + gap >= narrowUntil) y = narrowUntil;
    y += gap;
    page_.items.push_back({Item::Kind::Rule, left() + indent, y, width() - indent, 0, 0, false, false, ""});
  }

 private:
  Page& page_;
  bool answers_;
};

void lay(Page& page, const Problem& p, bool answers, const Sizes& z) {
  page.items.clear();
  Flow f(page, answers);
  const double right = Page::kWidth - Page::kMargin;
  // The head: what the sheet is, then 組・番 and 名前 to fill in.
  const double headH = 10;
  page.items.push_back({Item::Kind::Text, Page::kMargin, f.y + 2.5, 50, 5, 9, false, false, "１次関数の利用　ワークシート"});
  if (answers) page.items.push_back({Item::Kind::Text, Page::kMargin + 52, f.y + 1.5, 20, 7, 14, true, true, "解答"});
  page.items.push_back({Item::Kind::Box, right - 100, f.y, 38, headH, 9, false, false, "組　　番"});
  page.items.push_back({Item::Kind::Box, right - 60, f.y, 60, headH, 9, false, false, "名前"});
  f.y += headH + 4;
  f.text(p.title.empty() ? std::string("１次関数の利用") : p.title, 15, true);
  f.y += 2;
  for (const std::string& para : statementParagraphs(p)) f.text(para, z.text, false, 0);
  f.y += 3;

  // The blank graph on the left, at the problem's scale; the questions
  // begin beside it.
  const double gw = z.graph, gh = z.graph * kGraphAspect;
  const double gy = f.y;
  page.items.push_back({Item::Kind::Graph, Page::kMargin, gy, gw, gh, 0, false, false, ""});
  {
    Flow caption(page, answers);
    caption.y = gy + gh + 1;
    caption.narrowUntil = 0;
    // Under the graph, no wider than it.
    const double points = 8;
    const double h = points * kMmPerPoint * 1.45;
    for (const std::string& line : wrap(axesCaption(p), points, gw)) {
      page.items.push_back({Item::Kind::Text, Page::kMargin, caption.y, gw, h, points, false, false, line});
      caption.y += h;
    }
    f.narrowUntil = caption.y + 2;
  }
  f.narrowX = Page::kMargin + gw + 5;

  f.text(variablesSentence(p), z.text, false);
  f.y += 1;
  int n = 0;
  for (const Question& q : questions(p)) {
    const std::string mark = "(" + std::to_string(++n) + ") ";
    const double indent = textWidth(mark, z.text);
    f.text(mark + q.text, z.text, false);
    // The answer's lines, as many rules as it needs and at least z.rules.
    const double aPoints = z.text;
    const std::vector<std::string> a = wrap(q.answer, aPoints, f.width() - indent - 2);
    const std::size_t rules = std::max<std::size_t>(static_cast<std::size_t>(z.rules), a.size());
    for (std::size_t k = 0; k < rules; ++k) {
      f.rule(indent, z.rule);
      if (answers && k < a.size()) {
        // Written on the rule, just above it.
        const double h = aPoints * kMmPerPoint * 1.45;
        page.items.push_back(
            {Item::Kind::Text, f.left() + indent + 1, f.y - h, f.width() - indent - 1, h, aPoints, false, true, a[k]});
      }
    }
    f.y += 2.5;
  }
}

double bottomOf(const Page& page) {
  double b = 0;
  for (const Item& it : page.items) b = std::max(b, it.y + it.h);
  return b;
}

}  // namespace

Page worksheet(const Problem& p, bool answers) {
  Page page;
  // The largest sizes whose page fits; the sizes are chosen with the
  // answers in, so the sheet and its key put everything in the same places.
  for (const Sizes& z : kSizes) {
    lay(page, p, true, z);
    if (bottomOf(page) <= Page::kHeight - Page::kMargin || &z == &kSizes[std::size(kSizes) - 1]) {
      lay(page, p, answers, z);
      break;
    }
  }
  // What still runs past the paper's margin is left off, not printed half.
  std::erase_if(page.items, [](const Item& it) { return it.y + it.h > Page::kHeight - Page::kMargin / 2; });
  return page;
}

}  // namespace ichi::sheet
