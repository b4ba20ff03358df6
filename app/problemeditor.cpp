/*
 * A form of text fields that is read again in full after each edit of the problem. The fields'
 * signals lead to changed(), which collects them into a ProblemForm, has readForm check it, and
 * sets the status line, the buttons, the preview and the statement from that one result. The lane
 * shortcuts only write new text into a points field, whose signal starts the same path. Applying
 * and saving read the fields afresh, so no parsed problem is kept in the editor itself.
 */
#include "app/problemeditor.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/fonts.h"
#include "app/form1.h"
#include "app/qttranslation.h"
#include "core/layout.h"
#include "core/statement.h"

namespace ichi {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string str(const QString& s) { return s.toStdString(); }

// Each lane's marker colour: the first traveller's, the second's, the third's.
QColor laneColour(int i) {
  const Object o = i == 0 ? Object::WalkerA : i == 1 ? Object::WalkerB : Object::Bus;
  // fromRgb ignores alpha bits, so the line colours are opaque.
  return QColor::fromRgb(static_cast<QRgb>(layout::marker(o).fill));
}

}  // namespace

ProblemPreview::ProblemPreview(QWidget* parent, int size) : QWidget(parent) {
  setFixedSize(size, size);
  setAccessibleName(QStringLiteral("グラフの下書き"));
}

// Without a problem only the empty plot is painted. update() merely schedules the repaint, so
// several changes in a row can share one.
void ProblemPreview::setProblem(const std::optional<Problem>& p) {
  problem_ = p;
  update();
}

void ProblemPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xFF, 0xFF, 0xC0));
  const QRectF plot = QRectF(rect()).adjusted(12, 12, -12, -12);
  p.setPen(QPen(QColor(0, 0x80, 0), 1));
  p.drawRect(plot);
  if (!problem_) return;
  // Only the width is passed on, so the plot has to be square; the fixed size in the constructor
  // sees to that. The points come back relative to the plot, hence the translation after the frame
  // is drawn.
  const Preview v = previewOf(*problem_, plot.width());
  p.translate(plot.topLeft());
  p.setPen(QPen(QColor(0, 0x80, 0), 1, Qt::DotLine));
  for (double x : v.columns) p.drawLine(QPointF(x, 0), QPointF(x, plot.height()));
  for (double y : v.rows) p.drawLine(QPointF(0, y), QPointF(plot.width(), y));
  // Turned on only after the grid, so that the one-pixel lines are not blurred.
  p.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 3; ++i) {
    const auto& line = v.lines[static_cast<std::size_t>(i)];
    // front() below needs at least one point.
    if (line.empty()) continue;
    QPainterPath path(QPointF(line.front().first, line.front().second));
    for (const auto& [x, y] : line) path.lineTo(x, y);
    // The same path is drawn twice: black 5 wide, then the colour 3 wide, which leaves a black
    // edge of 1 on each side. Later lanes lie over earlier ones.
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(laneColour(i), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
  }
}

