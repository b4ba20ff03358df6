// The window as a pupil sees it: every control's name, container, place,
// caption, colours and font; the road map and what lies over what; the focus
// chain; Japanese glyphs; and the state after start-up and after a reset.

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <map>
#include <memory>

#include "app/controls.h"
#include "app/fonts.h"
#include "app/form1.h"
#include "app/gamen.h"
#include "support/onscreen.h"
#include "support/testmain.h"
#include "support/drive.h"
#include "support/window.h"

using namespace ichi;
using ichi::test::onScreen;

namespace {

// Sizes are given in points for a 96-dpi screen; the layout is in pixels.
int pixels(double points) { return qRound(points * 96.0 / 72.0); }

// The value is read as 0xRRGGBB and the result is opaque, whatever the top byte holds, so it can
// be compared with == against a pixel of an opaque screen image.
QColor hex(unsigned v) { return QColor::fromRgb(v); }

// Each channel is held to the tolerance separately and alpha is ignored. With tolerance 8,
// 0xC8FFC0 is near 0xC0FFC0 and 0xC9FFC0 is not; tolerance 0 asks for the exact colour.
bool near(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor at(const QImage& img, QPoint p) { return img.pixelColor(p); }

// QRect's right() and bottom() are the last pixels inside the rectangle, hence <= in both loops.
// Keep `r` within the image: a pixel outside reads as an invalid colour, whose channels are 0, and
// would be counted as black.
int countNear(const QImage& img, const QRect& r, QColor c, int tolerance) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (near(img.pixelColor(x, y), c, tolerance)) ++n;
  return n;
}

// Pixels of the graph panel that differ between two screens of `f`, leaving
// out the value boxes inside it (a reset keeps what they show).
int panelChanges(const Form1& f, const QImage& a, const QImage& b) {
  // The panel's rectangle in window pixels, so `a` and `b` must both be pictures of the whole
  // window.
  const QRect panel(408, 48, 529, 513);
  QList<QRect> kept;
  // The boxes are children of the panel, so their corners are mapped to the window, and one more
  // pixel is left out on each side. Their places are read at the time of the call: where a box
  // stood in an earlier picture is still compared.
  for (QLineEdit* t : {f.Text2(), f.Text3(), f.Text4()})
    kept << QRect(t->mapTo(&f, QPoint(0, 0)), t->size()).adjusted(-1, -1, 1, 1);
  int n = 0;
  for (int y = panel.top(); y <= panel.bottom(); ++y)
    for (int x = panel.left(); x <= panel.right(); ++x) {
      if (std::any_of(kept.begin(), kept.end(), [&](const QRect& r) { return r.contains(x, y); })) continue;
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    }
  return n;
}

QString accessibleName(QWidget* w) {
  // A widget may have no accessible interface; the empty name then fails the caller's comparison
  // instead of crashing it.
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name) : QString();
}

// The guide lines' parked end points, in the order X1, X2, Y1, Y2.
struct Parked {
  Guide guide;
  const char* name;
  double x1, x2, y1, y2;
};
// X1, X2, Y1, Y2 is also the order setGuide() takes, but QLineF wants x1, y1, x2, y2.
// checkParked() therefore reorders: Line3(0)'s 40, 64, 472, 472 becomes the line from (40, 472) to
// (64, 472).
const Parked kParked[] = {
    {Guide::Line3_0, "Line3(0)", 40, 64, 472, 472}, {Guide::Line4_0, "Line4(0)", 88, 112, 472, 472},
    {Guide::Line5_0, "Line5(0)", 136, 160, 472, 472}, {Guide::Line3_1, "Line3(1)", 8, 32, 520, 520},
    {Guide::Line4_1, "Line4(1)", 40, 64, 520, 520}, {Guide::Line5_1, "Line5(1)", 72, 96, 520, 520},
    {Guide::Line6, "Line6", 104, 128, 520, 520},
};

// The markers' design places: left, top.
struct Place {
  Object marker;
  const char* name;
  double left, top;
};
// A and B start at the park end and the bus at the station end, 400 pixels lower, which is 4000 m
// at 10 m to the pixel.
const Place kDesign[] = {
    {Object::WalkerA, "A", 224, 64}, {Object::WalkerB, "B", 280, 64}, {Object::Bus, "bus", 352, 464}};

// Shared by the start-up and reset tests. A failing QVERIFY2 returns from this helper and marks
// the test as failed, but the calling test goes on with its next line.
void checkParked(Form1& f) {
  for (const Parked& p : kParked) {
    const QLineF l = f.guide(p.guide);
    QVERIFY2(l == QLineF(p.x1, p.y1, p.x2, p.y2), p.name);
  }
  for (const Place& d : kDesign) {
    QVERIFY2(f.markerLeft(d.marker) == d.left, d.name);
    QVERIFY2(f.markerTop(d.marker) == d.top, d.name);
  }
}

// Grid cells of the graph (between the grid lines, clear of their width) hold
// nothing but the panel's background when no graph line has been drawn.
int dirtyCellPixels(const QImage& picture) {
  const QColor bg = hex(0xFFFFC0);
  int dirty = 0;
  // The graph has 8 by 4 cells of 50 by 100 pixels. Leaving out the margin beside the grid lines,
  // 43 by 93 pixels of each are looked at. The coordinates are those of a picture rendered at
  // scale 1.
  for (int cx = 70; cx < 470; cx += 50)
    for (int cy = 40; cy < 440; cy += 100)
      for (int y = cy + 4; y <= cy + 96; ++y)
        for (int x = cx + 4; x <= cx + 46; ++x)
          if (picture.pixelColor(x, y) != bg) ++dirty;
  return dirty;
}

}  // namespace

// Every slot and every data row starts from a newly shown window, so tests may tick, move and run
// things without putting them back. Rows are mostly named after the control or scene item they
// describe, and the test looks it up by that name.
class TestForm1 : public QObject {
  Q_OBJECT

  std::unique_ptr<Form1> f_;

  // findChild() searches below the window and does not return the window itself, so "Form1" needs
  // its own case.
  QWidget* named(const QString& name) const {
    return name == QLatin1String("Form1") ? f_.get() : f_->findChild<QWidget*>(name);
  }

 private slots:
  // When the window cannot be shown the QVERIFY fails here, and QtTest skips the test body, which
  // would otherwise use a null pointer.
  void init() {
    f_ = test::shownWindow();
    QVERIFY(f_);
  }
  void cleanup() { f_.reset(); }

  // ---- The window itself ------------------------------------------------------

