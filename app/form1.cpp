#include "app/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

#include "app/controls.h"
#include "app/fonts.h"
#include "app/gamen.h"
#include "app/stackroom.h"
#include "engine/numbertext.h"
#include "engine/speedtext.h"
#include "scenarios/a_and_b.h"
#include "scenarios/a_and_bus.h"
#include "scenarios/bus.h"
#include "scenarios/walker_a.h"
#include "scenarios/walker_b.h"

namespace ichi {
namespace {

constexpr double kWindowDefault = 9;  // points, for controls without a font of their own

QColor rgb(unsigned v) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

// ---- Command buttons -------------------------------------------------------

enum class In { Window, Frame1, Frame2 };

struct ButtonRow {
  ColorButton* Form1::*member;
  const char* name;
  In container;
  int x, y, w, h;  // inside the container
  const char* caption;
  unsigned background;
  double points;  // 0: window default
  bool bold;
  Form1::Run run;  // nullptr: not a scenario button
  const char* accessibleName;
};

// ---- Scene -----------------------------------------------------------------

using K = SceneItem::Kind;

struct SceneRow {
  const char* name;
  K kind;
  double x, y, w, h;  // lines: X1, Y1, X2, Y2
  unsigned fill;      // labels: background
  unsigned border;    // lines: colour
  double borderWidth;
  const char* text;
  unsigned textColor;
  double points;
  bool bold, centred, autoSize, dashed;
};

constexpr unsigned kNone = 0xFFFFFFFFu;
constexpr unsigned kGreen = 0x008000, kWhite = 0xFFFFFF, kBlack = 0x000000;

// The stacking list, topmost first, as one reads it off the screen.
const SceneRow kScene[] = {
    {"Label19", K::Label, 128, 488, 19, 19, kGreen, kNone, 0, "値", kWhite, 14.25, false, false, true, false},
    {"Label12", K::Label, 268, 560, 20, 19, 0xFFC080, kNone, 0, "駅", 0x804000, 14.25, true, false, true, false},
    {"Label8", K::Label, 312, 24, 40, 19, 0xC0FFC0, kNone, 0, "公園", kBlack, 14.25, true, false, true, false},
    {"Line5(0)", K::Line, 136, 472, 160, 472, kNone, 0x800000, 3, "", 0, 0, false, false, false, false},
    {"Shape3", K::Oval, 264, 24, 41, 17, 0x00FFFF, kWhite, 3, "", 0, 0, false, false, false, false},
    {"Line1", K::Line, 392, 488, 224, 488, kNone, 0xFF0000, 5, "", 0, 0, false, false, false, false},
    {"Label18", K::Label, 348, 560, 33, 35, 0xFF8000, kNone, 0, "ス", kBlack, 20.25, true, true, false, false},
    {"Label17", K::Label, 288, 568, 33, 27, 0xFFFF00, kNone, 0, "ん", kBlack, 20.25, true, true, false, false},
    {"Label16", K::Label, 288, 544, 33, 27, 0xFFFF00, kNone, 0, "さ", kBlack, 20.25, true, true, true, false},
    {"Label15", K::Label, 232, 568, 33, 27, 0x00FFFF, kNone, 0, "ん", kBlack, 20.25, true, true, false, false},
    {"Label14", K::Label, 232, 544, 33, 27, 0x00FFFF, kNone, 0, "さ", kBlack, 20.25, true, true, false, false},
    {"Label13", K::Label, 348, 520, 33, 43, 0xFF8000, kNone, 0, "バ", kBlack, 20.25, true, true, false, false},
    {"Line8", K::Line, 392, 88, 224, 88, kNone, 0xFF0000, 5, "", 0, 0, false, false, false, false},
    {"Shape5", K::Oval, 240, 16, 129, 41, 0xC0FFC0, 0x00C000, 10, "", 0, 0, false, false, false, false},
    {"Line7", K::Line, 336, 88, 336, 488, kNone, kBlack, 1, "", 0, 0, false, false, false, true},
    {"Label11", K::Label, 16, 424, 74, 19, kGreen, kNone, 0, "グ　ラ　フ", kWhite, 14.25, false, false, true, false},
    {"Label10", K::Label, 128, 528, 19, 19, kGreen, kNone, 0, "値", kWhite, 14.25, false, false, true, false},
    {"Label9", K::Label, 16, 528, 73, 25, kGreen, kNone, 0, "時　　間", kWhite, 15.75, false, false, false, false},
    {"Line3(0)", K::Line, 40, 472, 64, 472, kNone, 0x808000, 3, "", 0, 0, false, false, false, false},
    {"Line4(0)", K::Line, 88, 472, 112, 472, kNone, 0x0000FF, 3, "", 0, 0, false, false, false, false},
    {"Label7", K::Label, 16, 488, 70, 19, kGreen, kNone, 0, "位　　 置", kWhite, 14.25, false, false, true, false},
    {"Label6", K::Label, 8, 8, 180, 27, 0x0000FF, kNone, 0, "１次関数の利用", kWhite, 20.25, false, false, true, false},
    {"Line2", K::Line, 277, 88, 277, 488, kNone, kBlack, 1, "", 0, 0, false, false, false, true},
    {"Label5", K::Label, 232, 520, 33, 27, 0x00FFFF, kNone, 0, "Ａ", kBlack, 20.25, true, true, false, false},
    {"Label4", K::Label, 288, 520, 33, 35, 0xFFFF00, kNone, 0, "Ｂ", kBlack, 20.25, true, true, true, false},
    {"Label3", K::Label, 424, 576, 64, 16, kGreen, kNone, 0, "表示速度", kWhite, 12, false, false, true, false},
    {"Label2", K::Label, 872, 13, 27, 27, kGreen, kNone, 0, "分", kWhite, 20.25, false, false, true, false},
    {"Label1", K::Label, 440, 13, 322, 27, kGreen, kNone, 0, "Ａさんが出発してからの時間", kWhite, 20.25, false, false, true, false},
    {"Shape1(1)", K::Oval, 224, 64, 50, 50, 0x00FFFF, 0x000040, 1, "", 0, 0, false, false, false, false},
    {"Shape1(0)", K::Oval, 280, 64, 50, 50, 0xFFFF00, 0x404000, 1, "", 0, 0, false, false, false, false},
    {"Shape1(2)", K::Rectangle, 352, 464, 25, 50, 0xFF8000, 0x804040, 1, "", 0, 0, false, false, false, false},
    {"Shape2", K::Rectangle, 224, 88, 169, 399, 0xE0E0E0, kNone, 0, "", 0, 0, false, false, false, false},
    {"Shape6", K::Rectangle, 272, 528, 65, 25, 0xFFC080, 0xC04000, 1, "", 0, 0, false, false, false, false},
    {"Shape4", K::Rectangle, 208, 552, 193, 33, 0xFFC080, 0x804000, 1, "", 0, 0, false, false, false, false},
};

SceneItem makeItem(const SceneRow& r) {
  SceneItem it;
  it.name = QString::fromUtf8(r.name);
  it.kind = r.kind;
  if (r.kind == K::Line)
    it.line = QLineF(r.x, r.y, r.w, r.h);
  else
    it.rect = QRectF(r.x, r.y, r.w, r.h);
  if (r.fill != kNone) it.fill = rgb(r.fill);
  if (r.border != kNone) it.border = rgb(r.border);
  it.borderWidth = r.borderWidth;
  it.dashed = r.dashed;
  it.text = QString::fromUtf8(r.text);
  it.textColor = rgb(r.textColor);
  if (r.points > 0) {
    it.font = japaneseFont(r.points, r.bold);
    // The boxes were measured for a face whose ideographic spaces are
    // narrower than most; condense a caption that would overrun its box.
    const double natural = QFontMetricsF(it.font).horizontalAdvance(it.text);
    if (natural > r.w + 0.5) it.font.setStretch(std::max(50, static_cast<int>(100.0 * r.w / natural)));
  }
  it.centred = r.centred;
  it.autoSize = r.autoSize;
  return it;
}

// Guide lines: which scene item or panel line each one is, and its colour.
struct GuideRow {
  const char* sceneName;  // window side; nullptr for the panel side
  int panelIndex;         // Gamen::guide index, or -1
  unsigned colour;
  double parked[4];       // X1, X2, Y1, Y2
};

const GuideRow kGuides[] = {
    {"Line3(0)", -1, 0x808000, {40, 64, 472, 472}},   {"Line4(0)", -1, 0x0000FF, {88, 112, 472, 472}},
    {"Line5(0)", -1, 0x800000, {136, 160, 472, 472}}, {nullptr, 0, 0x808000, {8, 32, 520, 520}},
    {nullptr, 1, 0x0000FF, {40, 64, 520, 520}},       {nullptr, 2, 0xFF0000, {72, 96, 520, 520}},
    {nullptr, 3, 0x00C000, {104, 128, 520, 520}},
};

}  // namespace

// ---- Construction ----------------------------------------------------------

Form1::Form1() : pacing_(run_, qtSeam_) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("３.１次関数 (by Rivelo)"));
  setFont(japaneseFont(kWindowDefault));
  setAttribute(Qt::WA_OpaquePaintEvent);
  buildScene();
  buildControls();
  chainFocus();
  setGeometry(33, 89, 942, 605);
  startUp();
  // Before any control sees a key: the focused one would take PageDown itself.
  QApplication::instance()->installEventFilter(this);
}

