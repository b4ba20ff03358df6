#pragma once
// The program on a recording board, driven the way a front end drives it:
// after every call the program says what it waits for; the harness lets the
// test act there (an "event pass"), then moves the virtual clock to the
// deadline and wakes the program, or presses 次 when a step wait waits for it.

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/program.h"
#include "support/recordingboard.h"

namespace ichi {
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
namespace test {
inline void PrintTo(const Line& l, std::ostream* os) {
  *os << "(" << l.x1 << ", " << l.y1 << ")-(" << l.x2 << ", " << l.y2 << ")";
}
inline void PrintTo(const Stroke& s, std::ostream* os) {
  *os << "(" << s.from.x << ", " << s.from.y << ")-(" << s.to.x << ", " << s.to.y << ") #" << std::hex << s.colour
      << std::dec << " " << s.width << "px";
}
}  // namespace test
}  // namespace ichi

namespace ichi::test {

// Everything of the window that a run changes, at one moment.
struct Look {
  int minute = 0, advance = 0;
  std::size_t depth = 0;
  bool next = false;
  std::array<double, 3> top{};
  std::array<Line, 7> guide{};
  std::array<Box, 4> box{};
  std::size_t strokes = 0, prints = 0;
  int clears = 0;

  double markerTop(Object o) const { return top[static_cast<int>(o)]; }
  const Line& line(Guide g) const { return guide[static_cast<int>(g)]; }
  const Box& text(TextBox t) const { return box[static_cast<int>(t)]; }