  void window() {
    QCOMPARE(f_->windowTitle(), QStringLiteral("３.１次関数 (by Rivelo)"));
    QCOMPARE(f_->geometry(), QRect(33, 89, 942, 605));
    QVERIFY(f_->isWindow());
    QVERIFY(!f_->isMinimized() && !f_->isMaximized() && !f_->isFullScreen());
    // An ordinary resizable frame with minimise and maximise buttons.
    QVERIFY(f_->minimumWidth() < f_->maximumWidth() && f_->minimumHeight() < f_->maximumHeight());
    const Qt::WindowFlags flags = f_->windowFlags();
    QVERIFY(!flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    // Without CustomizeWindowHint the window gets the platform's default title bar, buttons
    // included. With it, the buttons appear only if asked for, so both hints must then be set.
    QVERIFY(!flags.testFlag(Qt::CustomizeWindowHint) ||
            (flags.testFlag(Qt::WindowMinimizeButtonHint) && flags.testFlag(Qt::WindowMaximizeButtonHint)));
    QCOMPARE(at(onScreen(*f_), QPoint(150, 80)), hex(0x008000));
  }

  void resizingMovesNothing() {
    std::map<QWidget*, QRect> before;
    // The search is recursive, so the boxes inside the panel and the buttons inside the frames are
    // held too, each in its parent's coordinates.
    for (QWidget* w : f_->findChildren<QWidget*>()) before[w] = w->geometry();
    std::vector<QRectF> sceneBefore;
    // Scene items are not widgets, so findChildren() misses them and their rectangles are kept
    // separately, as copies.
    for (const SceneItem& it : f_->scene()) sceneBefore.push_back(it.rect);
    const QImage small = onScreen(*f_).copy(0, 0, 942, 605);

    f_->resize(1200, 800);
    // Lets the resize and any layout work it causes be handled before places are compared.
    QCoreApplication::processEvents();
    QCOMPARE(f_->size(), QSize(1200, 800));
    for (const auto& [w, g] : before) QVERIFY2(w->geometry() == g, qPrintable(w->objectName()));
    for (std::size_t i = 0; i < sceneBefore.size(); ++i) QCOMPARE(f_->scene()[i].rect, sceneBefore[i]);
    const QImage big = onScreen(*f_);
    // The old window's area must be the same pixel for pixel, which also covers what is painted
    // and has no geometry to compare.
    QCOMPARE(big.copy(0, 0, 942, 605), small);
    QCOMPARE(at(big, QPoint(1100, 700)), hex(0x008000));  // the new ground is plain green
  }

  // ---- Command buttons ----------------------------------------------------------

  void buttons_data() {
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("local");
    QTest::addColumn<QPoint>("onWindow");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("background");  // invalid: the system's
    QTest::addColumn<double>("points");      // 0: window default
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QStringList>("saysWhat");  // words the accessible name must hold

    const QColor yellow = hex(0xFFFF80), cyan = hex(0x00FFFF);
    const QString w = "Form1";
    // The return type is written out because plain auto would deduce a copy, and QTestData cannot
    // be copied.
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
    // For a button directly on the window, the local corner and the window corner are the same
    // point.
    row("a1") << w << QRect(16, 144, 65, 33) << QPoint(16, 144) << "Ａさん" << yellow << 12.0 << true
              << QStringList{"Ａさん", "自動"};
    row("ab1") << w << QRect(16, 264, 81, 41) << QPoint(16, 264) << "Ａさん・Ｂさん" << yellow << 9.75 << false
               << QStringList{"Ａさん", "Ｂさん", "自動"};
    // A button in a frame has its place in the frame's coordinates: Frame1 stands at (8, 112), so
    // (8, 72) in it is (16, 184) on the window. Both are checked, so moving the frame alone fails
    // too.
    row("b1") << "Frame1" << QRect(8, 72, 65, 33) << QPoint(16, 184) << "Ｂさん" << yellow << 12.0 << true
              << QStringList{"Ｂさん", "自動"};
    row("bus1") << "Frame1" << QRect(8, 112, 65, 33) << QPoint(16, 224) << "バ　ス" << yellow << 12.0 << true
                << QStringList{"バス", "自動"};
    row("abus1") << "Frame1" << QRect(8, 200, 81, 41) << QPoint(16, 312) << "Ａさん・バス" << yellow << 9.75
                 << false << QStringList{"Ａさん", "バス", "自動"};
    row("a2") << w << QRect(120, 144, 65, 33) << QPoint(120, 144) << "Ａさん" << cyan << 12.0 << true
              << QStringList{"Ａさん", "手動"};
    // With 0 points neither the size nor the bold flag is checked.
    row("ab2") << w << QRect(120, 264, 81, 41) << QPoint(120, 264) << "Ａさん・Ｂさん" << cyan << 0.0 << false
               << QStringList{"Ａさん", "Ｂさん", "手動"};
    row("b2") << "Frame2" << QRect(8, 72, 65, 33) << QPoint(120, 184) << "Ｂさん" << cyan << 12.0 << true
              << QStringList{"Ｂさん", "手動"};
    row("bus2") << "Frame2" << QRect(8, 112, 65, 33) << QPoint(120, 224) << "バ　ス" << cyan << 12.0 << true
                << QStringList{"バス", "手動"};
    row("abus2") << "Frame2" << QRect(8, 200, 81, 41) << QPoint(120, 312) << "Ａさん・バス" << cyan << 0.0
                 << false << QStringList{"Ａさん", "バス", "手動"};
    row("tugihe") << w << QRect(144, 360, 57, 33) << QPoint(144, 360) << "次" << hex(0xFFC080) << 0.0 << false
                  << QStringList{"次"};
    row("syoki") << w << QRect(64, 64, 81, 33) << QPoint(64, 64) << "初期画面" << hex(0x80FF80) << 0.0 << false
                 << QStringList{"初期画面"};
    // The invalid colour sends this row to the branch that expects a plain QPushButton.
    row("end") << w << QRect(832, 568, 105, 33) << QPoint(832, 568) << "終了" << QColor() << 0.0 << false
               << QStringList{"終了"};
  }
  void buttons() {
    QFETCH(QString, container);
    QFETCH(QRect, local);
    QFETCH(QPoint, onWindow);
    QFETCH(QString, caption);
    QFETCH(QColor, background);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(QStringList, saysWhat);

    auto* b = f_->findChild<QAbstractButton*>(QTest::currentDataTag());
    QVERIFY(b);
    QCOMPARE(b->parentWidget(), named(container));
    QCOMPARE(b->geometry(), local);
    QCOMPARE(b->mapTo(f_.get(), QPoint(0, 0)), onWindow);
    QCOMPARE(b->text(), caption);
    QVERIFY(b->isVisible());
    // Sizes are compared in pixels, so the screen's own dpi does not matter: 9.75 pt is 13 pixels
    // and 12 pt is 16.
    if (points > 0) {
      QCOMPARE(b->font().pixelSize(), pixels(points));
      QCOMPARE(b->font().bold(), bold);
    }

    // Its own colour fills the face (sampled just inside the bevel, clear of
    // the caption); the quit button is a standard push button.
    if (background.isValid()) {
      QVERIFY(qobject_cast<ColorButton*>(b));
      const QImage screen = onScreen(*f_);
      // Four pixels in from the left and five up from below the last row: for a1, 33 high at (16,
      // 144), that is (20, 172).
      const QPoint inside = onWindow + QPoint(4, local.height() - 5);
      QCOMPARE(at(screen, inside), background);
    } else {
      QVERIFY(qobject_cast<QPushButton*>(b));
      QVERIFY(!qobject_cast<ColorButton*>(b));
    }

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
    QVERIFY(a);
    QCOMPARE(a->role(), QAccessible::Button);
    const QString said = a->text(QAccessible::Name);
    // The name may say more than these words. They tell the automatic button from the manual one
    // with the same caption, and they want バス in one piece where the caption has a wide space.
    for (const QString& word : saysWhat) QVERIFY2(said.contains(word), qPrintable(said));
  }

  void accessibleNamesAreDistinct() {
    QStringList names;
    for (auto* b : f_->findChildren<QAbstractButton*>()) {
      // Check boxes are abstract buttons as well; they are skipped here and added by the next
      // loop, so that none is counted twice.
      if (qobject_cast<QCheckBox*>(b)) continue;
      names << accessibleName(b);
    }
    for (auto* c : f_->findChildren<QCheckBox*>()) names << accessibleName(c);
    // Thirteen buttons and five check boxes. A control added to the window changes this number and
    // needs a name of its own.
    QCOMPARE(names.size(), 18);
    // The set drops repeats, so it is as large as the list when no two names are equal. Two empty
    // names would fail as well.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
  }

  // The five window-level buttons lying over the frames are hit by a click at
  // their place, show their own colour there, and work.
  void buttonsOverFrames_data() {
    QTest::addColumn<QPoint>("point");
    QTest::newRow("a1") << QPoint(48, 160);
    QTest::newRow("ab1") << QPoint(56, 284);
    QTest::newRow("a2") << QPoint(152, 160);
    QTest::newRow("ab2") << QPoint(160, 284);
    QTest::newRow("tugihe") << QPoint(172, 376);
  }
  void buttonsOverFrames() {
    QFETCH(QPoint, point);
    auto* b = f_->findChild<ColorButton*>(QTest::currentDataTag());
    QVERIFY(b);
    QVERIFY(b->parentWidget() == f_.get());
    // The rectangle around both frames. Each of the five buttons lies inside it though it is a
    // sibling of the frames, so stacking order alone decides which one is seen and hit.
    const QRect frames = f_->Frame1()->geometry() | f_->Frame2()->geometry();
    QVERIFY(frames.contains(b->geometry()));
    // childAt() gives the topmost visible child at the point; a frame raised above the button
    // would be returned here.
    QCOMPARE(f_->childAt(point), b);

    // 次 is disabled when the window opens, and a disabled button sends no clicked signal.
    b->setEnabled(true);
    QSignalSpy clicked(b, &QAbstractButton::clicked);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->mapFrom(f_.get(), point));
    QCOMPARE(clicked.count(), 1);
  }