Form1::~Form1() = default;

void Form1::buildScene() {
  const int n = static_cast<int>(std::size(kScene));
  scene_.reserve(n);
  for (int i = n - 1; i >= 0; --i) scene_.push_back(makeItem(kScene[i]));
  for (int i = 0; i < static_cast<int>(scene_.size()); ++i) {
    const QString& name = scene_[i].name;
    for (int m = 0; m < 3; ++m)
      if (name == QStringLiteral("Shape1(%1)").arg(m)) markerIndex_[m] = i;
    for (int g = 0; g < 3; ++g)
      if (name == QString::fromUtf8(kGuides[g].sceneName)) windowGuideIndex_[g] = i;
  }
}

void Form1::buildControls() {
  // Frames first: the window-level buttons lying over them are raised later.
  auto makeFrame = [&](const char* name, int x, int y, int w, int h, const char* caption, unsigned bg,
                       unsigned captionColour) {
    auto* f = new CaptionFrame(QString::fromUtf8(caption), rgb(bg), rgb(captionColour), this);
    f->setObjectName(QString::fromUtf8(name));
    f->setGeometry(x, y, w, h);
    f->setFont(japaneseFont(15.75, true));
    return f;
  };
  frame1_ = makeFrame("Frame1", 8, 112, 97, 249, "自動", 0xC0C000, 0x0000C0);
  frame2_ = makeFrame("Frame2", 112, 112, 97, 289, "手動", 0x00C0C0, 0xC00000);

  gamen_ = new Gamen(this);
  gamen_->setObjectName(QStringLiteral("gamen"));
  gamen_->move(408, 48);

  const ButtonRow buttons[] = {
      {&Form1::a1_, "a1", In::Window, 16, 144, 65, 33, "Ａさん", 0xFFFF80, 12, true, &scenarios::a1, "Ａさん 自動"},
      {&Form1::ab1_, "ab1", In::Window, 16, 264, 81, 41, "Ａさん・Ｂさん", 0xFFFF80, 9.75, false, &scenarios::ab1, "Ａさん・Ｂさん 自動"},
      {&Form1::b1_, "b1", In::Frame1, 8, 72, 65, 33, "Ｂさん", 0xFFFF80, 12, true, &scenarios::b1, "Ｂさん 自動"},
      {&Form1::bus1_, "bus1", In::Frame1, 8, 112, 65, 33, "バ　ス", 0xFFFF80, 12, true, &scenarios::bus1, "バス 自動"},
      {&Form1::abus1_, "abus1", In::Frame1, 8, 200, 81, 41, "Ａさん・バス", 0xFFFF80, 9.75, false, &scenarios::abus1, "Ａさん・バス 自動"},
      {&Form1::a2_, "a2", In::Window, 120, 144, 65, 33, "Ａさん", 0x00FFFF, 12, true, &scenarios::a2, "Ａさん 手動"},
      {&Form1::ab2_, "ab2", In::Window, 120, 264, 81, 41, "Ａさん・Ｂさん", 0x00FFFF, 0, false, &scenarios::ab2, "Ａさん・Ｂさん 手動"},
      {&Form1::b2_, "b2", In::Frame2, 8, 72, 65, 33, "Ｂさん", 0x00FFFF, 12, true, &scenarios::b2, "Ｂさん 手動"},
      {&Form1::bus2_, "bus2", In::Frame2, 8, 112, 65, 33, "バ　ス", 0x00FFFF, 12, true, &scenarios::bus2, "バス 手動"},
      {&Form1::abus2_, "abus2", In::Frame2, 8, 200, 81, 41, "Ａさん・バス", 0x00FFFF, 0, false, &scenarios::abus2, "Ａさん・バス 手動"},
      {&Form1::tugihe_, "tugihe", In::Window, 144, 360, 57, 33, "次", 0xFFC080, 0, false, nullptr, "次"},
      {&Form1::syoki_, "syoki", In::Window, 64, 64, 81, 33, "初期画面", 0x80FF80, 0, false, nullptr, "初期画面"},
  };
  for (const ButtonRow& r : buttons) {
    QWidget* parent = r.container == In::Frame1 ? static_cast<QWidget*>(frame1_)
                      : r.container == In::Frame2 ? static_cast<QWidget*>(frame2_)
                                                  : this;
    auto* b = new ColorButton(QString::fromUtf8(r.caption), rgb(r.background), parent);
    b->setObjectName(QString::fromUtf8(r.name));
    b->setGeometry(r.x, r.y, r.w, r.h);
    b->setFont(r.points > 0 ? japaneseFont(r.points, r.bold) : japaneseFont(kWindowDefault));
    b->setAccessibleName(QString::fromUtf8(r.accessibleName));
    b->raise();
    this->*r.member = b;
    if (r.run) {
      const Run run = r.run;
      connect(b, &QAbstractButton::clicked, this, [this, run] { startRun(run); });
    }
  }
  connect(tugihe_, &QAbstractButton::clicked, this, [this] { onNext(); });
  connect(syoki_, &QAbstractButton::clicked, this, [this] { reset(); });

  end_ = new QPushButton(QStringLiteral("終了"), this);
  end_->setObjectName(QStringLiteral("end"));
  end_->setGeometry(832, 568, 105, 33);
  end_->setAutoDefault(false);
  connect(end_, &QAbstractButton::clicked, this, [this] { quit(); });

  struct CheckRow {
    QCheckBox* Form1::*member;
    const char* name;
    int x, y;
    const char* accessibleName;
  };
  const CheckRow checks[] = {
      {&Form1::sen_, "sen", 96, 424, "グラフ"},     {&Form1::iti_, "iti", 96, 488, "位置"},
      {&Form1::atai2_, "atai2", 160, 488, "位置の値"}, {&Form1::jikan_, "jikan", 96, 528, "時間"},
      {&Form1::atai_, "atai", 160, 528, "時間の値"},
  };
  for (const CheckRow& r : checks) {
    auto* c = new QCheckBox(this);
    c->setObjectName(QString::fromUtf8(r.name));
    c->setGeometry(r.x, r.y, 17, 17);
    c->setAutoFillBackground(true);
    // A button fills with its Button colour. The Window colour stays the
    // style's own: the box's outline is derived from it and would turn dark
    // green, hard to see on the green ground.
    QPalette pal = c->palette();
    pal.setColor(QPalette::Button, rgb(kGreen));
    c->setPalette(pal);
    c->setAccessibleName(QString::fromUtf8(r.accessibleName));
    this->*r.member = c;
  }

  struct TextRow {
    QLineEdit* Form1::*member;
    const char* name;
    bool onPanel;
    int x, y, w, h;
    const char* text;
    double points;
  };
  const TextRow texts[] = {
      {&Form1::text1_, "Text1", false, 784, 8, 73, 33, "0", 18},
      {&Form1::text2_, "Text2", true, 160, 512, 41, 28, "80", 20.25},
      {&Form1::text3_, "Text3", true, 208, 512, 65, 28, "4000", 18},
      {&Form1::text4_, "Text4", true, 280, 512, 65, 28, "4000", 18},
  };
  for (const TextRow& r : texts) {
    auto* t = new QLineEdit(QString::fromUtf8(r.text), r.onPanel ? gamen_->inner() : this);
    t->setObjectName(QString::fromUtf8(r.name));
    t->setGeometry(r.x, r.y, r.w, r.h);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setFont(japaneseFont(r.points));
    t->setTextMargins(0, 0, 0, 0);
    this->*r.member = t;
  }

  combo1_ = new QComboBox(this);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->setEditable(true);
  combo1_->setInsertPolicy(QComboBox::NoInsert);
  // Qt would complete a typed "5" to the listed "50" and pause ten times as
  // long; what the user types is the speed.
  combo1_->setCompleter(nullptr);
  combo1_->addItems({"10", "50", "100", "150", "200", "250"});
  combo1_->setCurrentText(QStringLiteral("100"));
  combo1_->setGeometry(496, 573, 49, 21);
  combo1_->setFont(japaneseFont(9.75));
  combo1_->setAccessibleName(QStringLiteral("表示速度"));
}

