#include "core/captions.h"

#include <algorithm>
#include <cmath>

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

std::vector<std::string> timetableSentences(const Problem& p) {
  const auto place = [&](Rational m) {
    if (m == 0) return bottomPlace(p);
    if (m == p.road) return topPlace(p);
    return bottomPlace(p) + "から " + fractionText(m) + " m の所";
  };
  const auto minutes = [](Rational from, Rational to) {
    return fractionText(from) + " 分から " + fractionText(to) + " 分まで、";
  };
  std::vector<std::string> out;
  for (const Traveller& t : p.travellers) {
    const std::vector<TimePoint>& pts = t.points;
    std::string s = t.name + "：";
    if (pts.empty()) {
      out.push_back(s);
      continue;
    }
    if (pts.front().minute > 0) s += minutes(0, pts.front().minute) + place(pts.front().metres) + "で止まる。";
    for (std::size_t i = 1; i < pts.size(); ++i) {
      const TimePoint &a = pts[i - 1], &b = pts[i];
      s += minutes(a.minute, b.minute);
      if (a.metres == b.metres) {
        s += place(a.metres) + "で止まる。";
        continue;
      }
      Rational speed = (b.metres - a.metres) / (b.minute - a.minute);
      if (speed < 0) speed = -speed;
      s += place(a.metres) + "から" + place(b.metres) + "へ、分速 " + fractionText(speed) + " m。";
    }
    if (pts.size() == 1 && pts.front().minute == 0) s += place(pts.front().metres) + "で止まっている。";
    if (pts.back().minute < p.minutes) s += fractionText(pts.back().minute) + " 分からあとは" + place(pts.back().metres) + "で止まる。";
    out.push_back(s);
  }
  return out;
}

}  // namespace ichi
