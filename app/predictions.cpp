// The pupils' predictions on the desktop: presses on the graph and keys go
// to the core's editor while drawing is on, and the window shows its note,
// the comparison's texts and the class's table. The rules are the core's.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/fonts.h"
#include "app/form1.h"
#include "app/gamen.h"
#include "core/predictioncompare.h"
#include "core/predictionlink.h"

namespace ichi {
namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QString joined(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& l : lines) out << qs(l);
  return out.join(QLatin1Char('\n'));
}

// A window of its own beside the main one, its texts plain, never markup.
QWidget* toolWindow(QWidget* owner, const QString& name, const QString& title) {
  auto* w = new QWidget(owner, Qt::Window);
  w->setObjectName(name);
  w->setWindowTitle(title);
  w->setFont(japaneseFont(12));
  return w;
}

QLabel* plainLabel(QWidget* parent, const QString& name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setTextFormat(Qt::PlainText);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

}  // namespace

void Form1::buildPredictionNote() {
  // Under the graph, between the speed box and 終了, only while drawing.
  predictionNote_ = new QLabel(this);
  predictionNote_->setObjectName(QStringLiteral("predictionNote"));
  predictionNote_->setTextFormat(Qt::PlainText);
  predictionNote_->setFont(japaneseFont(11, true));
  QPalette yellow = predictionNote_->palette();
  yellow.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0x00));
  predictionNote_->setPalette(yellow);
  predictionNote_->setGeometry(552, 568, 276, 30);
  predictionNote_->setWordWrap(true);
  predictionNote_->hide();
}

void Form1::showPredictions() {
  const bool drawing = program_.predictions().drawing() && !quitting_;
  if (predictionNote_) {
    if (drawing) predictionNote_->setText(qs(program_.predictions().note()));
    predictionNote_->setVisible(drawing);
  }
  if (comparisonText_) {
    const predict::Comparison& c = program_.panel().comparison();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < c.rows.size(); ++i) lines.push_back(predict::rowText(c, i));
    if (lines.empty()) lines.push_back(c.message);
    comparisonText_->setText(joined(lines));
  }
  if (classText_ && !program_.classPredictions()) classText_->clear();
}

bool Form1::actOnPrediction(menu::Item item) {
  switch (item) {
    case menu::Item::Predict: program_.toggleDrawing(); break;
    case menu::Item::ClearPrediction: program_.clearPredictions(); break;
    case menu::Item::ComparePrediction: {
      PanelView v = program_.panel().view();
      v.compare = !v.compare;
      program_.setView(v);
      if (!comparisonWindow_) {
        comparisonWindow_ = toolWindow(this, QStringLiteral("comparisonWindow"), QStringLiteral("予想と比べる"));
        auto* box = new QVBoxLayout(comparisonWindow_);
        comparisonText_ = plainLabel(comparisonWindow_, QStringLiteral("comparisonText"));
        box->addWidget(comparisonText_);
        comparisonWindow_->resize(520, 160);
      }
      comparisonWindow_->setVisible(v.compare);
      if (v.compare) comparisonWindow_->raise();
      break;
    }
    case menu::Item::CopyPredictionLink: copyPredictionLink(); break;
    case menu::Item::ClassPredictions: openClassWindow(); break;
    default: return false;
  }
  showPredictions();
  return true;
}

void Form1::copyPredictionLink() {
  if (const std::optional<std::string> link = program_.predictionLink())
    QGuiApplication::clipboard()->setText(qs(*link));
}

void Form1::openClassWindow() {
  if (!classWindow_) {
    classWindow_ = toolWindow(this, QStringLiteral("classWindow"), QStringLiteral("みんなの予想"));
    auto* box = new QVBoxLayout(classWindow_);
    box->addWidget(new QLabel(QStringLiteral("予想のリンクを 1 行に 1 つずつ貼りつけてください。"), classWindow_));
    classInput_ = new QPlainTextEdit(classWindow_);
    classInput_->setObjectName(QStringLiteral("classInput"));
    // Pasted as text: a link's markup is never rendered.
    classInput_->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->addWidget(classInput_, 1);
    auto* overlay = new QPushButton(QStringLiteral("重ねる"), classWindow_);
    overlay->setObjectName(QStringLiteral("classOverlay"));
    connect(overlay, &QPushButton::clicked, this, [this] { overlayClass(classInput_->toPlainText()); });
    box->addWidget(overlay);
    classText_ = plainLabel(classWindow_, QStringLiteral("classText"));
    classText_->setWordWrap(true);
    box->addWidget(classText_, 1);
    classWindow_->resize(560, 480);
  }
  classWindow_->show();
  classWindow_->raise();
  classWindow_->activateWindow();
}

void Form1::overlayClass(const QString& pasted) {
  if (quitting_) return;
  openClassWindow();
  const QByteArray text = pasted.toUtf8();
  const predict::ClassPredictions& c = program_.readClass(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  classText_->setText(joined(predict::summary(c)));
  showPredictions();
}

bool Form1::predictionKey(const QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  const int k = key->key();
  if (k == Qt::Key_Y && mods == Qt::NoModifier) {
    // A box the teacher types into keeps its letters.
    const auto* edit = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
    if (edit && !edit->isReadOnly()) return false;
    if (!key->isAutoRepeat()) act(menu::Item::Predict);
    return true;
  }
  if (!program_.predictions().drawing() || (mods & ~Qt::ShiftModifier)) return false;
  predict::Key which;
  switch (k) {
    case Qt::Key_Left: which = predict::Key::Left; break;
    case Qt::Key_Right: which = predict::Key::Right; break;
    case Qt::Key_Up: which = predict::Key::Up; break;
    case Qt::Key_Down: which = predict::Key::Down; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: which = predict::Key::Enter; break;
    case Qt::Key_Backspace: which = predict::Key::Backspace; break;
    default: return false;
  }
  const predict::Result r = program_.predictionKey(which, mods == Qt::ShiftModifier);
  if (r.used) showPredictions();
  return r.used;
}

bool Form1::predictionPress(QObject* watched, const QEvent* e) {
  if (watched != gamen_->inner() || !program_.predictions().drawing()) return false;
  const auto* m = static_cast<const QMouseEvent*>(e);
  if (m->button() != Qt::LeftButton) return false;
  // A double press reaches the editor as its second press: the editor tells it by time and place.
  const predict::Result r = program_.pressGraph(m->position().x(), m->position().y());
  if (r.used) showPredictions();
  return r.used;
}

}  // namespace ichi