void Form1::chainFocus() {
  QWidget* order[] = {gamen_, end_,   a1_,    text1_, combo1_, ab1_,   syoki_, iti_,
                      a2_,    ab2_,   tugihe_, jikan_, text2_,  atai_,  sen_,   b1_,
                      bus1_,  abus1_, b2_,    bus2_,  abus2_,  atai2_, text3_, text4_};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
  gamen_->setFocus();
}

// ---- Scene access ------------------------------------------------------------

const SceneItem* Form1::sceneItem(const QString& name) const {
  for (const SceneItem& it : scene_)
    if (it.name == name) return &it;
  return nullptr;
}

void Form1::moveItem(SceneItem& it, const std::function<void(SceneItem&)>& change) {
  const QRectF before = it.bounds();
  change(it);
  update((before | it.bounds()).toAlignedRect());
}

void Form1::setMarkerTop(Marker m, double top) {
  moveItem(scene_[markerIndex_[static_cast<int>(m)]], [top](SceneItem& it) { it.rect.moveTop(top); });
}

double Form1::markerTop(Marker m) const { return scene_[markerIndex_[static_cast<int>(m)]].rect.top(); }

double Form1::markerLeft(Marker m) const { return scene_[markerIndex_[static_cast<int>(m)]].rect.left(); }

