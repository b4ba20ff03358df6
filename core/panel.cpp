#include "core/panel.h"

#include <algorithm>
#include <cmath>

#include "core/problem.h"

namespace ichi {
namespace {

// The dashed line's pattern along its length, in pixels: the round caps of
// a 5-px pen take 2.5 px off each gap.
constexpr double kDashOn = 12, kDashOff = 12;

// The panel's scale: minute 0 at x = 70, 5 px a minute; the station at
// y = 440, 10 m a pixel.
constexpr int kX0 = 70, kPxPerMinute = 5, kY0 = 440, kMetresPerPx = 10;

// About how wide a text is at a size, to keep labels inside the graph.
double roughWidth(std::string_view s, double points) {
  const double em = points * 4 / 3;
  double w = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) w += em * 0.5;
    else if (c >= 0xC0) w += em;  // a lead byte: one wide character
  }
  return w;
}

PanelMark textMark(Point at, double points, std::string text) {
  PanelMark m;
  m.kind = PanelMark::Kind::Text;
  m.from = at;
  m.points = points;
  m.text = std::move(text);
  return m;
}

PanelMark lineMark(Point from, Point to, std::optional<Rgb> colour, int width, int who = -1) {
  PanelMark m;
  m.from = from;
  m.to = to;
  m.colour = colour;
  m.width = width;
  m.who = static_cast<std::int8_t>(who);
  return m;
}

// Between the grid's lines, every 5 minutes and every 500 m.
std::vector<PanelMark> fineGrid() {
  std::vector<PanelMark> out;
  const Problem& p = defaultProblem();
  for (Rational m = 5; m < p.minutes; m = m + 10)
    out.push_back(lineMark(graphPoint(m, 0), graphPoint(m, p.road), kFineGridColour, 1));
  for (Rational d = 500; d < p.road; d = d + 1000)
    out.push_back(lineMark(graphPoint(0, d), graphPoint(p.minutes, d), kFineGridColour, 1));
  return out;
}

}  // namespace

LineStyle travellerStyle(int traveller) {
  switch (traveller) {
    case 0: return {0x0072B2, false};  // blue
    case 1: return {0xD55E00, false};  // vermillion
    default: return {0x000000, true};  // black, dashed
  }
}

Point graphPoint(Rational minute, Rational metres) {
  return {kX0 + kPxPerMinute * minute.toDouble(), kY0 - metres.toDouble() / kMetresPerPx};
}

Panel::Panel(Board& board) : board_(board) {
  const Problem& p = defaultProblem();
  for (std::size_t i = 0; i < names_.size(); ++i) names_[i] = p.travellers[i].name;
}

void Panel::clear() {
  marks_.clear();
  shown_.clear();
  for (answers::Minutes& m : drawn_) m.clear();
  keyed_ = 0;
  dashPhase_.fill(0);
  dashEnd_.fill(std::nullopt);
  board_.clearPanel();
  if (view_.fineGrid) {
    sendFineGrid();
    restoreState();
  }
}

void Panel::setWidth(int px) {
  width_ = px;
  boardWidth_ = px;
  board_.setPanelLineWidth(px);
}

void Panel::setTextPos(Point at) {
  pos_ = at;
  boardPos_ = at;
  board_.setPanelTextPos(at);
}

void Panel::setFontSize(double points) {
  points_ = points;
  boardPoints_ = points;
  board_.setPanelFontSize(points);
}

void Panel::line(Point from, Point to, std::optional<Rgb> colour) {
  marks_.push_back(lineMark(from, to, colour, width_));
  send(marks_.back());
}

void Panel::travellerLine(int who, int fromMinute, Point from, int toMinute, Point to) {
  PanelMark m = lineMark(from, to, std::nullopt, width_, who);
  m.fromMinute = fromMinute;
  m.toMinute = toMinute;
  marks_.push_back(m);
  drawn_[static_cast<std::size_t>(who)].add(fromMinute, toMinute);
  sendStyled(marks_.back());
}

void Panel::setAnswers(answers::Answers all, const plan::Scale& scale) {
  answers_ = std::move(all);
  scale_ = scale;
}

