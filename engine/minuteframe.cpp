/*
 * Turns a minute and a position into pixels on the form, one small step per drawn thing. An
 * unticked box makes its step return early, leaving the earlier guide or value untouched. Only the
 * caller's GraphPoint carries over between minutes, so it must hold the starting point before the
 * first plot.
 */
#include "engine/minuteframe.h"

#include <QCheckBox>
#include <QLineEdit>
#include <cmath>

#include "app/gamen.h"
#include "engine/mapping.h"
#include "engine/numbertext.h"

namespace ichi::frame {
namespace {

QString text(long long n) { return QString::fromStdString(numberText(n)); }

// Widgets sit on whole pixels; a half-pixel position rounds to the pixel below.
int pixel(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

void clock(Form1& f, int m) { f.Text1()->setText(text(m)); }

void plot(Form1& f, const Mover& o, GraphPoint& prev, int m, double top, double y) {
  f.setMarkerTop(o.marker, top);
  const GraphPoint now{graphX(m), y};
  if (f.sen()->isChecked()) f.gamen()->drawLine(QPointF(prev.x, prev.y), QPointF(now.x, now.y));
  // Updated even when nothing is drawn, so ticking the box mid-run adds one minute's segment, not
  // a long chord from an old point.
  prev = now;
}

void positionGuides(Form1& f, const Mover& o, int m, double y) {
  if (!f.iti()->isChecked()) return;
  // For a marker top of 264, y is 240 and the guide lies at 289, 25 below the top.
  f.setGuide(o.windowGuide, f.markerLeft(o.marker) + 25, 408, markerCentreY(y), markerCentreY(y));
  f.setGuide(o.panelGuide, 0, graphX(m), y, y);
}

void positionValue(Form1& f, QLineEdit* box, double y, int d) {
  if (!f.atai2()->isChecked()) return;
  box->setText(text(d));
  box->move(0, pixel(y - 15));
}

void timeGuide(Form1& f, int m, double ytop) {
  if (!f.jikan()->isChecked()) return;
  f.setGuide(Guide::Line6, graphX(m), graphX(m), ytop, 440);
}

void timeValue(Form1& f, int m) {
  if (!f.atai()->isChecked()) return;
  f.Text2()->setText(text(m));
  // The left edge stays 25 px left of graphX(m): minute 10 gives 95 against 120.
  f.Text2()->move(5 * m + 45, 444);
}

void single(Form1& f, const Mover& o, GraphPoint& prev, int m, const Position& p) {
  clock(f, m);
  plot(f, o, prev, m, p.top, p.y);
  positionGuides(f, o, m, p.y);
  timeGuide(f, m, p.y);
  timeValue(f, m);
  positionValue(f, f.Text3(), p.y, p.d);
}

}  // namespace ichi::frame
