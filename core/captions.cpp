#include "core/captions.h"

#include <algorithm>
#include <cmath>

#include "core/answers.h"
#include "core/problemfile.h"
#include "core/worksheet.h"

namespace ichi {
namespace {

std::vector<std::string> characters(std::string_view s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = 1;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    n = std::min(n, s.size() - i);
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

std::string alone(std::string_view name) {
  const std::vector<std::string> cs = characters(name);
  return cs.size() == 2 ? cs[0] + "\u3000" + cs[1] : std::string(name);
}

// The cells of each lane, top down: A's, B's, the bus's.
constexpr std::string_view kLaneCells[3][3] = {
    {"Label5", "Label14", "Label15"},
    {"Label4", "Label16", "Label17"},
    {"Label13", "Label18", ""},
};

const layout::LabelRow& row(std::string_view name) {
  for (const layout::LabelRow& r : layout::labels())
    if (r.name == name) return r;
  return layout::labels().front();
}

// How wide the name is at the label's size, in window px: its ems (as the
// worksheet counts them, never fewer than a face draws) at 4/3 px a point.
int widthOf(std::string_view text, double points) {
  const double ems = sheet::textWidth(text, 72 / 25.4);
  return static_cast<int>(std::ceil(ems * std::round(points * 4 / 3)));
}

// The top end grows to the right, over the park's lawn and the green up to
// the clock's caption; the bottom end, when its name is longer than 「駅」,
// moves to the building's left, ending before the first lane's name.
constexpr int kTopRightmost = 436;
constexpr int kBottomRight = 231, kBottomLeftmost = 100;

Captions::PlaceText topLabel(const Problem& p) {
  const layout::LabelRow& r = row("Label8");
  const std::string name = topPlace(p);
  layout::Rect at = r.at;
  const int w = widthOf(name, r.font.points);
  if (w > at.w) at.w = std::min(w, kTopRightmost - at.x);
  return {r.name, name, at};
}

Captions::PlaceText bottomLabel(const Problem& p) {
  const layout::LabelRow& r = row("Label12");
  const std::string name = bottomPlace(p);
  layout::Rect at = r.at;
  const int w = widthOf(name, r.font.points);
  if (w > at.w) {
    at.w = std::min(w, kBottomRight - kBottomLeftmost);
    at.x = kBottomRight - at.w;
  }
  return {r.name, name, at};
}

}  // namespace

Captions captionsFor(const Problem& p) {
  Captions c;
  const std::string& a = p.travellers[0].name;
  const std::string& b = p.travellers[1].name;
  const std::string& bus = p.travellers[2].name;
  const struct {
    Button autoId, manualId;
    std::string caption, spoken;
  } rows[] = {
      {Button::a1, Button::a2, alone(a), a},
      {Button::ab1, Button::ab2, a + "・" + b, a + "・" + b},
      {Button::b1, Button::b2, alone(b), b},
      {Button::bus1, Button::bus2, alone(bus), bus},
      {Button::abus1, Button::abus2, a + "・" + bus, a + "・" + bus},
  };
  for (const auto& r : rows) {
    c.buttons.push_back({r.autoId, r.caption, r.spoken + " 自動"});
    c.buttons.push_back({r.manualId, r.caption, r.spoken + " 手動"});
  }
  c.clock = clockCaption(p);
  c.places = {topLabel(p), bottomLabel(p)};
  for (int lane = 0; lane < 3; ++lane) {
    const std::vector<std::string> cs = characters(p.travellers[lane].name);
    std::size_t cells = 0;
    while (cells < 3 && !kLaneCells[lane][cells].empty()) ++cells;
    for (std::size_t k = 0; k < cells; ++k) {
      std::string text;
      if (k < cs.size()) text = cs[k];
      if (k + 1 == cells)
        for (std::size_t rest = k + 1; rest < cs.size(); ++rest) text += cs[rest];
      c.lanes.push_back({kLaneCells[lane][k], text});
    }
  }
  return c;
}

PrintedHeader printedHeader(const Problem& p, std::string_view shownCaption, bool blank) {
  PrintedHeader h;
  h.title = p.title.empty() ? "１次関数の利用" : "１次関数の利用　" + p.title;
  h.shows = blank ? "予想のグラフ　　名前（　　　　　　　　　　）" : "グラフ：" + std::string(shownCaption);
  h.axes = sheet::axesCaption(p);
  return h;
}

std::string windowCaption(const Problem& p) {
  if (isDefaultProblem(p) || p.title.empty()) return std::string(layout::kCaption);
  return p.title + " - " + std::string(layout::kCaption);
}

namespace {

// A quantity and the word after it: a blank between them, none after a
// closing bracket (「50 m で」, 「196/3 m（約 65.3 m）で」).
std::string joined(const std::string& value, std::string_view word) {
  return value + (value.ends_with("）") ? "" : " ") + std::string(word);
}

}  // namespace

std::string placeText(const Problem& p, Rational metres) {
  if (metres == 0) return bottomPlace(p);
  if (metres == p.road) return topPlace(p);
  return bottomPlace(p) + "から " + joined(answers::valueText(metres, "m"), "の所");
}

std::vector<std::string> timetableSentences(const Problem& p, bool arrivals) {
  // The journey as legs: stops, and moves at one velocity, each as long as
  // it lasts (points on one straight stretch make one leg).
  struct Leg {
    Rational from, to, metresFrom, metresTo;
    bool moves() const { return metresFrom != metresTo; }
    Rational velocity() const { return (metresTo - metresFrom) / (to - from); }
  };
  const auto minutes = [](Rational m) { return answers::valueText(m, "分"); };
  std::vector<std::string> out;
  for (const Traveller& t : p.travellers) {
    std::vector<Leg> legs;
    const std::vector<TimePoint>& pts = t.points;
    for (std::size_t i = 1; i < pts.size(); ++i) {
      const Leg leg{pts[i - 1].minute, pts[i].minute, pts[i - 1].metres, pts[i].metres};
      if (!legs.empty() && legs.back().moves() == leg.moves() && (!leg.moves() || legs.back().velocity() == leg.velocity())) {
        legs.back().to = leg.to;
        legs.back().metresTo = leg.metresTo;
      } else {
        legs.push_back(leg);
      }
    }
    // Standing still before the first point and after the last add nothing
    // to tell: the journey starts with its first move.
    std::size_t k = 0;
    while (k < legs.size() && !legs[k].moves()) ++k;
    if (pts.empty() || k == legs.size()) {
      out.push_back("ずっと" + placeText(p, pts.empty() ? Rational(0) : pts.front().metres) + "で止まっています。");
      continue;
    }
    std::string s;
    const Leg* before = nullptr;  // the move before this one
    for (; k < legs.size(); ++k) {
      const Leg& leg = legs[k];
      if (!leg.moves()) continue;
      const Leg* stop = k > 0 && !legs[k - 1].moves() && before ? &legs[k - 1] : nullptr;
      if (!before) {
        s += minutes(leg.from) + "に" + placeText(p, leg.metresFrom) + "を出発し、";
      } else if (stop) {
        s += placeText(p, leg.metresFrom) + "で " + minutes(stop->to - stop->from) + "止まったあと、";
      } else if ((leg.velocity() > 0) == (before->velocity() > 0)) {
        s += placeText(p, leg.metresFrom) + "からは";
      } else {
        s += placeText(p, leg.metresFrom) + "で折り返し、";
      }
      const Rational v = leg.velocity() < 0 ? -leg.velocity() : leg.velocity();
      s += "分速 " + joined(answers::valueText(v, "m"), "で") + placeText(p, leg.metresTo) + "へ向かい";
      s += arrivals ? "、" + minutes(leg.to) + "に着きます。" : "ます。";
      before = &leg;
    }
    if (before->to < p.minutes) s += "そのあとは" + placeText(p, before->metresTo) + "で止まっています。";
    out.push_back(s);
  }
  return out;
}

}  // namespace ichi