void Form1::setGuide(Guide g, double x1, double x2, double y1, double y2) {
  const int i = static_cast<int>(g);
  const QLineF line(x1, y1, x2, y2);
  if (i < 3)
    moveItem(scene_[windowGuideIndex_[i]], [&](SceneItem& it) { it.line = line; });
  else
    gamen_->setGuide(kGuides[i].panelIndex, PanelLine{line, rgb(kGuides[i].colour), 3});
}

QLineF Form1::guide(Guide g) const {
  const int i = static_cast<int>(g);
  return i < 3 ? scene_[windowGuideIndex_[i]].line : gamen_->guide(kGuides[i].panelIndex).line;
}

void Form1::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), rgb(kGreen));
  const QRectF dirty = e->rect();
  for (const SceneItem& it : scene_)
    if (it.bounds().intersects(dirty)) it.paint(p);
}

// ---- Start-up, reset, drawGrid, quit ----------------------------------------

void Form1::startUp() {
  text1_->setText(QStringLiteral("0"));
  reset();
}

void Form1::reset() {
  drawGrid();
  run_.advance = 1;
  tugihe_->setEnabled(false);
  setMarkerTop(Marker::B, 64);
  setMarkerTop(Marker::A, 64);
  setMarkerTop(Marker::Bus, 464);
  text2_->move(160, 512);
  for (int g = 0; g < 7; ++g) {
    const double* p = kGuides[g].parked;
    setGuide(static_cast<Guide>(g), p[0], p[1], p[2], p[3]);
  }
}

