#include "app/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/controls.h"
#include "app/fonts.h"
#include "app/gamen.h"
#include "app/help.h"
#include "app/icon.h"
#include "app/problemeditor.h"
#include "app/qttranslation.h"
#include "app/shelf.h"
#include "app/speedbox.h"
#include "app/sunkenbox.h"
#include "core/captions.h"
#include "core/problemfile.h"

namespace ichi {
namespace {

QColor rgb(Rgb v) { return QColor::fromRgb(static_cast<QRgb>(v)); }
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QFont fontOf(const layout::Font& f) { return japaneseFont(f.points > 0 ? f.points : layout::kDefaultPoints, f.bold); }

std::uint32_t monotonicMs() {
  // CLOCK_MONOTONIC, the clock Qt's timers run on, so the timer that ends a
  // pause and the tick count that the pause is measured by agree.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

using K = SceneItem::Kind;

K kindOf(layout::Shape s) { return s == layout::Shape::Rectangle ? K::Rectangle : K::Oval; }

SceneItem label(const layout::LabelRow& r) {
  SceneItem it;
  it.kind = K::Label;
  it.rect = QRectF(r.at.x, r.at.y, r.at.w, r.at.h);
  it.fill = rgb(r.background);
  it.text = qs(r.text);
  it.textColor = rgb(r.colour);
  it.font = fontOf(r.font);
  // The boxes were measured for a face whose ideographic spaces are
  // narrower than most; condense a caption that would overrun its box.
  const double natural = QFontMetricsF(it.font).horizontalAdvance(it.text);
  if (natural > r.at.w + 0.5) it.font.setStretch(std::max(50, static_cast<int>(100.0 * r.at.w / natural)));
  it.centred = r.centred;
  it.autoSize = r.autoSize;
  return it;
}

SceneItem shape(K kind, const layout::Rect& at, Rgb fill, Rgb border, double width) {
  SceneItem it;
  it.kind = kind;
  it.rect = QRectF(at.x, at.y, at.w, at.h);
  if (fill != layout::kNone) it.fill = rgb(fill);
  if (border != layout::kNone) it.border = rgb(border);
  it.borderWidth = width;
  return it;
}

SceneItem line(QLineF l, Rgb colour, double width, bool dashed) {
  SceneItem it;
  it.kind = K::Line;
  it.line = l;
  it.border = rgb(colour);
  it.borderWidth = width;
  it.dashed = dashed;
  return it;
}

bool isRoadGuide(Guide g) { return layout::guide(g).in == layout::Container::Window; }

}  // namespace

// ---- Construction ----------------------------------------------------------

Form1::Form1() : ticks_(monotonicMs) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(qs(layout::kCaption));
  setFont(japaneseFont(layout::kDefaultPoints));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAcceptDrops(true);
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &Form1::wake);
  buildScene();
  buildControls();
  chainFocus();
  setGeometry(layout::kOpenX, layout::kOpenY, layout::kClientWidth, layout::kClientHeight);
  program_.startUp();
  // A long press anywhere on a touch screen opens the teacher's menu.
  setAttribute(Qt::WA_AcceptTouchEvents);
  grabGesture(Qt::TapAndHoldGesture);
  // Before any control sees a key: the focused one would take PageDown itself.
  QApplication::instance()->installEventFilter(this);
}

Form1::~Form1() = default;

void Form1::buildScene() {
  // Each name of the stacking list is a label, a shape, a line, a marker or
  // a guide line on the window.
  auto make = [](std::string_view name) -> SceneItem {
    for (const layout::LabelRow& r : layout::labels())
      if (r.name == name) return label(r);
    for (const layout::ShapeRow& r : layout::shapes())
      if (r.name == name) return shape(kindOf(r.shape), r.at, r.fill, r.border, r.borderWidth);
    for (const layout::LineRow& r : layout::lines())
      if (r.name == name) return line(QLineF(r.x1, r.y1, r.x2, r.y2), r.colour, r.width, r.dashed);
    for (const layout::MarkerRow& r : layout::markers())
      if (r.name == name) return shape(kindOf(r.shape), r.at, r.fill, r.border, 1);
    for (const layout::GuideRow& r : layout::guides())
      if (r.name == name) return line(QLineF(r.x1, r.y1, r.x2, r.y2), r.colour, layout::kGuideWidth, false);
    return {};
  };
  const auto order = layout::stacking();
  scene_.reserve(order.size());
  for (auto n = order.rbegin(); n != order.rend(); ++n) {
    scene_.push_back(make(*n));
    scene_.back().name = qs(*n);
  }
  for (int i = 0; i < static_cast<int>(scene_.size()); ++i) {
    for (const layout::MarkerRow& m : layout::markers())
      if (scene_[i].name == qs(m.name)) markerItem_[static_cast<int>(m.object)] = i;
    for (const layout::GuideRow& g : layout::guides())
      if (isRoadGuide(g.id) && scene_[i].name == qs(g.name)) roadGuideItem_[static_cast<int>(g.id)] = i;
  }
}

