#pragma once
// What a run test looks at: everything a minute can change on the window (the
// four boxes, the three markers, the seven guide lines, the picture's size,
// the next button and the run variables) in one comparable value, a log of it
// taken at the first event pass of every minute, and ink probes on the graph.

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QLineF>
#include <QMouseEvent>
#include <QPoint>
#include <QPointF>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "app/controls.h"
#include "app/form1.h"
#include "app/gamen.h"
#include "engine/position.h"
#include "support/testseam.h"

namespace ichi::test {

struct Look {
  int minute = 0;
  int advance = 0;
  bool next = false;
  QString text[4];  // Text1 .. Text4
  QPoint at[4];     // their top-left corners
  double top[3] = {};  // Shape1(0..2)
  QLineF guide[7];     // Guide order
  std::size_t picture = 0;

  // One line per field, so that a failed comparison names what differs.
  QString describe() const {
    QStringList s;
    s << QStringLiteral("minute %1 advance %2 next %3").arg(minute).arg(advance).arg(next);
    for (int i = 0; i < 4; ++i)
      s << QStringLiteral("Text%1 '%2' at (%3,%4)").arg(i + 1).arg(text[i]).arg(at[i].x()).arg(at[i].y());
    for (int i = 0; i < 3; ++i) s << QStringLiteral("Shape1(%1) top %2").arg(i).arg(top[i]);
    for (int i = 0; i < 7; ++i)
      s << QStringLiteral("guide %1: (%2,%3)-(%4,%5)")
               .arg(i)
               .arg(guide[i].x1())
               .arg(guide[i].y1())
               .arg(guide[i].x2())
               .arg(guide[i].y2());
    s << QStringLiteral("picture %1").arg(picture);
    return s.join(QLatin1Char('\n'));
  }
};

inline Look look(Form1& f) {
  Look l;
  l.minute = f.run().minute;
  l.advance = f.run().advance;
  l.next = f.tugihe()->isEnabled();
  QLineEdit* boxes[4] = {f.Text1(), f.Text2(), f.Text3(), f.Text4()};
  for (int i = 0; i < 4; ++i) {
    l.text[i] = boxes[i]->text();
    l.at[i] = boxes[i]->pos();
  }
  for (int i = 0; i < 3; ++i) l.top[i] = f.markerTop(static_cast<Marker>(i));
  for (int i = 0; i < 7; ++i) l.guide[i] = f.guide(static_cast<Guide>(i));
  l.picture = f.gamen()->pictureSize();
  return l;
}

// The look at the first event pass of each minute, i.e. after that minute's
// drawing, inside its pause. A minute met again (after a nested reset) keeps
// its first look.
class MinuteLog {
 public:
  MinuteLog(Form1& f, TestSeam& seam) {
    seam.onServe([this, &f] { looks_.try_emplace(f.run().minute, look(f)); });
  }
  bool has(int m) const { return looks_.count(m) != 0; }
  const Look& at(int m) const { return looks_.at(m); }