unsigned Panel::drawnBits() const {
  unsigned bits = 0;
  for (std::size_t i = 0; i < drawn_.size(); ++i)
    if (!drawn_[i].empty()) bits |= 1u << i;
  return bits;
}

void Panel::print(std::string_view text) {
  marks_.push_back(textMark(pos_, points_, std::string(text)));
  send(marks_.back());
}

void Panel::send(const PanelMark& m) {
  if (m.kind == PanelMark::Kind::Line) {
    if (boardWidth_ != m.width) {
      boardWidth_ = m.width;
      board_.setPanelLineWidth(m.width);
    }
    board_.drawPanelLine(m.from, m.to, m.colour);
  } else {
    if (!(boardPos_ == m.from)) {
      boardPos_ = m.from;
      board_.setPanelTextPos(m.from);
    }
    if (boardPoints_ != m.points) {
      boardPoints_ = m.points;
      board_.setPanelFontSize(m.points);
    }
    board_.printPanel(m.text);
  }
  shown_.push_back(m);
}

void Panel::sendStyled(const PanelMark& m) {
  if (!view_.colour || m.who < 0 || m.who > 2) {
    send(m);
    return;
  }
  const LineStyle style = travellerStyle(m.who);
  PanelMark styled = m;
  styled.colour = style.colour;
  const double dx = m.to.x - m.from.x, dy = m.to.y - m.from.y;
  const double length = std::hypot(dx, dy);
  if (!style.dashed || length == 0) {
    send(styled);
    return;
  }
  // Dashes along the piece, the pattern carried on from the piece before
  // when this one continues it.
  const auto w = static_cast<std::size_t>(m.who);
  double& phase = dashPhase_[w];
  if (!dashEnd_[w] || !(*dashEnd_[w] == m.from)) phase = 0;
  const double period = kDashOn + kDashOff;
  double s = 0;
  while (s < length) {
    const double inPeriod = std::fmod(phase + s, period);
    if (inPeriod < kDashOn) {
      const double e = std::min(length, s + (kDashOn - inPeriod));
      PanelMark dash = styled;
      dash.from = {m.from.x + dx * s / length, m.from.y + dy * s / length};
      dash.to = {m.from.x + dx * e / length, m.from.y + dy * e / length};
      send(dash);
      s = e;
    } else {
      s += period - inPeriod;
    }
  }
  phase = std::fmod(phase + length, period);
  dashEnd_[w] = m.to;
}

void Panel::sendFineGrid() {
  for (const PanelMark& m : fineGrid()) send(m);
}

