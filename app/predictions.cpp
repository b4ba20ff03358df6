// The pupils' predictions on the desktop: presses on the graph go to the
// core's editor while drawing is on (its keys come through the core's key
// table, Form1::perform), and the window shows its note, the comparison's
// texts and the class's table. The rules are the core's.

#include <QApplication>
#include <QEvent>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/driver.h"
#include "app/fromcore.h"
#include "app/fonts.h"
#include "app/gamen.h"
#include "app/predictions.h"
#include "core/predictioncompare.h"
#include "core/predictionlink.h"
#include "core/program.h"

namespace ichi {
namespace {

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

Predictions::Predictions(QWidget& window, Gamen& gamen, const Program& program, ProgramDriver& driver)
    : QObject(&window), window_(window), gamen_(gamen), program_(program), driver_(driver) {
  // Under the graph, between the speed box and 終了, only while drawing.
  note_ = new QLabel(&window);
  note_->setObjectName(QStringLiteral("predictionNote"));
  note_->setTextFormat(Qt::PlainText);
  note_->setFont(japaneseFont(11, true));
  QPalette yellow = note_->palette();
  yellow.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0x00));
  note_->setPalette(yellow);
  note_->setGeometry(552, 568, 276, 30);
  note_->setWordWrap(true);
  note_->hide();
  // Presses on the graph; its keys come through the core's key table (Form1::perform).
  QApplication::instance()->installEventFilter(this);
  driver_.setAfter([this] { show(); });
}

void Predictions::show() {
  const bool drawing = program_.predictions().drawing() && !driver_.quitting();
  if (note_) {
    if (drawing) note_->setText(qs(program_.predictions().note()));
    note_->setVisible(drawing);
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

bool Predictions::act(menu::Item item) {
  switch (item) {
    case menu::Item::Predict: driver_.call([](Program& p) { p.toggleDrawing(); }); break;
    case menu::Item::ClearPrediction: driver_.call([](Program& p) { p.clearPredictions(); }); break;
    case menu::Item::ComparePrediction: {
      PanelView v = program_.panel().view();
      v.compare = !v.compare;
      driver_.call([&v](Program& p) { p.setView(v); });
      if (!comparisonWindow_) {
        comparisonWindow_ = toolWindow(&window_, QStringLiteral("comparisonWindow"), QStringLiteral("予想と比べる"));
        auto* box = new QVBoxLayout(comparisonWindow_);
        comparisonText_ = plainLabel(comparisonWindow_, QStringLiteral("comparisonText"));
        box->addWidget(comparisonText_);
        comparisonWindow_->resize(520, 160);
      }
      comparisonWindow_->setVisible(v.compare);
      if (v.compare) comparisonWindow_->raise();
      break;
    }
    case menu::Item::CopyPredictionLink: copyLink(); break;
    case menu::Item::ClassPredictions: openClass(); break;
    default: return false;
  }
  show();
  return true;
}

void Predictions::copyLink() {
  if (const std::optional<std::string> link = program_.predictionLink())
    QGuiApplication::clipboard()->setText(qs(*link));
}

void Predictions::openClass() {
  if (!classWindow_) {
    classWindow_ = toolWindow(&window_, QStringLiteral("classWindow"), QStringLiteral("みんなの予想"));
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

void Predictions::overlayClass(const QString& pasted) {
  if (driver_.quitting()) return;
  openClass();
  const QByteArray text = pasted.toUtf8();
  std::vector<std::string> lines;
  driver_.call([&](Program& p) {
    lines = predict::summary(p.readClass(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
  });
  classText_->setText(joined(lines));
}

bool Predictions::eventFilter(QObject* watched, QEvent* event) {
  if (driver_.quitting()) return false;
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
    return watched == gamen_.inner() && press(event);
  return false;
}

bool Predictions::press(const QEvent* e) {
  if (!program_.predictions().drawing()) return false;
  const auto* m = static_cast<const QMouseEvent*>(e);
  if (m->button() != Qt::LeftButton) return false;
  // A double press reaches the editor as its second press: the editor tells it by time and place.
  predict::Result r;
  driver_.call([&](Program& p) { r = p.pressGraph(m->position().x(), m->position().y()); });
  return r.used;
}

}  // namespace ichi