// Qt::Window gives it a frame of its own although it is a child; the main window still deletes it,
// so window_ stays valid for its lifetime.
ProblemEditor::ProblemEditor(Form1* window) : QWidget(window, Qt::Window), window_(window) {
  setObjectName(QStringLiteral("problemEditor"));
  setWindowTitle(QStringLiteral("問題を作る"));
  setFont(japaneseFont(10));

  auto* head = new QFormLayout;
  title_ = new QLineEdit(this);
  road_ = new QLineEdit(this);
  minutes_ = new QLineEdit(this);
  head->addRow(QStringLiteral("題"), title_);
  head->addRow(QStringLiteral("道のり（m）"), road_);
  head->addRow(QStringLiteral("時間（分）"), minutes_);
  top_ = new QLineEdit(this);
  bottom_ = new QLineEdit(this);
  clock_ = new QLineEdit(this);
  // The placeholders for the two ends are the same names changed() falls back on when these fields
  // are empty.
  top_->setPlaceholderText(QStringLiteral("公園"));
  bottom_->setPlaceholderText(QStringLiteral("駅"));
  clock_->setPlaceholderText(QStringLiteral("（1 人目）が出発してからの時間"));
  head->addRow(QStringLiteral("上の場所"), top_);
  head->addRow(QStringLiteral("下の場所（0 m）"), bottom_);
  head->addRow(QStringLiteral("時計の見出し"), clock_);
  text_ = new QPlainTextEdit(this);
  text_->setTabChangesFocus(true);
  text_->setPlaceholderText(QStringLiteral("空のときは、時刻表から問題文を作ります"));
  text_->setFixedHeight(72);
  head->addRow(QStringLiteral("問題文"), text_);
  statement_ = new QLabel(this);
  statement_->setObjectName(QStringLiteral("statement"));
  statement_->setTextFormat(Qt::PlainText);  // a teacher's text is never markup
  statement_->setWordWrap(true);
  head->addRow(statement_);

  auto* lanes = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    Lane& l = lanes_[static_cast<std::size_t>(i)];
    auto* box = new QGroupBox(QStringLiteral("%1 人目").arg(i + 1), this);
    auto* g = new QGridLayout(box);
    l.name = new QLineEdit(box);
    l.name->setMaxLength(8);
    l.points = new QPlainTextEdit(box);
    // Tab moves on to the next field and is not typed into the points.
    l.points->setTabChangesFocus(true);
    l.points->setToolTip(QStringLiteral("1 行に 1 点：分, 駅からの道のり m（分数は 190/3 のように）"));
    l.setOff = new QLineEdit(QStringLiteral("0"), box);
    l.from = new QComboBox(box);
    l.from->addItems({QStringLiteral("公園から"), QStringLiteral("駅から")});
    l.speed = new QLineEdit(box);
    l.walk = new QPushButton(QStringLiteral("出発を足す"), box);
    l.stopMinutes = new QLineEdit(box);
    l.stop = new QPushButton(QStringLiteral("止まるを足す"), box);
    g->addWidget(new QLabel(QStringLiteral("名前"), box), 0, 0);
    g->addWidget(l.name, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("点（分, m）"), box), 1, 0, 1, 4);
    g->addWidget(l.points, 2, 0, 1, 4);
    g->addWidget(l.setOff, 3, 0);
    g->addWidget(new QLabel(QStringLiteral("分に"), box), 3, 1);
    g->addWidget(l.from, 3, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("分速"), box), 4, 0);
    g->addWidget(l.speed, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("m"), box), 4, 2);
    g->addWidget(l.walk, 4, 3);
    g->addWidget(l.stopMinutes, 5, 0);
    g->addWidget(new QLabel(QStringLiteral("分"), box), 5, 1);
    g->addWidget(l.stop, 5, 2, 1, 2);
    lanes->addWidget(box);
    // Only the name and the points belong to the problem. The other inputs of a lane are read when
    // a shortcut button is pressed, so editing them checks nothing.
    connect(l.name, &QLineEdit::textChanged, this, [this] { changed(); });
    connect(l.points, &QPlainTextEdit::textChanged, this, [this] { changed(); });
    connect(l.walk, &QPushButton::clicked, this, [this, i] { addWalk(i); });
    connect(l.stop, &QPushButton::clicked, this, [this, i] { addStop(i); });
  }
  for (QLineEdit* e : {title_, road_, minutes_, top_, bottom_, clock_})
    connect(e, &QLineEdit::textChanged, this, [this] { changed(); });
  connect(text_, &QPlainTextEdit::textChanged, this, [this] { changed(); });

  preview_ = new ProblemPreview(this);
  status_ = new QLabel(this);
  // It quotes what was typed and a file's name: plain text, never markup.
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  status_->setObjectName(QStringLiteral("status"));
  apply_ = new QPushButton(QStringLiteral("この問題で始める"), this);
  save_ = new QPushButton(QStringLiteral("保存…"), this);
  default_ = new QPushButton(QStringLiteral("元の問題に戻す"), this);
  connect(apply_, &QPushButton::clicked, this, [this] {
    const ProblemOrError r = readForm(form());
    // The button is disabled while the form is bad, but the result is read anew here and may be
    // dereferenced only if it holds a problem.
    if (r.problem) window_->setProblem(*r.problem);
  });
  connect(save_, &QPushButton::clicked, this, [this] { askWhereToSave(); });
  connect(default_, &QPushButton::clicked, this, [this] {
    // Filling the fields changes only this editor; the main window needs its own call.
    setForm(formOf(defaultProblem()));
    window_->setProblem(defaultProblem());
  });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(apply_);
  buttons->addWidget(save_);
  buttons->addStretch();
  buttons->addWidget(default_);
  auto* top = new QHBoxLayout;
  top->addLayout(head, 1);
  top->addWidget(preview_);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(lanes);
  all->addWidget(status_);
  all->addLayout(buttons);

  // This comes last because setForm ends in changed(), which uses the status line, buttons,
  // preview and statement created above.
  setForm(formOf(window_->program().problem()));
}

void ProblemEditor::setForm(const ProblemForm& f) {
  // Each setText below emits a signal. Without the flag, changed() would run on a mixture of old
  // and new fields; instead it runs once at the end, and the flag must be cleared before that call
  // or it would return at once.
  filling_ = true;
  title_->setText(qs(f.title));
  road_->setText(qs(f.road));
  minutes_->setText(qs(f.minutes));
  top_->setText(qs(f.top));
  bottom_->setText(qs(f.bottom));
  clock_->setText(qs(f.clock));
  text_->setPlainText(qs(f.text));
  for (std::size_t i = 0; i < 3; ++i) {
    lanes_[i].name->setText(qs(f.names[i]));
    lanes_[i].points->setPlainText(qs(f.points[i]));
  }
  filling_ = false;
  changed();
}

