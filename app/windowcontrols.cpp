#include "app/windowcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/controls.h"
#include "app/fonts.h"
#include "app/fromcore.h"
#include "app/gamen.h"
#include "app/speedbox.h"
#include "app/sunkenbox.h"

namespace ichi {
namespace {

QFont fontOf(const layout::Font& f) { return japaneseFont(f.points > 0 ? f.points : layout::kDefaultPoints, f.bold); }

}  // namespace

void WindowControls::build(QWidget& window, std::function<void(Button)> clicked) {
  // Frames first: the window-level buttons lying over them are raised later.
  int f = 0;
  for (const layout::FrameRow& r : layout::frames()) {
    auto* frame = new CaptionFrame(qs(r.caption), rgb(r.background), rgb(r.captionColour), &window);
    frame->setObjectName(qs(r.name));
    frame->setGeometry(r.at.x, r.at.y, r.at.w, r.at.h);
    frame->setFont(fontOf(r.font));
    frames_[static_cast<std::size_t>(f++)] = frame;
  }

  gamen_ = new Gamen(layout::panel(), &window);
  gamen_->setObjectName(qs(layout::panel().name));

  for (const layout::ButtonRow& r : layout::buttons()) {
    QWidget* parent = r.in == layout::Container::Frame1   ? static_cast<QWidget*>(frames_[0])
                      : r.in == layout::Container::Frame2 ? static_cast<QWidget*>(frames_[1])
                                                          : &window;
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
    QObject::connect(b, &QAbstractButton::clicked, &window, [clicked, id] { clicked(id); });
  }

  for (const layout::CheckRow& r : layout::checks()) {
    auto* c = new QCheckBox(&window);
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
    auto* t = new QLineEdit(qs(r.text), r.in == layout::Container::Gamen ? gamen_->inner() : &window);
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
  combo_ = new SpeedBox(&window);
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
  pausedLabel_ = new QLabel(QStringLiteral("一時停止中"), &window);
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
  chainFocus(window);
}

void WindowControls::chainFocus(QWidget& window) {
  QWidget* previous = nullptr;
  for (std::string_view name : layout::focusOrder()) {
    auto* w = window.findChild<QWidget*>(qs(name));
    if (!w) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
  gamen_->setFocus();
}

void WindowControls::setNames(const Captions& c) {
  for (const Captions::ButtonText& b : c.buttons) {
    button(b.id)->setText(qs(b.caption));
    button(b.id)->setAccessibleName(qs(b.accessibleName));
  }
}

}  // namespace ichi