  // ---- Frames, check boxes, text boxes, speed box, panel ------------------------

  void frames_data() {
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("captionColour");
    QTest::addColumn<QPoint>("groundProbe");  // on the window, clear of buttons and border
    // The probe is at x = 12, between the frame's left edge at 8 and its buttons, which begin at
    // 16.
    QTest::newRow("Frame1") << QRect(8, 112, 97, 249) << "自動" << hex(0xC0C000) << hex(0x0000C0) << QPoint(12, 350);
    QTest::newRow("Frame2") << QRect(112, 112, 97, 289) << "手動" << hex(0x00C0C0) << hex(0xC00000)
                            << QPoint(116, 395);
  }
  void frames() {
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QColor, background);
    QFETCH(QColor, captionColour);
    QFETCH(QPoint, groundProbe);
    auto* fr = f_->findChild<CaptionFrame*>(QTest::currentDataTag());
    QVERIFY(fr);
    QCOMPARE(fr->parentWidget(), f_.get());
    QCOMPARE(fr->geometry(), geometry);
    QCOMPARE(fr->caption(), caption);
    QCOMPARE(fr->font().pixelSize(), pixels(15.75));
    QVERIFY(fr->font().bold());
    const QImage screen = onScreen(*f_);
    QCOMPARE(at(screen, groundProbe), background);
    // The caption is written in its colour on the frame's top edge.
    const QRect captionBand(geometry.left(), geometry.top(), geometry.width(), 24);
    // The tolerance lets in pixels slightly blended at the edges of the letters; more than 30 are
    // needed, so a stray dot does not pass for a caption.
    QVERIFY(countNear(screen, captionBand, captionColour, 24) > 30);
  }

  void checkBoxes_data() {
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QStringList>("saysWhat");
    QTest::newRow("sen") << QPoint(96, 424) << QStringList{"グラフ"};
    QTest::newRow("iti") << QPoint(96, 488) << QStringList{"位置"};
    QTest::newRow("atai2") << QPoint(160, 488) << QStringList{"位置", "値"};
    QTest::newRow("jikan") << QPoint(96, 528) << QStringList{"時間"};
    QTest::newRow("atai") << QPoint(160, 528) << QStringList{"時間", "値"};
  }
  void checkBoxes() {
    QFETCH(QPoint, pos);
    QFETCH(QStringList, saysWhat);
    auto* c = f_->findChild<QCheckBox*>(QTest::currentDataTag());
    QVERIFY(c);
    QCOMPARE(c->parentWidget(), f_.get());
    QCOMPARE(c->geometry(), QRect(pos, QSize(17, 17)));
    QVERIFY(!c->isChecked());
    QVERIFY(c->text().isEmpty());  // only the box shows; the row label says what it is
    QCOMPARE(QAccessible::queryAccessibleInterface(c)->role(), QAccessible::CheckBox);
    const QString said = accessibleName(c);
    for (const QString& word : saysWhat) QVERIFY2(said.contains(word), qPrintable(said));
    // The box's own rectangle shows the green ground around the tick box.
    const QImage screen = onScreen(*f_);
    const QRect box(pos, QSize(17, 17));
    // The box is a 17 by 17 widget with a smaller tick box in it, so its right corners must let
    // the ground through while the middle is white.
    QCOMPARE(at(screen, box.bottomRight()), hex(0x008000));
    QCOMPARE(at(screen, box.topRight()), hex(0x008000));
    QCOMPARE(at(screen, box.center()), QColor(Qt::white));
    // Ticking shows a dark mark in the box.
    const int darkBefore = countNear(screen, box, Qt::black, 90);
    c->setChecked(true);
    // The tick box's outline may already count as dark, so the mark is judged by the increase and
    // not by the total.
    QVERIFY(countNear(onScreen(*f_), box, Qt::black, 90) > darkBefore + 6);
  }

  void textBoxes_data() {
    // Chooses the expected parent and which of the two last checks applies: out of sight on the
    // panel, or right-aligned ink on the window.
    QTest::addColumn<bool>("onPanel");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("points");
    QTest::newRow("Text1") << false << QRect(784, 8, 73, 33) << "0" << 18.0;
    // The inner panel is 509 pixels high, so a box at y = 512 is wholly below what shows until a
    // run moves it up.
    QTest::newRow("Text2") << true << QRect(160, 512, 41, 28) << "80" << 20.25;
    QTest::newRow("Text3") << true << QRect(208, 512, 65, 28) << "4000" << 18.0;
    QTest::newRow("Text4") << true << QRect(280, 512, 65, 28) << "4000" << 18.0;
  }
  void textBoxes() {
    QFETCH(bool, onPanel);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(double, points);
    auto* t = f_->findChild<QLineEdit*>(QTest::currentDataTag());
    QVERIFY(t);
    QCOMPARE(t->parentWidget(), onPanel ? f_->gamen()->inner() : static_cast<QWidget*>(f_.get()));
    QCOMPARE(t->geometry(), geometry);
    QCOMPARE(t->text(), text);
    QVERIFY(t->alignment() & Qt::AlignRight);
    QVERIFY(t->hasFrame());
    QVERIFY(!t->isReadOnly());
    QCOMPARE(t->font().pixelSize(), pixels(points));
    // The panel's boxes start below its visible drawing area.
    if (onPanel) QVERIFY(!t->parentWidget()->rect().intersects(t->geometry()));
    // Right-aligned text ends near the right edge.
    if (!onPanel) {
      const QImage box = onScreen(*f_).copy(geometry);
      // Stays -1 for a box without dark pixels, which then fails the check below. For the
      // 73-pixel-wide Text1 the last ink must be beyond x = 57.
      int rightmostInk = -1;
      for (int x = 0; x < box.width(); ++x)
        for (int y = 4; y < box.height() - 4; ++y)
          if (qGray(box.pixel(x, y)) < 90) rightmostInk = x;
      QVERIFY(rightmostInk > geometry.width() - 16);
    }
  }

  void speedBox() {
    QComboBox* c = f_->Combo1();
    QCOMPARE(c->objectName(), QStringLiteral("Combo1"));
    QCOMPARE(c->parentWidget(), f_.get());
    QVERIFY(c->isEditable());
    QCOMPARE(c->geometry(), QRect(496, 573, 49, 21));
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    QCOMPARE(items, (QStringList{"10", "50", "100", "150", "200", "250"}));
    QCOMPARE(c->currentText(), QStringLiteral("100"));
    QCOMPARE(c->font().pixelSize(), pixels(9.75));
    // Its label stands to its left.
    const SceneItem* label = f_->sceneItem("Label3");
    // The pointer is tested first, so a missing label fails the check and is not dereferenced. The
    // label ends at 424 + 64 = 488, left of the box at 496.
    QVERIFY(label && label->rect.right() <= c->x() && label->text == QStringLiteral("表示速度"));
    // Typed text is kept as typed, not added to the list.
    c->setFocus();
    // With everything selected the typed digits replace the 100; otherwise they would be added to
    // it.
    c->lineEdit()->selectAll();
    QTest::keyClicks(c->lineEdit(), "37");
    QTest::keyClick(c->lineEdit(), Qt::Key_Return);
    QCOMPARE(c->currentText(), QStringLiteral("37"));
    // By default an editable QComboBox adds the entered text to its list on Return, so the count
    // shows that this has been turned off.
    QCOMPARE(c->count(), 6);
  }

  // A speed typed as the start of a listed one stays what was typed: the box
  // must not complete "5" to "50" behind the user's back.
  void speedBoxKeepsTypedPrefix_data() {
    QTest::addColumn<QString>("typed");
    // Each text is the beginning of at least one listed speed and is not itself in the list: "15"
    // begins 150, "20" begins 200, "1" begins 10, 100 and 150.
    for (const char* t : {"1", "5", "2", "15", "25", "20"}) QTest::newRow(t) << QString::fromLatin1(t);
  }
  void speedBoxKeepsTypedPrefix() {
    QFETCH(QString, typed);
    QComboBox* c = f_->Combo1();
    c->setFocus();
    c->lineEdit()->selectAll();
    QTest::keyClick(c->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(c->lineEdit(), typed);
    // Checked before Return and again after it, as a completion could change the text while typing
    // or when it is accepted.
    QCOMPARE(c->lineEdit()->text(), typed);
    QTest::keyClick(c->lineEdit(), Qt::Key_Return);
    QCOMPARE(c->currentText(), typed);
  }

  void panel() {
    Gamen* g = f_->gamen();
    QCOMPARE(g->objectName(), QStringLiteral("gamen"));
    QCOMPARE(g->parentWidget(), f_.get());
    QCOMPARE(g->geometry(), QRect(408, 48, 529, 513));
    // The frame takes two pixels on each side: 529 - 4 = 525 and 513 - 4 = 509. A point of the
    // drawing area is therefore at window (410, 50) plus its own coordinates.
    QCOMPARE(g->inner()->geometry(), QRect(2, 2, 525, 509));
    // The point (95, 390) of the drawing area lies inside a grid cell, 70 to 120 by 340 to 440,
    // clear of the grid lines.
    QCOMPARE(at(onScreen(*f_), QPoint(408 + 2 + 95, 48 + 2 + 390)), hex(0xFFFFC0));
  }

  // ---- The scene ----------------------------------------------------------------

  void scene_data() {
    using K = SceneItem::Kind;
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRectF>("rect");  // lines: empty
    QTest::addColumn<QLineF>("line");  // others: null
    QTest::addColumn<QColor>("fill");  // labels: background
    QTest::addColumn<QColor>("border");  // lines: colour
    QTest::addColumn<double>("borderWidth");  // 0: not given
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("textColour");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("centred");

    // `none` is an invalid colour. For a line's fill it is a filler that is not compared; as the
    // border of Shape2 it is compared, so that shape must have no border colour set.
    const QColor none, green = hex(0x008000), white = Qt::white, black = Qt::black;
    auto label = [&](const char* name, QRectF r, const char* text, QColor ink, QColor bg, double pt, bool bold,
                     bool centred) {
      // Values are matched to columns by position, so the three helpers stream all eleven in the
      // order declared above. A new column has to be added to each of them.
      QTest::newRow(name) << int(K::Label) << r << QLineF() << bg << none << 0.0 << QString::fromUtf8(text) << ink
                          << pt << bold << centred;
    };
    auto shape = [&](const char* name, K kind, QRectF r, QColor fill, QColor border, double width) {
      QTest::newRow(name) << int(kind) << r << QLineF() << fill << border << width << QString() << QColor() << 0.0
                          << false << false;
    };
    auto line = [&](const char* name, QLineF l, QColor c, double width) {
      QTest::newRow(name) << int(K::Line) << QRectF() << l << none << c << width << QString() << QColor() << 0.0
                          << false << false;
    };
    label("Label19", {128, 488, 19, 19}, "値", white, green, 14.25, false, false);
    label("Label12", {268, 560, 20, 19}, "駅", hex(0x804000), hex(0xFFC080), 14.25, true, false);
    label("Label8", {312, 24, 40, 19}, "公園", black, hex(0xC0FFC0), 14.25, true, false);
    shape("Shape3", K::Oval, {264, 24, 41, 17}, hex(0x00FFFF), white, 3);
    // The road ends run from right to left. Swapped ends would look the same on the screen but
    // fail the comparison.
    line("Line1", {392, 488, 224, 488}, hex(0xFF0000), 5);
    label("Label18", {348, 560, 33, 35}, "ス", black, hex(0xFF8000), 20.25, true, true);
    label("Label17", {288, 568, 33, 27}, "ん", black, hex(0xFFFF00), 20.25, true, true);
    label("Label16", {288, 544, 33, 27}, "さ", black, hex(0xFFFF00), 20.25, true, true);
    label("Label15", {232, 568, 33, 27}, "ん", black, hex(0x00FFFF), 20.25, true, true);
    label("Label14", {232, 544, 33, 27}, "さ", black, hex(0x00FFFF), 20.25, true, true);
    label("Label13", {348, 520, 33, 43}, "バ", black, hex(0xFF8000), 20.25, true, true);
    line("Line8", {392, 88, 224, 88}, hex(0xFF0000), 5);
    shape("Shape5", K::Oval, {240, 16, 129, 41}, hex(0xC0FFC0), hex(0x00C000), 10);
    line("Line7", {336, 88, 336, 488}, black, 1);
    label("Label11", {16, 424, 74, 19}, "グ　ラ　フ", white, green, 14.25, false, false);
    label("Label10", {128, 528, 19, 19}, "値", white, green, 14.25, false, false);
    label("Label9", {16, 528, 73, 25}, "時　　間", white, green, 15.75, false, false);
    label("Label7", {16, 488, 70, 19}, "位　　 置", white, green, 14.25, false, false);
    label("Label6", {8, 8, 180, 27}, "１次関数の利用", white, hex(0x0000FF), 20.25, false, false);
    line("Line2", {277, 88, 277, 488}, black, 1);
    label("Label5", {232, 520, 33, 27}, "Ａ", black, hex(0x00FFFF), 20.25, true, true);
    label("Label4", {288, 520, 33, 35}, "Ｂ", black, hex(0xFFFF00), 20.25, true, true);
    label("Label3", {424, 576, 64, 16}, "表示速度", white, green, 12, false, false);
    label("Label2", {872, 13, 27, 27}, "分", white, green, 20.25, false, false);
    label("Label1", {440, 13, 322, 27}, "Ａさんが出発してからの時間", white, green, 20.25, false, false);
    // The index does not follow the walkers' order: Shape1(1) is at A's place, x = 224, and
    // Shape1(0) is at B's, x = 280. The border width 0 leaves the width unchecked.
    shape("Shape1(1)", K::Oval, {224, 64, 50, 50}, hex(0x00FFFF), hex(0x000040), 0);
    shape("Shape1(0)", K::Oval, {280, 64, 50, 50}, hex(0xFFFF00), hex(0x404000), 0);
    shape("Shape1(2)", K::Rectangle, {352, 464, 25, 50}, hex(0xFF8000), hex(0x804040), 0);
    shape("Shape2", K::Rectangle, {224, 88, 169, 399}, hex(0xE0E0E0), none, 0);
    shape("Shape6", K::Rectangle, {272, 528, 65, 25}, hex(0xFFC080), hex(0xC04000), 0);
    shape("Shape4", K::Rectangle, {208, 552, 193, 33}, hex(0xFFC080), hex(0x804000), 0);
    line("Line3(0)", {40, 472, 64, 472}, hex(0x808000), 3);
    line("Line4(0)", {88, 472, 112, 472}, hex(0x0000FF), 3);
    line("Line5(0)", {136, 472, 160, 472}, hex(0x800000), 3);
  }
  void scene() {
    QFETCH(int, kind);
    QFETCH(QRectF, rect);
    QFETCH(QLineF, line);
    QFETCH(QColor, fill);
    QFETCH(QColor, border);
    QFETCH(double, borderWidth);
    QFETCH(QString, text);
    QFETCH(QColor, textColour);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, centred);
    // The row's name is the key, so renaming a scene item means renaming its row here and its
    // entry in stackingList().
    const SceneItem* it = f_->sceneItem(QTest::currentDataTag());
    QVERIFY(it);
    QCOMPARE(int(it->kind), kind);
    if (kind == int(SceneItem::Kind::Line)) {
      QCOMPARE(it->line, line);
      QCOMPARE(it->border, border);
      QCOMPARE(it->borderWidth, borderWidth);
      // The lane dividers are dashed; road ends and guide lines solid.
      QCOMPARE(it->dashed, borderWidth == 1);
      // Line rows carry an empty rectangle and no text, so the checks below do not apply to them.
      return;
    }
    QCOMPARE(it->rect, rect);
    QCOMPARE(it->fill, fill);
    if (kind == int(SceneItem::Kind::Label)) {
      QCOMPARE(it->text, text);
      QCOMPARE(it->textColor, textColour);
      // For example 14.25 pt is 19 pixels and 20.25 pt is 27.
      QCOMPARE(it->font.pixelSize(), pixels(points));
      QCOMPARE(it->font.bold(), bold);
      QCOMPARE(it->centred, centred);
      // The caption fits the box it was laid out for.
      QVERIFY2(QFontMetricsF(it->font).horizontalAdvance(it->text) <= rect.width() + 1, qPrintable(text));
    } else {
      QCOMPARE(it->border, border);
      if (borderWidth > 0) QCOMPARE(it->borderWidth, borderWidth);
    }
  }

  // The lane names stand in the middle of their lanes on the screen: the
  // black of each letter is as far from its box's left edge as from its
  // right one (a face's letters are centred in their cells to about half a
  // pixel).
  void lanesCentredOnScreen_data() {
    QTest::addColumn<QRect>("box");
    QTest::newRow("Ａ") << QRect(232, 520, 33, 27);
    QTest::newRow("さ of Ａさん") << QRect(232, 544, 33, 27);
    QTest::newRow("ん of Ａさん") << QRect(232, 568, 33, 27);
    QTest::newRow("Ｂ") << QRect(288, 520, 33, 35);
    QTest::newRow("さ of Ｂさん") << QRect(288, 544, 33, 27);
    QTest::newRow("ん of Ｂさん") << QRect(288, 568, 33, 27);
    QTest::newRow("バ") << QRect(348, 520, 33, 43);
    QTest::newRow("ス") << QRect(348, 560, 33, 35);
  }
  void lanesCentredOnScreen() {
    QFETCH(QRect, box);
    const QImage screen = onScreen(*f_);
    // Clear of the letters above and below, whose boxes overlap this one.
    const QRect rows = box.adjusted(0, 4, 0, -4);
    // Both start just outside the box on the wrong side, 265 and 231 for the box at 232. If no
    // dark pixel is found, left stays greater than right and the next check says so.
    int left = box.right() + 1, right = box.left() - 1;
    for (int y = rows.top(); y <= rows.bottom(); ++y)
      for (int x = rows.left(); x <= rows.right(); ++x)
        if (near(screen.pixelColor(x, y), Qt::black, 100)) left = std::min(left, x), right = std::max(right, x);
    QVERIFY2(left <= right, "no letter in the box");
    // The last inked pixel reaches to right + 1, hence the added 1. Ink from 240 to 256 has its
    // centre at 497 / 2 = 248.5, the same as a 33-pixel box at 232.
    const double inkCentre = (left + right + 1) / 2.0, boxCentre = box.x() + box.width() / 2.0;
    QVERIFY2(std::abs(inkCentre - boxCentre) <= 1.5,
             qPrintable(QStringLiteral("ink %1..%2, box %3..%4").arg(left).arg(right).arg(box.left()).arg(box.right())));
  }

  // Colours a person sees at chosen places of the map (window pixels).
  void scenePixels_data() {
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("tolerance");
    // The colour must match exactly unless a row gives a tolerance. The widest ones are for the
    // curved outlines, whose edge pixels are blended with what lies behind.
    auto row = [](const char* what, QPoint p, unsigned c, int tol = 0) { QTest::newRow(what) << p << hex(c) << tol; };
    row("ground", {150, 80}, 0x008000);
    row("road", {230, 300}, 0xE0E0E0);
    row("lawn", {308, 36}, 0xC0FFC0, 8);
    row("lawn border", {244, 36}, 0x00C000, 8);
    row("pond", {284, 32}, 0x00FFFF, 8);
    row("pond border", {265, 32}, 0xFFFFFF, 40);
    row("A fill", {249, 75}, 0x00FFFF);
    // The topmost point of A's circle: x = 224 + 25, y = 64.
    row("A border", {249, 64}, 0x000040, 48);
    row("B fill", {305, 75}, 0xFFFF00);
    row("B border", {305, 64}, 0x404000, 48);
    row("bus fill", {364, 475}, 0xFF8000);
    row("bus border", {352, 475}, 0x804040, 8);
    // A's marker covers y = 64 to 113 at the start, so the red line at 88 crosses it and has to
    // lie on top.
    row("park end over A", {249, 88}, 0xFF0000);
    row("park end over B", {305, 88}, 0xFF0000);
    row("station end over bus", {364, 488}, 0xFF0000);
    row("park end on road", {360, 88}, 0xFF0000);
    row("station end on road", {230, 488}, 0xFF0000);
    row("Line3(0) parked", {52, 472}, 0x808000);
    row("Line4(0) parked", {100, 472}, 0x0000FF);
    row("Line5(0) parked", {148, 472}, 0x800000);
    row("roof", {278, 540}, 0xFFC080);
    row("roof border", {272, 540}, 0xC04000, 8);
    row("building", {212, 570}, 0xFFC080);
    row("building border", {208, 570}, 0x804000, 8);
    row("Label5 Ａ", {233, 521}, 0x00FFFF);
    row("Label14 さ", {233, 546}, 0x00FFFF);
    row("Label15 ん", {233, 570}, 0x00FFFF);
    row("Label4 Ｂ", {289, 521}, 0xFFFF00);
    row("Label16 さ", {289, 546}, 0xFFFF00);
    row("Label17 ん", {289, 570}, 0xFFFF00);
    row("Label13 バ", {349, 521}, 0xFF8000);
    row("Label18 ス", {349, 562}, 0xFF8000);
    row("Label6 title", {9, 9}, 0x0000FF);
    row("Frame1", {12, 350}, 0xC0C000);
    row("Frame2", {116, 395}, 0x00C0C0);
    row("panel", {505, 440}, 0xFFFFC0);
  }
  void scenePixels() {
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    QFETCH(int, tolerance);
    const QColor seen = at(onScreen(*f_), point);
    // The message gives both colours, as the row's name tells the place but not what was seen
    // there.
    QVERIFY2(near(seen, colour, tolerance), qPrintable(seen.name() + " instead of " + colour.name()));
  }

  // Every label shows its text in its colour on its background.
  void labelsShowText() {
    const QImage screen = onScreen(*f_);
    for (const SceneItem& it : f_->scene()) {
      if (it.kind != SceneItem::Kind::Label) continue;
      const QRect r = it.rect.toAlignedRect();
      const int ink = countNear(screen, r, it.textColor, 40);
      QVERIFY2(ink >= 12, qPrintable(it.name));
      // Ink alone would pass for a label filled with its text colour, so at least a quarter of the
      // box must be the exact background: 90 of the 361 pixels of Label19.
      QVERIFY2(countNear(screen, r, it.fill, 0) >= r.width() * r.height() / 4, qPrintable(it.name));
    }
  }

  void laneDividersAreDashed_data() {
    QTest::addColumn<int>("x");
    QTest::newRow("Line2") << 277;
    QTest::newRow("Line7") << 336;
  }
  void laneDividersAreDashed() {
    QFETCH(int, x);
    const QImage screen = onScreen(*f_);
    int black = 0, road = 0, changes = 0;
    bool wasBlack = false;
    // These 340 rows are clear of the red road ends at 88 and 488 and of the markers in their
    // starting places, so nothing but the divider and the road can appear.
    for (int y = 120; y < 460; ++y) {
      const bool isBlack = at(screen, {x, y}) == QColor(Qt::black);
      black += isBlack;
      road += at(screen, {x, y}) == hex(0xE0E0E0);
      // The first row has no predecessor and wasBlack is then just its initial value, so no change
      // is counted there.
      if (y > 120 && isBlack != wasBlack) ++changes;
      wasBlack = isBlack;
      // One pixel wide: the neighbours are road.
      QCOMPARE(at(screen, {x - 1, y}), hex(0xE0E0E0));
      QCOMPARE(at(screen, {x + 1, y}), hex(0xE0E0E0));
    }
    // Every row is either pure black or pure road colour. A divider drawn with smoothed, half-grey
    // pixels would leave the sum short.
    QCOMPARE(black + road, 340);
    QVERIFY(black > 60 && road > 60);
    // The number of changes tells a dashed line from one with a single long gap, which could have
    // enough pixels of both colours.
    QVERIFY(changes > 20);
  }

  // ---- Stacking -------------------------------------------------------------------

  void stackingList() {
    // Top to bottom as a person reads the map.
    const QStringList topFirst = {
        "Label19", "Label12",   "Label8",    "Line5(0)",  "Shape3",  "Line1",   "Label18",  "Label17",  "Label16",
        "Label15", "Label14",   "Label13",   "Line8",     "Shape5",  "Line7",   "Label11",  "Label10",  "Label9",
        "Line3(0)", "Line4(0)", "Label7",    "Label6",    "Line2",   "Label5",  "Label4",   "Label3",   "Label2",
        "Label1",  "Shape1(1)", "Shape1(0)", "Shape1(2)", "Shape2",  "Shape6",  "Shape4"};
    QStringList bottomFirst;
    // scene() runs from the bottom item to the top one. Prepending turns it round, so the list
    // compared on the next line starts with the topmost item, like topFirst.
    for (const SceneItem& it : f_->scene()) bottomFirst.prepend(it.name);
    QCOMPARE(bottomFirst, topFirst);
  }

  void stackingByPixel_data() {
    QTest::addColumn<double>("topA");
    QTest::addColumn<QLineF>("guideA");  // Line4(0)
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("colour");
    // Line4(0)'s resting place, for the rows in which the guide line should stay out of the way.
    const QLineF parked(88, 472, 112, 472);
    QTest::newRow("marker over road") << 200.0 << parked << QPoint(249, 215) << hex(0x00FFFF);
    // The red line is 5 pixels wide around y = 88, so y = 87 is within it, and A at top 64 lies
    // under the same point.
    QTest::newRow("park end over marker") << 64.0 << parked << QPoint(260, 87) << hex(0xFF0000);
    // A run puts A's guide line at y = 89 while A is at the park, where it overlaps the red line;
    // the red has to win.
    QTest::newRow("park end over guide line") << 64.0 << QLineF(249, 89, 408, 89) << QPoint(300, 89)
                                              << hex(0xFF0000);
    QTest::newRow("guide line over marker") << 200.0 << QLineF(249, 225, 408, 225) << QPoint(262, 225)
                                            << hex(0x0000FF);
    QTest::newRow("guide line over road") << 200.0 << QLineF(249, 300, 700, 300) << QPoint(360, 300)
                                          << hex(0x0000FF);
    QTest::newRow("guide line on ground") << 200.0 << QLineF(249, 300, 700, 300) << QPoint(400, 300)
                                          << hex(0x0000FF);
    // The line is drawn on to x = 700 but the panel is a widget of its own from x = 408, so it
    // hides the rest.
    QTest::newRow("panel over guide line") << 200.0 << QLineF(249, 300, 700, 300) << QPoint(600, 300)
                                           << hex(0xFFFFC0);
  }
  void stackingByPixel() {
    QFETCH(double, topA);
    QFETCH(QLineF, guideA);
    QFETCH(QPoint, probe);
    QFETCH(QColor, colour);
    f_->setMarkerTop(Object::WalkerA, topA);
    // setGuide() takes both x values first, then both y values, unlike QLineF.
    f_->setGuide(Guide::Line4_0, guideA.x1(), guideA.x2(), guideA.y1(), guideA.y2());
    const QColor seen = at(onScreen(*f_), probe);
    QVERIFY2(seen == colour, qPrintable(seen.name() + " instead of " + colour.name()));
  }

  // Each guide line shows in its own colour once it is placed where a run
  // puts it: across the ground between the road and the panel, or inside
  // the panel (its drawing area starts at window (410, 50)).
  void guideColoursOncePlaced_data() {
    QTest::addColumn<int>("guide");
    QTest::addColumn<QLineF>("placed");  // X1, Y1, X2, Y2
    QTest::addColumn<QPoint>("probe");   // window pixels
    QTest::addColumn<QColor>("colour");
    // The lines numbered (0) are placed in window pixels, from a marker to the panel's edge at
    // 408, and probed at x = 400 on the bare ground.
    QTest::newRow("Line3(0)") << int(Guide::Line3_0) << QLineF(305, 164, 408, 164) << QPoint(400, 164) << hex(0x808000);
    QTest::newRow("Line4(0)") << int(Guide::Line4_0) << QLineF(249, 289, 408, 289) << QPoint(400, 289) << hex(0x0000FF);
    QTest::newRow("Line5(0)") << int(Guide::Line5_0) << QLineF(377, 289, 408, 289) << QPoint(400, 289) << hex(0x800000);
    // From here on the lines lie in the panel and are placed in its own coordinates, but probed in
    // window pixels: (50, 115) in the panel is (460, 165) on the window.
    QTest::newRow("Line3(1)") << int(Guide::Line3_1) << QLineF(0, 115, 170, 115) << QPoint(460, 165) << hex(0x808000);
    QTest::newRow("Line4(1)") << int(Guide::Line4_1) << QLineF(0, 240, 270, 240) << QPoint(510, 290) << hex(0x0000FF);
    // The bus's two guide lines differ in colour, red here and 0x800000 for Line5(0), whereas the
    // pairs of Line3 and Line4 share theirs.
    QTest::newRow("Line5(1)") << int(Guide::Line5_1) << QLineF(0, 240, 120, 240) << QPoint(450, 290) << hex(0xFF0000);
    QTest::newRow("Line6") << int(Guide::Line6) << QLineF(270, 240, 270, 440) << QPoint(680, 390) << hex(0x00C000);
  }
  void guideColoursOncePlaced() {
    QFETCH(int, guide);
    QFETCH(QLineF, placed);
    QFETCH(QPoint, probe);
    QFETCH(QColor, colour);
    // Shows that the colour is not at the probe beforehand, so finding it afterwards is due to the
    // line just placed.
    QVERIFY(at(onScreen(*f_), probe) != colour);  // parked elsewhere
    f_->setGuide(Guide(guide), placed.x1(), placed.x2(), placed.y1(), placed.y2());
    const QColor seen = at(onScreen(*f_), probe);
    QVERIFY2(seen == colour, qPrintable(seen.name() + " instead of " + colour.name()));
  }

  // B walks 7.5 px a minute: at minute 11 its graph point is at y = 47.5 and
  // its value box, 15 px above, at 32.5, shown from the pixel below (33).
  void valueBoxAtAHalfPixel() {
    test::Driver d(*f_);
    f_->atai2()->setChecked(true);
    // The run is looked at while it stands at minute 11, as the box moves on with the following
    // minutes.
    QVERIFY(d.click(f_->b1(), d.pausedAt(11)));
    QCOMPARE(f_->Text3()->pos(), QPoint(0, 33));
    // One minute after setting off at minute 10, B has walked 75 m: 4000 - 75 = 3925.
    QCOMPARE(f_->Text3()->text(), test::num(3925));
  }

  // Moving a marker repaints both where it was and where it is.
  void movedMarkerLeavesNoTrace() {
    f_->setMarkerTop(Object::WalkerB, 300);
    QImage screen = onScreen(*f_);
    QCOMPARE(at(screen, {305, 325}), hex(0xFFFF00));
    // The marker's first place lies above the road's end at y = 88, so green ground has to come
    // back there; its second lies on the road, which comes back grey.
    QCOMPARE(at(screen, {305, 75}), hex(0x008000));
    f_->setMarkerTop(Object::WalkerB, 64);
    screen = onScreen(*f_);
    QCOMPARE(at(screen, {305, 325}), hex(0xE0E0E0));
    QCOMPARE(at(screen, {305, 75}), hex(0xFFFF00));
  }

  // ---- Keyboard focus ---------------------------------------------------------------

  void focusChain() {
    const QStringList order = {"gamen", "end",    "a1",    "Text1", "Combo1", "ab1",   "syoki", "iti",
                               "a2",    "ab2",    "tugihe", "jikan", "Text2", "atai",  "sen",   "b1",
                               "bus1",  "abus1",  "b2",    "bus2",  "abus2", "atai2", "Text3", "Text4"};
    f_->tugihe()->setEnabled(true);  // as during a manual run; a disabled button takes no focus
    f_->activateWindow();
    // An inactive window has no focus widget, and the key presses below would have nowhere to go.
    QVERIFY(QTest::qWaitForWindowActive(f_.get()));
    f_->gamen()->setFocus();
    auto focused = [&]() -> QString {
      // The focus may be on an unnamed inner widget, so this climbs to the nearest ancestor whose
      // name is in the list. An empty string means that none was found.
      for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (order.contains(w->objectName())) return w->objectName();
      return QString();
    };
    QStringList seen{focused()};
    // One Tab for each of the 24 names gives 25 entries with the starting one. The last must be
    // gamen again, which shows that the chain closes without a stop at anything else.
    for (int i = 0; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      seen << focused();
    }
    QCOMPARE(seen, order + QStringList{"gamen"});
    // One step back from the panel must wrap round to the end of the chain.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(focused(), QStringLiteral("Text4"));
  }

  void startsWithPanelFocused() {
    f_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f_.get()));
    QCOMPARE(QApplication::focusWidget(), f_->gamen());
  }

  // ---- Fonts ---------------------------------------------------------------------------

  void japaneseText_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    // QtTest calls a data function before init(), so the member window does not exist yet. This
    // form takes its place, under a local `f_` that hides the member; the fonts and texts are
    // copied into the rows and outlive it.
    const Form1 form;
    const Form1* f_ = &form;
    for (auto* b : f_->findChildren<QAbstractButton*>())
      if (!b->text().isEmpty()) QTest::newRow(qPrintable(b->objectName())) << b->font() << b->text();
    for (auto* fr : f_->findChildren<CaptionFrame*>())
      QTest::newRow(qPrintable(fr->objectName())) << fr->font() << fr->caption();
    for (const SceneItem& it : f_->scene())
      if (!it.text.isEmpty()) QTest::newRow(qPrintable(it.name)) << it.font << it.text;
    // The digits and the minus sign stand for what a box may show. Unnamed line edits get no row
    // here; the speed box has its own below.
    for (auto* t : f_->findChildren<QLineEdit*>())
      if (!t->objectName().isEmpty()) QTest::newRow(qPrintable(t->objectName())) << t->font() << "0123456789-";
    QTest::newRow("Combo1") << f_->Combo1()->font() << "0123456789";
    QTest::newRow("panel units") << japaneseFont(16) << "(m)(分)";
    QTest::newRow("panel numbers") << japaneseFont(23) << "0123456789";
  }
  void japaneseText() {
    QFETCH(QFont, font);
    QFETCH(QString, text);
    // QFontInfo tells which family was really matched, which may differ from the one the font asks
    // for.
    const QString family = QFontInfo(font).family();
    QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese), qPrintable(family));
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::Japanese);
    QVERIFY(raw.isValid());
    for (char32_t c : text.toUcs4()) {
      if (c == U' ') continue;
      QVERIFY2(raw.supportsCharacter(c), qPrintable(family + ": " + QString::fromUcs4(&c, 1)));
    }
  }

  // ---- Start-up and reset ----------------------------------------------------------------

  void startUpState() {
    QCOMPARE(f_->Text1()->text(), QStringLiteral("0"));
    checkParked(*f_);
    QVERIFY(!f_->tugihe()->isEnabled());
    // The casts give both sides the same type, which QCOMPARE requires.
    QCOMPARE(f_->program().advance(), std::int16_t(1));
    QCOMPARE(f_->program().minute(), std::int16_t(5));
    QCOMPARE(f_->Text2()->pos(), QPoint(160, 512));
    QCOMPARE(dirtyCellPixels(f_->gamen()->renderPicture(1)), 0);
    QCOMPARE(f_->program().panel().width(), 5);
    for (auto* c : f_->findChildren<QCheckBox*>()) QVERIFY(!c->isChecked());
  }

  // A manual run to its end (minute past 80, 次 consumed), then everything
  // else a run can change, changed by hand; then 初期画面.
  void resetRestores() {
    // Both pictures are taken before anything runs; they are the standard the reset is measured
    // against.
    const QImage fresh = f_->gamen()->renderPicture(1);
    const QImage freshScreen = onScreen(*f_);
    {
      // The driver lives in its own block, so it is gone before the state is changed by hand and
      // the real button is clicked.
      test::Driver d(*f_);
      d.setAutoNext(true);
      d.click(f_->a2());
    }
    QCOMPARE(f_->program().depth(), std::size_t(0));
    QCOMPARE(f_->program().minute(), std::int16_t(81));
    QCOMPARE(f_->program().advance(), std::int16_t(0));
    // From here each thing the reset restores is moved off its starting value first. 次 is already
    // disabled after the run, so without this line its check after the reset would prove nothing.
    f_->tugihe()->setEnabled(true);
    f_->setMarkerTop(Object::WalkerA, 214);
    f_->setMarkerTop(Object::WalkerB, 301.5);
    f_->setMarkerTop(Object::Bus, 100);
    for (const Parked& p : kParked) f_->setGuide(p.guide, 0, 408, 200.5, 200.5);
    f_->Text2()->move(210, 444);
    f_->panel().travellerLine(0, 0, {70, 40}, 33, {235, 370});
    f_->panel().setWidth(1);
    // Makes sure that there is something to wipe; otherwise an equal picture after the reset would
    // show nothing.
    QVERIFY(dirtyCellPixels(f_->gamen()->renderPicture(1)) > 0);
    // What the reset must leave alone.
    f_->Text1()->setText(QStringLiteral(" 33"));
    f_->Text3()->setText(QStringLiteral(" 2350"));
    // Text3 and Text4 are put where a run might leave them, to show that the reset moves Text2
    // home and leaves these two.
    f_->Text3()->move(0, 180);
    f_->Text4()->setText(QStringLiteral(" 1000"));
    f_->Text4()->move(0, 325);
    f_->sen()->setChecked(true);
    f_->atai()->setChecked(true);
    // Not a number, so the check after the reset also shows that the reset neither reads nor
    // corrects the speed.
    f_->Combo1()->setCurrentText(QStringLiteral("abc"));

    QTest::mouseClick(f_->syoki(), Qt::LeftButton);

    QCOMPARE(f_->program().minute(), std::int16_t(5));
    QCOMPARE(f_->program().advance(), std::int16_t(1));
    QVERIFY(!f_->tugihe()->isEnabled());
    checkParked(*f_);
    QCOMPARE(f_->Text2()->pos(), QPoint(160, 512));
    // The whole picture must be equal, so the hand-drawn line has to go and the grid has to be as
    // it was.
    QCOMPARE(f_->gamen()->renderPicture(1), fresh);
    QCOMPARE(f_->program().panel().width(), 5);

    QCOMPARE(f_->Text1()->text(), QStringLiteral(" 33"));
    QCOMPARE(f_->Text3()->text(), QStringLiteral(" 2350"));
    QCOMPARE(f_->Text3()->pos(), QPoint(0, 180));
    QCOMPARE(f_->Text4()->text(), QStringLiteral(" 1000"));
    QCOMPARE(f_->Text4()->pos(), QPoint(0, 325));
    QVERIFY(f_->sen()->isChecked() && f_->atai()->isChecked());
    QVERIFY(!f_->iti()->isChecked() && !f_->atai2()->isChecked() && !f_->jikan()->isChecked());
    QCOMPARE(f_->Combo1()->currentText(), QStringLiteral("abc"));

    // On the screen too: the markers stand at the park and the station again,
    // and the panel shows the empty grid it showed at the start.
    const QImage screen = onScreen(*f_);
    // The boxes are left out at their present places, since Text3 and Text4 now stand inside the
    // panel and did not in the first picture.
    QCOMPARE(panelChanges(*f_, screen, freshScreen), 0);
    QCOMPARE(at(screen, {249, 75}), hex(0x00FFFF));
    QCOMPARE(at(screen, {305, 75}), hex(0xFFFF00));
    QCOMPARE(at(screen, {364, 475}), hex(0xFF8000));
    // The guide lines were all laid across the road at y = 200.5, so a leftover would show at this
    // point and at (380, 200).
    QCOMPARE(at(screen, {364, 200}), hex(0xE0E0E0));
    QCOMPARE(at(screen, {100, 472}), hex(0x0000FF));
    QCOMPARE(at(screen, {380, 200}), hex(0xE0E0E0));  // guide lines gone from the road
  }

  // A whole run with every aid ticked, then 初期画面.
  void resetAfterRun() {
    const QImage fresh = f_->gamen()->renderPicture(1);
    const QImage freshScreen = onScreen(*f_);
    test::Driver d(*f_);
    for (auto* c : f_->findChildren<QCheckBox*>()) c->setChecked(true);
    f_->Combo1()->setCurrentText(QStringLiteral("10"));
    d.click(f_->a1());
    // These checks before the click confirm that the run drew, moved A and changed the clock and
    // the value box, so the comparisons after the reset mean something.
    QVERIFY(dirtyCellPixels(f_->gamen()->renderPicture(1)) > 0);
    QVERIFY(f_->markerTop(Object::WalkerA) != 64);
    const QString clock = f_->Text1()->text(), value = f_->Text3()->text();
    const QPoint valueAt = f_->Text3()->pos();
    QVERIFY(clock != QStringLiteral("0"));
    // (208, 512) is Text3's starting place below the visible panel.
    QVERIFY(valueAt != QPoint(208, 512));

    QTest::mouseClick(f_->syoki(), Qt::LeftButton);

    checkParked(*f_);
    QCOMPARE(f_->gamen()->renderPicture(1), fresh);
    QCOMPARE(panelChanges(*f_, onScreen(*f_), freshScreen), 0);
    QCOMPARE(f_->Text2()->pos(), QPoint(160, 512));
    // The clock, the value and its place are compared with what the run left, not with the start:
    // the reset clears the drawing and keeps the readings.
    QCOMPARE(f_->Text1()->text(), clock);
    QCOMPARE(f_->Text3()->text(), value);
    QCOMPARE(f_->Text3()->pos(), valueAt);
    for (auto* c : f_->findChildren<QCheckBox*>()) QVERIFY(c->isChecked());
    QCOMPARE(f_->Combo1()->currentText(), QStringLiteral("10"));
    QCOMPARE(f_->program().minute(), std::int16_t(5));
    QCOMPARE(f_->program().advance(), std::int16_t(1));
  }
};

ICHI_TEST_MAIN(TestForm1)
#include "tst_form1.moc"