void Form1::buildControls() {
  // Frames first: the window-level buttons lying over them are raised later.
  int f = 0;
  for (const layout::FrameRow& r : layout::frames()) {
    auto* frame = new CaptionFrame(qs(r.caption), rgb(r.background), rgb(r.captionColour), this);
    frame->setObjectName(qs(r.name));
    frame->setGeometry(r.at.x, r.at.y, r.at.w, r.at.h);
    frame->setFont(fontOf(r.font));
    frames_[f++] = frame;
  }

  gamen_ = new Gamen(layout::panel(), this);
  gamen_->setObjectName(qs(layout::panel().name));
  gamen_->setPicture(program_.panel().picture());

  for (const layout::ButtonRow& r : layout::buttons()) {
    QWidget* parent = r.in == layout::Container::Frame1   ? static_cast<QWidget*>(frames_[0])
                      : r.in == layout::Container::Frame2 ? static_cast<QWidget*>(frames_[1])
                                                          : this;
    QAbstractButton* b = nullptr;
    if (r.background == layout::kSystemColour) {
      auto* standard = new QPushButton(qs(r.caption), parent);
      standard->setAutoDefault(false);
      b = standard;
    } else {
      b = new ColorButton(qs(r.caption), rgb(r.background), parent);
    }
    b->setObjectName(qs(r.name));
    b->setGeometry(r.at.x, r.at.y, r.at.w, r.at.h);
    b->setFont(fontOf(r.font));
    b->setAccessibleName(qs(r.accessibleName));
    b->raise();
    buttons_[static_cast<int>(r.id)] = b;
    const Button id = r.id;
    connect(b, &QAbstractButton::clicked, this, [this, id] { clicked(id); });
  }

  for (const layout::CheckRow& r : layout::checks()) {
    auto* c = new QCheckBox(this);
    c->setObjectName(qs(r.name));
    c->setGeometry(r.x, r.y, layout::kCheckSize, layout::kCheckSize);
    c->setAutoFillBackground(true);
    // A button fills with its Button colour. The Window colour stays the
    // style's own: the box's outline is derived from it and would turn dark
    // green, hard to see on the green ground.
    QPalette pal = c->palette();
    pal.setColor(QPalette::Button, rgb(layout::kCheckBackground));
    c->setPalette(pal);
    c->setAccessibleName(qs(r.accessibleName));
    c->setToolTip(qs(r.tooltip));
    checks_[static_cast<int>(r.id)] = c;
  }

  for (const layout::TextRow& r : layout::texts()) {
    auto* t = new QLineEdit(qs(r.text), r.in == layout::Container::Gamen ? gamen_->inner() : this);
    t->setObjectName(qs(r.name));
    t->setGeometry(r.at.x, r.at.y, r.at.w, r.at.h);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setFont(japaneseFont(r.points));
    t->setTextMargins(0, 0, 0, 0);
    makeSunken(t);
    keepTextWhole(t);
    // A right-click on a box opens the teacher's menu, as anywhere else.
    t->setContextMenuPolicy(Qt::NoContextMenu);
    texts_[static_cast<int>(r.id)] = t;
  }

  const layout::ComboRow& c = layout::combo();
  combo_ = new SpeedBox(this);
  combo_->setObjectName(qs(c.name));
  combo_->setEditable(true);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  // Qt would complete a typed "5" to the listed "50" and pause ten times as
  // long; what the user types is the speed.
  combo_->setCompleter(nullptr);
  for (std::string_view item : c.items) combo_->addItem(qs(item));
  combo_->setCurrentText(qs(c.initial));
  combo_->setGeometry(c.at.x, c.at.y, c.at.w, c.at.h);
  combo_->setFont(japaneseFont(c.points));
  combo_->setAccessibleName(qs(c.accessibleName));
  combo_->setToolTip(qs(c.tooltip));
  // The box would open its text's menu for its own right-clicks.
  combo_->setContextMenuPolicy(Qt::NoContextMenu);
  combo_->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);

  // Beside the clock, only while the runs are held.
  const layout::TextRow& clock = layout::text(TextBox::Clock);
  pausedLabel_ = new QLabel(QStringLiteral("一時停止中"), this);
  pausedLabel_->setObjectName(QStringLiteral("pausedLabel"));
  pausedLabel_->setFont(japaneseFont(12, true));
  // A palette, not a style sheet: the first style sheet would bring Qt's
  // style-sheet machinery into the start-up, for one hidden label.
  QPalette yellow = pausedLabel_->palette();
  yellow.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0x00));
  pausedLabel_->setPalette(yellow);
  pausedLabel_->setGeometry(clock.at.x + clock.at.w + 4, clock.at.y, layout::kClientWidth - clock.at.x - clock.at.w - 6,
                            clock.at.h);
  pausedLabel_->hide();
  buildPredictionNote();
}