void Form1::drawGrid() {
  const QColor grid = rgb(kGreen);
  std::int16_t& minute = run_.minute;  // shared on purpose: drawGrid leaves it at 5
  gamen_->clear();
  gamen_->setDrawWidth(2);
  for (minute = 0; minute <= 4; ++minute)
    gamen_->drawLine(QPointF(70, 440 - 100 * minute), QPointF(510, 440 - 100 * minute), grid);
  for (minute = 0; minute <= 8; ++minute)
    gamen_->drawLine(QPointF(50 * minute + 70, 440), QPointF(50 * minute + 70, 10), grid);
  gamen_->drawLine(QPointF(70, 441), QPointF(510, 441), grid);
  gamen_->drawLine(QPointF(69, 441), QPointF(69, 10), grid);
  gamen_->setCurrentPos(QPointF(50, 445));
  gamen_->setFontSize(23);
  gamen_->print(QStringLiteral("0    10  20  30  40  50  60  70  80"));
  gamen_->setFontSize(21);
  for (minute = 1; minute <= 4; ++minute) {
    gamen_->setCurrentPos(QPointF(0, 425 - 100 * minute));
    gamen_->print(QString::fromStdString(numberText(1000 * minute)));
  }
  gamen_->setFontSize(16);
  gamen_->setCurrentPos(QPointF(35, 5));
  gamen_->print(QStringLiteral("(m)"));
  gamen_->setCurrentPos(QPointF(490, 455));
  gamen_->print(QStringLiteral("(分)"));
  gamen_->setDrawWidth(5);
}