ProblemForm ProblemEditor::form() const {
  // The values are matched by position: title, road, minutes, names, points, text, top, bottom,
  // clock. Most are plain strings, so a changed order in ProblemForm could still compile and put
  // text in the wrong field. The two empty braces are the names and points filled in by the loop.
  ProblemForm f{str(title_->text()), str(road_->text()), str(minutes_->text()), {}, {},
                str(text_->toPlainText()), str(top_->text()), str(bottom_->text()), str(clock_->text())};
  for (std::size_t i = 0; i < 3; ++i) {
    f.names[i] = str(lanes_[i].name->text());
    f.points[i] = str(lanes_[i].points->toPlainText());
  }
  return f;
}

void ProblemEditor::changed() {
  if (filling_) return;
  const ProblemOrError r = readForm(form());
  status_->setText(r.problem ? QStringLiteral("この問題で動かせます。") : qs(r.error));
  status_->setStyleSheet(r.problem ? QString() : QStringLiteral("color: #C00000;"));
  apply_->setEnabled(r.problem.has_value());
  save_->setEnabled(r.problem.has_value());
  // An empty result clears the old graph, so the preview does not show a problem that no longer
  // matches the fields.
  preview_->setProblem(r.problem);
  QStringList paras;
  if (r.problem)
    for (const std::string& para : statementParagraphs(*r.problem)) paras << qs(para);
  statement_->setText(paras.join(QLatin1Char('\n')));
  // The shortcuts name the ends as the problem does.
  const QString top = top_->text().trimmed().isEmpty() ? QStringLiteral("公園") : top_->text().trimmed();
  const QString bottom = bottom_->text().trimmed().isEmpty() ? QStringLiteral("駅") : bottom_->text().trimmed();
  for (Lane& l : lanes_) {
    // Only the item's text changes. The selected index stays, and addWalk() relies on index 0
    // being the upper end.
    l.from->setItemText(0, top + QStringLiteral("から"));
    l.from->setItemText(1, bottom + QStringLiteral("から"));
  }
}

void ProblemEditor::addWalk(int i) {
  Lane& l = lanes_[static_cast<std::size_t>(i)];
  // The core works on a copy of the form and returns the lane's new points or an error. The
  // `ichi::` is needed because the member of the same name hides the free function.
  showShortcut(i, ichi::addWalk(form(), static_cast<std::size_t>(i), str(l.setOff->text()), l.from->currentIndex() == 0,
                                str(l.speed->text())));
}

void ProblemEditor::addStop(int i) {
  Lane& l = lanes_[static_cast<std::size_t>(i)];
  showShortcut(i, ichi::addStop(form(), static_cast<std::size_t>(i), str(l.stopMinutes->text())));
}

void ProblemEditor::showShortcut(int i, const Shortcut& s) {
  // On an error the points stay as they were, and the message stands until the next check replaces
  // it.
  if (!s.error.empty()) {
    status_->setText(qs(s.error));
    status_->setStyleSheet(QStringLiteral("color: #C00000;"));
    return;
  }
  // The signal from this call runs changed(), which checks the new points and updates status and
  // preview. setPlainText also clears the field's undo history.
  lanes_[static_cast<std::size_t>(i)].points->setPlainText(qs(s.points));
}

bool ProblemEditor::saveTo(const QString& path) {
  // Checked before the file is opened, because opening truncates it: a bad form leaves an existing
  // file untouched.
  const ProblemOrError r = readForm(form());
  if (!r.problem) {
    status_->setText(qs(r.error));
    return false;
  }
  QFile out(path);
  const std::string text = writeProblem(*r.problem);
  // Writes are buffered, so a full disk may show only at the flush; a short count is a failure
  // too.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) || !out.flush()) {
    status_->setText(QStringLiteral("保存できません：%1").arg(out.errorString()));
    return false;
  }
  status_->setText(QStringLiteral("保存しました：%1").arg(path));
  return true;
}

void ProblemEditor::askWhereToSave() {
  // Not modal and no event loop of its own: the answer comes as a signal.
  if (!saveDialog_) {
    // The dialog is built once and reused. Connecting outside this block would add a connection at
    // each opening and write the file several times.
    useQtJapanese();
    saveDialog_ = new QFileDialog(this, QStringLiteral("問題を保存"), QString(), QStringLiteral("問題ファイル (*.json)"));
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets one: "abc" is saved as "abc.json".
    saveDialog_->setDefaultSuffix(QStringLiteral("json"));
    connect(saveDialog_, &QFileDialog::fileSelected, this, [this](const QString& path) { saveTo(path); });
  }
  saveDialog_->open();
}

}  // namespace ichi
