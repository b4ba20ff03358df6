#pragma once
// A check of the panel's picture against another account of it, for the
// core's tests and the replay of the golden states: the picture a fresh
// panel draws from the same marks with the same views. It gives the first
// difference in words, or nothing.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/answers.h"
#include "core/panel.h"
#include "core/program.h"
#include "support/recordingboard.h"

namespace ichi::test {

inline std::string describe(const PictureItem& it) {
  std::ostringstream o;
  o << "#" << it.id << " kind " << int(it.kind) << " layer " << int(it.layer) << " colour " << std::hex << it.colour
    << std::dec << " width " << it.width;
  for (const Point& p : it.points) o << " (" << p.x << "," << p.y << ")";
  if (it.kind == PictureItem::Kind::Text) o << " '" << it.text << "' at (" << it.at.x << "," << it.at.y << ")";
  return o.str();
}

// A fresh panel drawing the program's marks with its views.
inline void drawAfresh(const Program& program, Panel& fresh) {
  const Panel& shown = program.panel();
  fresh.setAnswers(answers::ofRuns(program.plans()), shown.scale());
  fresh.setView(shown.view());
  for (const PanelMark& m : shown.marks()) {
    fresh.setWidth(m.width);
    if (m.kind == PanelMark::Kind::Line && m.who >= 0) {
      fresh.travellerLine(m.who, m.fromMinute, m.from, m.toMinute, m.to);
    } else if (m.kind == PanelMark::Kind::Line) {
      fresh.line(m.from, m.to, m.colour);
    } else {
      fresh.setTextPos(m.from);
      fresh.setFontSize(m.points);
      fresh.print(m.text);
    }
  }
  fresh.linesAdded();
  for (Guide g : {Guide::Line3_1, Guide::Line4_1, Guide::Line5_1, Guide::Line6}) {
    const PictureItem& it = shown.picture().guide(g);
    fresh.setGuide(g, it.points[0].x, it.points[1].x, it.points[0].y, it.points[1].y);
  }
}

// The program's picture against the one a fresh panel draws from its marks.
inline std::string differsFromAfresh(const Program& program) {
  RecordingBoard quiet;
  Panel fresh(quiet, program.problem());
  drawAfresh(program, fresh);
  const Panel& shown = program.panel();
  for (std::size_t l = 0; l < kLayers; ++l) {
    const auto& a = shown.picture().layer(static_cast<Layer>(l));
    const auto& b = fresh.picture().layer(static_cast<Layer>(l));
    if (a.size() != b.size())
      return "layer " + std::to_string(l) + ": " + std::to_string(a.size()) + " items kept, " + std::to_string(b.size()) +
             " drawn afresh";
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!a[i].samePaint(b[i]))
        return "layer " + std::to_string(l) + " item " + std::to_string(i) + "\n kept  " + describe(a[i]) + "\n fresh " +
               describe(b[i]);
  }
  return {};
}

}  // namespace ichi::test