void Form1::chainFocus() {
  QWidget* previous = nullptr;
  for (std::string_view name : layout::focusOrder()) {
    auto* w = findChild<QWidget*>(qs(name));
    if (!w) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
  gamen_->setFocus();
}

ColorButton* Form1::colour(Button b) const { return qobject_cast<ColorButton*>(button(b)); }

QPushButton* Form1::end() const { return qobject_cast<QPushButton*>(button(Button::end)); }

// ---- Problems ----------------------------------------------------------------

namespace {

// A problem file's bytes, or why they cannot be had. Nothing here waits: a
// FIFO or a device is opened without blocking and refused for what it is
// before a byte is read, and no more than the limit and one byte is read.
ProblemOrError readProblemFileAt(const QString& path) {
  const auto error = [](std::string why) { return ProblemOrError{std::nullopt, std::move(why)}; };
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int why = errno;
    struct stat st {};
    if (why == ENXIO && ::stat(name.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
      return error("これはソケットで、問題のファイルではありません");
    switch (why) {
      case ENOENT:
      case ENOTDIR: return error("ファイルが見つかりません");
      case ELOOP: return error("シンボリックリンクが輪になっていて、ファイルにたどり着けません");
      case EACCES:
      case EPERM: return error("このファイルを読むことが許されていません");
      case ENAMETOOLONG: return error("ファイルの名前が長すぎます");
      default: return error("ファイルを開けません");
    }
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return error("ファイルを開けません");
  if (S_ISDIR(st.st_mode)) return error("これはフォルダーです。問題のファイルを選んでください");
  if (S_ISFIFO(st.st_mode)) return error("これはパイプ（FIFO）で、問題のファイルではありません");
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return error("これは装置（デバイス）で、問題のファイルではありません");
  if (S_ISSOCK(st.st_mode)) return error("これはソケットで、問題のファイルではありません");
  if (!S_ISREG(st.st_mode)) return error("ふつうのファイルではないので、開けません");
  if (static_cast<std::uint64_t>(st.st_size) > kMaxProblemBytes)
    return error(oversizedMessage(static_cast<std::uint64_t>(st.st_size)));
  std::string data(kMaxProblemBytes + 1, '\0');
  std::size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return error("ファイルを読めません");
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // A file that grew while it was read.
  if (got > kMaxProblemBytes) return error(oversizedMessage(got));
  data.resize(got);
  return readProblem(data);
}

}  // namespace

bool Form1::openProblemFile(const QString& path) { return openRead(readProblemFileAt(path), path); }

bool Form1::openProblemText(std::string_view text, const QString& name) { return openRead(readProblem(text), name); }

bool Form1::openRead(const ProblemOrError& r, const QString& path) {
  if (r.problem) {
    problemError_.clear();
    setProblem(*r.problem);
    return true;
  }
  problemError_ = qs(r.error);
  std::fprintf(stderr, "ichijikansu: %s: %s\n", QFile::encodeName(path).constData(), r.error.c_str());
  // Not modal: the window goes on as it was, and no event loop is entered here.
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("問題を開けません"),
                              QStringLiteral("%1\n\n%2").arg(QFileInfo(path).fileName(), problemError_),
                              QMessageBox::Ok, this);
  // The file's name and the problem's texts are anyone's: never markup.
  box->setTextFormat(Qt::PlainText);
  box->setObjectName(QStringLiteral("problemError"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  return false;
}

void Form1::setProblem(const Problem& p) {
  if (quitting_ || !checkProblem(p).empty()) return;
  program_.setProblem(p);
  arm();
  if (help_) help_->setProblem(p);
  setWindowTitle(qs(windowCaption(p)));
  const Captions c = captionsFor(p);
  for (const Captions::ButtonText& b : c.buttons) {
    button(b.id)->setText(qs(b.caption));
    button(b.id)->setAccessibleName(qs(b.accessibleName));
  }
  std::vector<Captions::PlaceText> labels;
  for (const Captions::LabelText& l : c.lanes) labels.push_back({l.name, l.text, {}});
  labels.push_back({"Label1", c.clock, {}});
  for (const Captions::PlaceText& l : c.places) labels.push_back(l);
  for (const Captions::PlaceText& l : labels)
    for (const layout::LabelRow& r : layout::labels()) {
      if (r.name != l.name) continue;
      layout::LabelRow row = r;
      row.text = l.text;
      if (l.at.w > 0) row.at = l.at;  // the map's ends: a box that holds the name
      for (SceneItem& it : scene_)
        if (it.name == qs(r.name)) {
          const QString name = it.name;
          it = label(row);
          it.name = name;
        }
    }
  update();
}

ShelfWindow* Form1::openShelf() {
  if (!shelf_) shelf_ = new ShelfWindow(this);
  shelf_->show();
  shelf_->raise();
  shelf_->activateWindow();
  return shelf_;
}

ProblemEditor* Form1::openProblemEditor() {
  if (!editor_) editor_ = new ProblemEditor(this);
  editor_->show();
  editor_->raise();
  editor_->activateWindow();
  return editor_;
}

QFileDialog* Form1::askProblemFile() {
  useQtJapanese();
  auto* dialog = new QFileDialog(this, QStringLiteral("問題を開く"), QString(), QStringLiteral("問題ファイル (*.json)"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(QStringLiteral("openProblemDialog"));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { openProblemFile(path); });
  dialog->open();
  return dialog;
}

bool Form1::actOnProblem(menu::Item item) {
  switch (item) {
    case menu::Item::OpenProblem: askProblemFile(); return true;
    case menu::Item::MakeProblem: openProblemEditor(); return true;
    case menu::Item::Shelf: openShelf(); return true;
    case menu::Item::DefaultProblem: setProblem(defaultProblem()); return true;
    default: return false;
  }
}

void Form1::dragEnterEvent(QDragEnterEvent* e) {
  const QList<QUrl> urls = e->mimeData()->urls();
  if (!urls.isEmpty() && urls.first().isLocalFile()) e->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* e) {
  const QList<QUrl> urls = e->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  e->acceptProposedAction();
  openProblemFile(urls.first().toLocalFile());
}

// ---- Driving the program -----------------------------------------------------

void Form1::setTickSource(std::function<std::uint32_t()> source) {
  ticks_ = source ? std::move(source) : std::function<std::uint32_t()>(monotonicMs);
  arm();
}

void Form1::clicked(Button b) {
  if (quitting_) return;
  if (b == Button::end) {
    quit();
    return;
  }
  program_.click(b);
  arm();
}

void Form1::wake() {
  if (quitting_) return;
  program_.wake();
  arm();
}

void Form1::arm() {
  timer_.stop();
  if (pausedLabel_) pausedLabel_->setVisible(program_.paused() && !quitting_);
  showPredictions();
  if (quitting_) return;
  const Wait w = program_.wait();
  if (w.kind != Wait::Kind::Tick) return;  // 次, another click, or nothing
  // Signed: a deadline already passed gives a negative distance. A zero
  // timer still fires only after the posted repaints: the minute shows first.
  const auto left = static_cast<std::int32_t>(w.at - tickCount());
  timer_.start(std::max<std::int32_t>(0, left));
}

void Form1::quit() {
  // At once, from however many runs are going: the program draws nothing
  // more, no timer is left standing, and the event loop ends with status 0.
  if (quitting_) return;
  quitting_ = true;
  program_.click(Button::end);
  timer_.stop();
  hide();
  QCoreApplication::exit(0);
}

void Form1::closeEvent(QCloseEvent* e) {
  // Closing the window by its frame ends the program like 終了 does. Letting
  // it merely hide would leave a run waiting invisibly for 次 for ever.
  quit();
  e->accept();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
    return !quitting_ && predictionPress(watched, event);
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  if (teacherKey(key) || predictionKey(key)) return true;
  const bool open = key->key() == Qt::Key_O && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
  if (key->key() != Qt::Key_PageDown && key->key() != Qt::Key_PageUp && key->key() != Qt::Key_Escape &&
      key->key() != Qt::Key_F1 && !open)
    return false;
  if (open) {
    if (!key->isAutoRepeat()) actOnProblem(menu::Item::OpenProblem);
    return true;
  }
  if (key->key() == Qt::Key_F1) {
    showHelp();
    return true;
  }
  if (key->key() == Qt::Key_Escape) {
    // Every run stops where it is; the picture stays.
    program_.stop();
    arm();
    return true;
  }
  // Remotes send PageDown for "next" and PageUp for "back": back a minute in
  // a manual run. Neither reaches the focused control, so the remote never
  // moves the speed box through its list. A held key repeats, a click does
  // not: one press, one step.
  if (key->isAutoRepeat()) return true;
  if (key->key() == Qt::Key_PageDown && tugihe()->isEnabled()) tugihe()->click();
  if (key->key() == Qt::Key_PageUp) act(menu::Item::Back);
  return true;
}

void Form1::showHelp() {
  if (!help_) help_ = new HelpWindow(this);
  // The crossing minutes only once the teacher has shown the answers.
  help_->setShowAnswers(program_.panel().view().answers);
  help_->setProblem(program_.problem());
  help_->show();
  help_->raise();
  help_->activateWindow();
}

// ---- The scene ---------------------------------------------------------------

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

void Form1::paintEvent(QPaintEvent* e) {
  if (!iconSet_) {
    // The icon once the window shows: decoding its sizes would hold up the
    // first picture by more than a tenth of the whole start-up.
    iconSet_ = true;
    QTimer::singleShot(0, this, [this] { setWindowIcon(programIcon()); });
  }
  QPainter p(this);
  p.fillRect(e->rect(), rgb(layout::kWindowBackground));
  const QRectF dirty = e->rect();
  for (const SceneItem& it : scene_)
    if (it.bounds().intersects(dirty)) it.paint(p);
}

double Form1::markerTop(Object o) const { return scene_[markerItem_[static_cast<int>(o)]].rect.top(); }

QLineF Form1::guide(Guide g) const {
  if (isRoadGuide(g)) return scene_[roadGuideItem_[static_cast<int>(g)]].line;
  const PictureItem& it = program_.panel().picture().guide(g);
  return QLineF(it.points[0].x, it.points[0].y, it.points[1].x, it.points[1].y);
}

// ---- The board -----------------------------------------------------------------

std::uint32_t Form1::tickCount() { return ticks_(); }

void Form1::setMarkerTop(Object o, double top) {
  moveItem(item(markerItem_[static_cast<int>(o)]), [top](SceneItem& it) { it.rect.moveTop(top); });
}

double Form1::markerLeft(Object o) { return scene_[markerItem_[static_cast<int>(o)]].rect.left(); }

void Form1::setGuide(Guide g, double x1, double x2, double y1, double y2) {
  const QLineF l(x1, y1, x2, y2);
  if (isRoadGuide(g))
    moveItem(item(roadGuideItem_[static_cast<int>(g)]), [&](SceneItem& it) { it.line = l; });
  else
    program_.panel().setGuide(g, x1, x2, y1, y2);  // the panel's are in its picture
}

void Form1::setText(TextBox t, std::string_view s) { text(t)->setText(qs(s)); }

void Form1::moveText(TextBox t, int left, int top) { text(t)->move(left, top); }

bool Form1::isChecked(CheckBox c) { return check(c)->isChecked(); }

std::string Form1::speedText() { return combo_->currentText().toStdString(); }

void Form1::setNextEnabled(bool enabled) {
  QWidget* next = tugihe();
  if (!enabled && focusWidget() == next) {
    // A focused control that is disabled hands the focus on, and the next
    // Space would press whatever took it. The window holds the focus
    // meanwhile, and gives it back when 次 can be pressed again.
    holdingNextFocus_ = true;
    setFocus(Qt::OtherFocusReason);
  }
  next->setEnabled(enabled);
  if (enabled && holdingNextFocus_) {
    holdingNextFocus_ = false;
    if (focusWidget() == this) next->setFocus(Qt::OtherFocusReason);
  }
}

void Form1::panelChanged(Picture& picture) {
  if (gamen_) gamen_->changed(picture.takeChanges());
}

TextMetrics* Form1::panelMetrics() { return gamen_ ? &gamen_->metrics() : nullptr; }

}  // namespace ichi