void Form1::closeEvent(QCloseEvent*) {
  // Closing the window by its frame ends the program like 終了 does. Letting
  // it merely hide would leave a run waiting invisibly for 次 for ever.
  quit();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_PageDown && key->key() != Qt::Key_PageUp) return false;
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  // Remotes send PageDown for "next" and PageUp for "back"; there is no back.
  // Neither reaches the focused control, so the remote never moves the speed
  // box through its list. A held key repeats, a click does not: one press,
  // one step.
  if (key->key() == Qt::Key_PageDown && !key->isAutoRepeat() && tugihe_->isEnabled()) tugihe_->click();
  return true;
}

void Form1::quit() {
  // At once, from whatever depth of nested runs: no destructor, no further
  // event handler, exit status 0. The window system drops the window with us.
  std::_Exit(0);
}

// ---- Runs --------------------------------------------------------------------

void Form1::speedRead() { pacing_.pause(speedTextToMs(combo1_->currentText().toStdString())); }

void Form1::stepWait(int lastMinute) { pacing_.stepWait(lastMinute, *tugihe_); }

void Form1::onNext() {
  run_.advance = 1;
  tugihe_->setEnabled(false);
}

void Form1::startRun(Run run) {
  if (runDepth_ >= kMaxRunDepth) return;
  if (runDepth_ > 0) {
    if (stackTop_ == 0) stackTop_ = stackTop();  // read when first needed: it costs start-up a file read
    if (!stackHasRoom(stackTop_, kStackReserve)) return;
  }
  ++runDepth_;
  run(*this);
  --runDepth_;
}

}  // namespace ichi