void Panel::sendOverlays() {
  const unsigned drawn = drawnBits();
  keyed_ = view_.colour ? drawn : 0;
  if (view_.colour) {
    // The key in one row under the time axis's numbers, clear of the graph.
    constexpr double kTop = 482, kSample = 26;
    double x = 110;
    for (int t = 0; t < 3; ++t) {
      if (!(drawn & (1u << t))) continue;
      const LineStyle style = travellerStyle(t);
      const double mid = kTop + 8;
      if (style.dashed) {
        send(lineMark({x, mid}, {x + 8, mid}, style.colour, 5));
        send(lineMark({x + 18, mid}, {x + kSample, mid}, style.colour, 5));
      } else {
        send(lineMark({x, mid}, {x + kSample, mid}, style.colour, 5));
      }
      const std::string& name = names_[static_cast<std::size_t>(t)];
      send(textMark({x + kSample + 8, kTop - 1}, 11, name));
      x += kSample + 8 + roughWidth(name, 11) + 24;
    }
  }
  if (!view_.answers) return;
  // Each label on a strip of paper, so that it reads over the grid and
  // lines, and where no label is yet: the crossings first, then each
  // stretch's equation at the first place along it that is free.
  struct Box {
    double x0, y0, x1, y1;
  };
  std::vector<Box> taken;
  auto place = [&](Point at, double points, const std::string& text) {
    constexpr double kRight = 515;
    const double w = roughWidth(text, points), h = points * 4 / 3;
    const Point p{std::max(2.0, std::min(at.x, kRight - w)), std::max(2.0, at.y)};
    return Box{p.x, p.y, p.x + w, p.y + h};
  };
  auto free = [&](const Box& b) {
    for (const Box& t : taken)
      if (b.x0 < t.x1 && t.x0 < b.x1 && b.y0 < t.y1 && t.y0 < b.y1) return false;
    return true;
  };
  auto label = [&](const Box& b, double points, const std::string& text) {
    taken.push_back(b);
    const double h = b.y1 - b.y0;
    send(lineMark({b.x0, b.y0 + h / 2}, {b.x1, b.y0 + h / 2}, kPaperColour, static_cast<int>(h)));
    send(textMark({b.x0, b.y0}, points, text));
  };
  const answers::Shown shown = answers::cut(answers_, drawn_);
  for (const answers::Crossing& c : shown.crossings) {
    const Point p = scale_.graph(c.minute, c.metres);
    label(place({p.x + 9, p.y + 6}, 10, answers::crossingText(c)), 10, answers::crossingText(c));
  }
  for (const answers::Equation& e : shown.equations) {
    const std::string text = answers::equationText(e);
    // A different first place for each traveller, so that lines crossing
    // at their middles start apart.
    const int first = e.traveller % 3;
    const Rational along[] = {Rational(3, 4), Rational(1, 2), Rational(1, 4), Rational(5, 8), Rational(3, 8),
                              Rational(7, 8), Rational(1, 8)};
    std::optional<Box> chosen;
    for (int k = 0; k < 7 && !chosen; ++k) {
      const auto [x, y] = answers::pointOn(e, along[k == 0 ? first : (k <= first ? k - 1 : k)]);
      const Point at = scale_.graph(x, y);
      for (double dy : {-22.0, 8.0}) {
        const Box b = place({at.x + 8, at.y + dy}, 9, text);
        if (free(b)) {
          chosen = b;
          break;
        }
      }
    }
    if (!chosen) {
      const auto [x, y] = answers::pointOn(e, Rational(1, 2));
      const Point at = scale_.graph(x, y);
      chosen = place({at.x + 8, at.y - 22}, 9, text);
    }
    label(*chosen, 9, text);
  }
  // The dots last, over the labels' paper.
  for (const answers::Crossing& c : shown.crossings)
    send(lineMark(scale_.graph(c.minute, c.metres), scale_.graph(c.untilMinute, c.untilMetres), kAnswerColour, 9));
}

void Panel::restoreState() {
  if (boardWidth_ != width_) {
    boardWidth_ = width_;
    board_.setPanelLineWidth(width_);
  }
  if (!(boardPos_ == pos_)) {
    boardPos_ = pos_;
    board_.setPanelTextPos(pos_);
  }
  if (boardPoints_ != points_) {
    boardPoints_ = points_;
    board_.setPanelFontSize(points_);
  }
}

void Panel::redraw() {
  board_.clearPanel();
  shown_.clear();
  dashPhase_.fill(0);
  dashEnd_.fill(std::nullopt);
  if (view_.fineGrid) sendFineGrid();
  for (const PanelMark& m : marks_) sendStyled(m);
  sendOverlays();
  restoreState();
}

void Panel::truncate(std::size_t n) {
  if (n >= marks_.size()) return;
  marks_.resize(n);
  for (answers::Minutes& m : drawn_) m.clear();
  for (const PanelMark& m : marks_)
    if (m.who >= 0) drawn_[static_cast<std::size_t>(m.who)].add(m.fromMinute, m.toMinute);
  redraw();
}

void Panel::setView(const PanelView& v) {
  if (v == view_) return;
  view_ = v;
  redraw();
}

void Panel::linesAdded() {
  if (view_.answers) {
    redraw();
  } else if (view_.colour && keyed_ != drawnBits()) {
    redraw();  // a traveller joins the key
  }
}

std::vector<PanelMark> Panel::blank() const {
  std::vector<PanelMark> out;
  if (view_.fineGrid) out = fineGrid();
  for (const PanelMark& m : marks_) {
    if (m.who >= 0) break;
    out.push_back(m);
  }
  return out;
}

}  // namespace ichi
