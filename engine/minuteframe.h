#pragma once
// The work of one animated minute for one moving object, in small steps the
// runs call in their own order (the order decides what is drawn over what).
// Each step reads its check box at the moment it runs.

#include "app/form1.h"
#include "engine/position.h"

class QLineEdit;

namespace ichi {

// A moving object: its marker and its two guide lines.
struct Mover {
  Marker marker;
  Guide windowGuide;
  Guide panelGuide;
};

inline constexpr Mover kWalkerA{Marker::A, Guide::Line4_0, Guide::Line4_1};
inline constexpr Mover kWalkerB{Marker::B, Guide::Line3_0, Guide::Line3_1};
inline constexpr Mover kBus{Marker::Bus, Guide::Line5_0, Guide::Line5_1};

// Where an object's graph line reached last minute; owned by the run.
struct GraphPoint {
  double x;
  double y;
};

namespace frame {

// The clock: Text1 shows the minute. Always, whatever the boxes say.
void clock(Form1& f, int m);

// Moves the marker; with "グラフ" ticked extends the graph line from `prev`.
// `prev` becomes this minute's point either way.
void plot(Form1& f, const Mover& o, GraphPoint& prev, int m, double top, double y);

// With "位置" ticked: the guide line from the marker to the panel's edge and
// on inside the panel to the graph point.
void positionGuides(Form1& f, const Mover& o, int m, double y);

// With "位置の値" ticked: the distance in `box`, level with the graph point.
void positionValue(Form1& f, QLineEdit* box, double y, int d);

// With "時間" ticked: the vertical line from `ytop` down to the time axis.
void timeGuide(Form1& f, int m, double ytop);

// With "時間の値" ticked: the minute under the time axis.
void timeValue(Form1& f, int m);

// Everything one object does in a minute of a run of its own.
void single(Form1& f, const Mover& o, GraphPoint& prev, int m, const Position& p);

}  // namespace frame
}  // namespace ichi