  std::string describe() const {
    std::ostringstream o;
    o << "minute " << minute << " advance " << advance << " depth " << depth << " next " << next << "\n tops";
    for (double t : top) o << " " << t;
    o << "\n guides";
    for (const Line& l : guide) o << " (" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ")";
    o << "\n boxes";
    for (const Box& b : box) o << " '" << b.text << "'@(" << b.left << "," << b.top << ")";
    o << "\n strokes " << strokes << " prints " << prints << " clears " << clears;
    return o.str();
  }
  friend bool operator==(const Look& a, const Look& b) { return a.describe() == b.describe(); }
};

// Everything the program and its board show now.
inline Look lookAt(const Program& program, const RecordingBoard& board) {
  Look l;
  l.minute = program.minute();
  l.advance = program.advance();
  l.depth = program.depth();
  l.next = board.next;
  l.top = board.top;
  l.guide = board.guide;
  l.box = board.box;
  l.strokes = board.strokes.size();
  l.prints = board.prints.size();
  l.clears = board.clears;
  return l;
}
inline void PrintTo(const Look& l, std::ostream* os) { *os << l.describe(); }

// A graph as the pupil reads it: straight pieces. Strokes that continue one
// another join; a stroke going on in the same direction extends the piece.
using Polyline = std::vector<Point>;
inline std::vector<Polyline> pieces(const std::vector<Stroke>& strokes) {
  std::vector<Polyline> out;
  for (const Stroke& s : strokes) {
    if (out.empty() || !(out.back().back() == s.from)) out.push_back({s.from});
    Polyline& p = out.back();
    if (s.to == s.from) continue;  // a dot
    if (p.size() >= 2) {
      const Point a = p[p.size() - 2], b = p.back();
      const double cross = (b.x - a.x) * (s.to.y - b.y) - (b.y - a.y) * (s.to.x - b.x);
      const double dot = (b.x - a.x) * (s.to.x - b.x) + (b.y - a.y) * (s.to.y - b.y);
      if (cross == 0 && dot > 0) {
        p.back() = s.to;
        continue;
      }
    }
    p.push_back(s.to);
  }
  return out;
}

inline std::string describe(const std::vector<Polyline>& ps) {
  std::ostringstream o;
  for (const Polyline& p : ps) {
    o << "[";
    for (const Point& q : p) o << " (" << q.x << "," << q.y << ")";
    o << " ]";
  }
  return o.str();
}

// (minute, depth) at event passes; a run of equal passes is one entry.
using Trail = std::vector<std::pair<int, std::size_t>>;
inline Trail span(int from, int to, std::size_t depth) {
  Trail t;
  for (int m = from; m <= to; ++m) t.emplace_back(m, depth);
  return t;
}
inline Trail operator+(Trail a, const Trail& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline std::vector<int> minutes(int from, int to) {
  std::vector<int> v;
  for (int m = from; m <= to; ++m) v.push_back(m);
  return v;
}
inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs of consecutive minutes, for messages a reader can follow:
// "0-30@1 0-63@2 65-80@1" and "1-29 11-62".
inline std::string ranges(const Trail& t) {
  std::ostringstream o;
  for (std::size_t i = 0; i < t.size();) {
    std::size_t j = i;
    while (j + 1 < t.size() && t[j + 1].second == t[i].second && t[j + 1].first == t[j].first + 1) ++j;
    o << (i ? " " : "") << t[i].first;
    if (j > i) o << "-" << t[j].first;
    o << "@" << t[i].second;
    i = j + 1;
  }
  return o.str();
}
inline std::string ranges(const std::vector<int>& v) {
  std::ostringstream o;
  for (std::size_t i = 0; i < v.size();) {
    std::size_t j = i;
    while (j + 1 < v.size() && v[j + 1] == v[j] + 1) ++j;
    o << (i ? " " : "") << v[i];
    if (j > i) o << "-" << v[j];
    i = j + 1;
  }
  return o.str();
}

class Harness {
 public:
  RecordingBoard board;
  Program program{board};

  Trail trail;
  std::vector<int> presses;  // the minute at each press of 次 by pump()
  bool pressNext = true;     // pump() presses 次 whenever a step wait waits for it
  std::function<void()> onPass;

  enum class Stop { Idle, Stuck, Ended, Paused };

  Harness() { program.startUp(); }

  void speed(std::string s) { board.speed = std::move(s); }
  void click(Button b) { program.click(b); }

  // Once, at the first event pass that shows minute m.
  void atMinute(int m, std::function<void()> f) { hooks_[m].push_back(std::move(f)); }

  Look look() const { return lookAt(program, board); }

  // Serves the program until no run is left, the program has ended, or a
  // step wait waits with 次 disabled and nobody acts (stuck).
  Stop pump() {
    for (;;) {
      if (program.ended()) return Stop::Ended;
      const Wait before = program.wait();
      if (before.kind == Wait::Kind::Idle) return Stop::Idle;
      const std::pair<int, std::size_t> was(program.minute(), program.depth());
      pass();
      if (program.ended()) return Stop::Ended;
      const Wait w = program.wait();
      // What the test did in the pass (a click) may have started a wait of
      // its own: that wait gets its own pass first.
      if (!(w == before) || was != std::pair<int, std::size_t>(program.minute(), program.depth())) continue;
      switch (w.kind) {
        case Wait::Kind::Idle: return Stop::Idle;
        case Wait::Kind::Tick:
          if (static_cast<std::int32_t>(w.at - board.now) > 0) board.now = w.at;
          program.wake();
          break;
        case Wait::Kind::Next:
          if (!pressNext || !board.next) return Stop::Stuck;
          presses.push_back(program.minute());
          program.click(Button::tugihe);
          break;
        case Wait::Kind::Paused: return Stop::Paused;
      }
    }
  }

  Stop run(Button b) {
    click(b);
    return pump();
  }

 private:
  void pass() {
    const std::pair<int, std::size_t> now(program.minute(), program.depth());
    if (trail.empty() || trail.back() != now) trail.push_back(now);
    auto it = hooks_.find(program.minute());
    if (it != hooks_.end()) {
      auto fs = std::move(it->second);
      hooks_.erase(it);
      for (auto& f : fs) f();
    }
    if (onPass) onPass();
  }

  std::map<int, std::vector<std::function<void()>>> hooks_;
};

}  // namespace ichi::test