 private:
  std::map<int, Look> looks_;
};

// The text a value box or the clock shows for a non-negative value.
inline QString num(int n) { return QStringLiteral(" %1").arg(n); }

// A scenario button (or any button) of the window, by its name.
inline QAbstractButton* button(Form1& f, const QString& name) {
  return f.findChild<QAbstractButton*>(name);
}

// Clicks it: a scenario button's whole run happens inside this call.
inline void click(Form1& f, const QString& name) { QTest::mouseClick(button(f, name), Qt::LeftButton); }

// A click queued as the window system delivers one: handled only when events
// are next served, e.g. by a pause or a step wait.
inline void postClick(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(at);
  QCoreApplication::postEvent(
      w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(
      w, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// Runs `name` and gives the minute at each press of 次 during it.
inline QList<int> pressesDuring(Form1& f, const QString& name) {
  QList<int> pressed;
  const auto c = QObject::connect(f.tugihe(), &QAbstractButton::clicked, &f, [&] { pressed << f.run().minute; });
  click(f, name);
  QObject::disconnect(c);
  return pressed;
}

inline QList<int> minutes(int from, int to) {
  QList<int> l;
  for (int m = from; m <= to; ++m) l << m;
  return l;
}

inline void tickAll(Form1& f, bool on = true) {
  for (QCheckBox* c : {f.sen(), f.iti(), f.atai2(), f.jikan(), f.atai()}) c->setChecked(on);
}

// A shown window with the test seam in place, every box ticked and 次
// released by real clicks whenever a step wait waits.
struct Stage {
  Form1 f;
  TestSeam seam{f};
  Stage() {
    f.show();
    tickAll(f);
    seam.setAutoNext(true);
  }
  bool exposed() { return QTest::qWaitForWindowExposed(&f); }
};

// A schedule table: one row per minute with its marker top, graph y and
// distance from the station.
inline void scheduleColumns() {
  QTest::addColumn<int>("m");
  QTest::addColumn<double>("top");
  QTest::addColumn<double>("y");
  QTest::addColumn<int>("d");
}
// Compares the current row of a schedule table with `schedule`.
inline void compareSchedule(Position (*schedule)(int)) {
  QFETCH(int, m);
  QFETCH(double, top);
  QFETCH(double, y);
  QFETCH(int, d);
  const Position p = schedule(m);
  QCOMPARE(p.top, top);
  QCOMPARE(p.y, y);
  QCOMPARE(p.d, d);
}

// Ink: the graph's black, as against the paper and the green grid. Point
// (x, y) of the panel is the pixel whose top-left corner it is; fractional
// points fall in the pixel that contains them.
inline bool isInk(const QImage& img, QPointF p) {
  const QColor c = img.pixelColor(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
  return c.red() < 64 && c.green() < 64 && c.blue() < 64;
}

// Every one of `samples` evenly spaced points from a to b, ends included, is ink.
inline bool inkedAlong(const QImage& img, QPointF a, QPointF b, int samples = 11) {
  for (int i = 0; i < samples; ++i)
    if (!isInk(img, a + (b - a) * (static_cast<double>(i) / (samples - 1)))) return false;
  return true;
}

// The point `by` px beyond b on the line from a through b.
inline QPointF beyond(QPointF a, QPointF b, double by) {
  const QPointF d = b - a;
  return b + d * (by / std::hypot(d.x(), d.y()));
}

// The point `by` px to the side of the middle of a-b.
inline QPointF beside(QPointF a, QPointF b, double by) {
  const QPointF d = b - a;
  const QPointF n(-d.y(), d.x());
  return (a + b) / 2 + n * (by / std::hypot(n.x(), n.y()));
}

// Distance from p to the segment a-b.
inline double distance(QPointF p, QLineF s) {
  const QPointF d = s.p2() - s.p1();
  const double len2 = QPointF::dotProduct(d, d);
  const double t = len2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - s.p1(), d) / len2, 0.0, 1.0);
  const QPointF q = s.p1() + d * t - p;
  return std::hypot(q.x(), q.y());
}

// The first ink pixel inside the grid (where only the grid and the graph
// lines are drawn) that lies farther than `tol` px from every one of
// `lines`; (-1, -1) when there is none.
inline QPoint strayInk(const QImage& img, const std::vector<QLineF>& lines, double tol = 4) {
  for (int y = 8; y <= 444; ++y)
    for (int x = 66; x <= 514; ++x) {
      const QPointF p(x + 0.5, y + 0.5);
      if (!isInk(img, p)) continue;
      bool near = false;
      for (const QLineF& l : lines) near = near || distance(p, l.translated(0.5, 0.5)) <= tol;
      if (!near) return QPoint(x, y);
    }
  return QPoint(-1, -1);
}

}  // namespace ichi::test
