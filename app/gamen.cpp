#include "app/gamen.h"

#include <QPaintEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "app/controls.h"
#include "app/fonts.h"
#include "app/scene.h"

namespace ichi {
namespace {

// Pixel (x, y) is the square from x to x + 1; strokes run through centres.
QPointF centre(QPointF p) { return p + QPointF(0.5, 0.5); }

QRectF strokeBounds(QPointF a, QPointF b, double width) {
  const double m = width / 2.0 + 2.0;
  return QRectF(centre(a), centre(b)).normalized().adjusted(-m, -m, m, m);
}

}  // namespace

class Gamen::Canvas : public QWidget {
 public:
  Canvas(Gamen* panel, const QRect& area) : QWidget(panel), panel_(panel) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
    setGeometry(area);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    panel_->paintCanvas(p, e->rect());
  }

 private:
  Gamen* panel_;
};

Gamen::Gamen(const layout::PanelRow& row, QWidget* parent)
    : QWidget(parent),
      background_(QColor::fromRgb(static_cast<QRgb>(row.background))),
      foreground_(QColor::fromRgb(static_cast<QRgb>(row.foreground))),
      inner_(new Canvas(this, QRect(row.border, row.border, row.at.w - 2 * row.border, row.at.h - 2 * row.border))) {
  setFocusPolicy(Qt::StrongFocus);
  setGeometry(row.at.x, row.at.y, row.at.w, row.at.h);
}

void Gamen::clear() {
  picture_.clear();
  chains_.clear();
  inner_->update();
}

void Gamen::drawLine(QPointF from, QPointF to) { drawLine(from, to, foreground()); }

void Gamen::drawLine(QPointF from, QPointF to, const QColor& colour) {
  addMark(Stroke{from, to, colour, drawWidth_});
}

void Gamen::print(const QString& text) { addMark(Text{currentPos_, fontPoints_, text}); }

void Gamen::setGuide(Guide guide, const PanelLine& line) {
  PanelLine& g = guides_[slot(guide)];
  const QRect before = strokeBounds(g.line.p1(), g.line.p2(), g.width).toAlignedRect();
  g = line;
  inner_->update(before | strokeBounds(g.line.p1(), g.line.p2(), g.width).toAlignedRect());
}

bool Gamen::Chain::retrace(QPointF to) {
  const qsizetype n = points.size();
  if (n < 2) return false;
  const QPointF a = points[n - 2], b = points[n - 1], d = b - a;
  const double length2 = QPointF::dotProduct(d, d);
  auto offLine = [&](QPointF p) {
    const QPointF v = p - a;
    return std::abs(d.x() * v.y() - d.y() * v.x()) > 1e-9 * length2;
  };
  if (length2 == 0 || offLine(pen) || offLine(to)) return false;
  const double from = QPointF::dotProduct(pen - a, d) / length2, at = QPointF::dotProduct(to - a, d) / length2;
  if (from >= 1 && at >= from) return false;  // straight on from the end: an ordinary point
  if (at > 1) {
    points[n - 1] = to;  // back out past the end it came from
  } else if (at < 0) {
    if (n != 2) return false;
    points = QPolygonF{b, to};  // past the start: one longer segment
  }
  pen = to;
  return true;
}

int Gamen::chainFor(Stroke& s) {
  const bool slanted = s.from.x() != s.to.x() && s.from.y() != s.to.y();
  if (!slanted) return -1;
  for (int i = static_cast<int>(chains_.size()) - 1; i >= 0; --i) {
    Chain& c = chains_[static_cast<std::size_t>(i)];
    if (c.pen != s.from || c.colour != s.colour || c.width != s.width) continue;
    if (c.retrace(s.to)) {
      s.chain = i;
      return i;
    }
    if (c.points.last() != c.pen) break;  // the path does not end where the line goes on
    c.points << s.to;
    c.pen = s.to;
    s.chain = i;
    return i;
  }
  chains_.push_back(Chain{QPolygonF{s.from, s.to}, s.to, s.colour, s.width});
  s.chain = static_cast<int>(chains_.size()) - 1;
  s.leads = true;
  return s.chain;
}

void Gamen::addMark(Mark mark) {
  // Repainted where it lands, with all that lies there: where a chain grew,
  // the chain is painted again as one path, in the picture's order.
  if (auto* stroke = std::get_if<Stroke>(&mark)) chainFor(*stroke);
  picture_.push_back(std::move(mark));
  if (const auto* s = std::get_if<Stroke>(&picture_.back()))
    inner_->update(strokeBounds(s->from, s->to, s->width).toAlignedRect());
  else
    inner_->update();
}

QRectF Gamen::markBounds(const Mark& mark) const {
  if (const auto* s = std::get_if<Stroke>(&mark)) {
    if (s->chain < 0) return strokeBounds(s->from, s->to, s->width);
    if (!s->leads) return QRectF();  // painted with its chain
    const Chain& c = chains_[static_cast<std::size_t>(s->chain)];
    const double m = c.width / 2.0 + 2.0;
    return c.points.boundingRect().translated(0.5, 0.5).adjusted(-m, -m, m, m);
  }
  // No glyph is wider than an em or reaches more than 1.5 em below its top.
  const Text& t = std::get<Text>(mark);
  const double em = japaneseFont(t.points).pixelSize();
  return QRectF(t.at, QSizeF(em * t.text.size(), em * 1.5)).adjusted(-2, -2, 2, 2);
}

void Gamen::paintChain(QPainter& p, const Chain& c, const QRectF& within) const {
  // Inside `within`, the segments that reach it give the same stroke as the
  // whole chain (round joins and caps: a union of capsules); a graph line
  // runs left to right, so they are one run of the chain.
  qsizetype first = 0, last = c.points.size() - 1;
  if (within.isValid()) {
    const double m = c.width / 2.0 + 2.0;
    auto reaches = [&](qsizetype i) {
      return QRectF(centre(c.points[i]), centre(c.points[i + 1])).normalized().adjusted(-m, -m, m, m).intersects(within);
    };
    while (first < last && !reaches(first)) ++first;
    while (last > first && !reaches(last - 1)) --last;
  }
  QPainterPath path(centre(c.points[first]));
  for (qsizetype i = first + 1; i <= last; ++i) path.lineTo(centre(c.points[i]));
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(c.colour, c.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void Gamen::paintMark(QPainter& p, const Mark& mark, const QRectF& within) const {
  if (const auto* s = std::get_if<Stroke>(&mark); s && s->chain >= 0) {
    if (s->leads) paintChain(p, chains_[static_cast<std::size_t>(s->chain)], within);
  } else if (s) {
    // Straight grid lines stay sharp; slanted graph lines are smoothed.
    const bool axisAligned = s->from.x() == s->to.x() || s->from.y() == s->to.y();
    p.setRenderHint(QPainter::Antialiasing, !axisAligned);
    p.setPen(QPen(s->colour, s->width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QLineF line = strokeLine(QLineF(s->from, s->to), s->width);
    if (s->from == s->to)
      p.drawPoint(line.p1());  // a round dot, as the first point of a run
    else
      p.drawLine(line);
  } else {
    paintText(p, std::get<Text>(mark));
  }
}

void Gamen::paintText(QPainter& p, const Text& t) const {
  // The axis labels are spaced with blanks for a face whose digits are half
  // an em wide and whose blank is under a third of one. Setting digits and
  // blanks in cells of those widths keeps the minutes under their ticks and
  // the metres clear of the axis with whichever Gothic face is installed.
  // Digits wider than their cell are condensed, all by the same factor, so
  // that neighbours keep a clear gap; other text that would run past the
  // panel's right edge is condensed to end short of it.
  const QFont font = japaneseFont(t.points);
  const double em = font.pixelSize();
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(font);
  p.setPen(foreground());
  const QFontMetricsF fm(font);
  const double cell = em * 0.5;
  const double gap = std::max(2.0, em * 0.08);
  double widestDigit = 0;
  for (char d = '0'; d <= '9'; ++d) widestDigit = std::max(widestDigit, fm.boundingRect(QLatin1Char(d)).width());
  const double digitScale = widestDigit > cell - gap ? (cell - gap) / widestDigit : 1.0;
  const double right = innerSize().width() - gap;
  double x = t.at.x();
  const double y = t.at.y();
  const int n = t.text.size();
  for (int i = 0; i < n;) {
    const QChar c = t.text.at(i);
    if (c == QLatin1Char(' ')) {
      x += em * 0.315;
      ++i;
    } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      // The ink centred in its cell.
      const QRectF ink = fm.boundingRect(c);
      p.save();
      p.translate(x + cell / 2, y);
      p.scale(digitScale, 1.0);
      p.drawText(QPointF(-(ink.left() + ink.right()) / 2, fm.ascent()), QString(c));
      p.restore();
      x += cell;
      ++i;
    } else {
      int j = i;
      while (j < n && t.text.at(j) != QLatin1Char(' ') && !t.text.at(j).isDigit()) ++j;
      const QString run = t.text.mid(i, j - i);
      const double advance = fm.horizontalAdvance(run);
      const double scale = x + advance > right && right > x ? (right - x) / advance : 1.0;
      p.save();
      p.translate(x, y);
      p.scale(scale, 1.0);
      p.drawText(QPointF(0, fm.ascent()), run);
      p.restore();
      x += advance * scale;
      i = j;
    }
  }
}

QImage Gamen::renderPicture(qreal dpr) const {
  QImage image(innerSize() * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(background());
  QPainter p(&image);
  for (const Mark& m : picture_) paintMark(p, m);
  return image;
}

void Gamen::paintCanvas(QPainter& p, const QRect& dirty) {
  // Straight from the picture, with no image of its own: the window's
  // backing store already keeps what is shown, and a second copy of the
  // panel (1 MB, ninefold at ratio 3) showed in the start-up.
  p.save();
  p.setClipRect(dirty);
  p.fillRect(dirty, background());
  // Only what can reach the area: the axis texts are the costly marks.
  for (const Mark& m : picture_)
    if (markBounds(m).intersects(dirty)) paintMark(p, m, dirty);
  p.restore();
  paintGuides(p);
}

void Gamen::paintGuides(QPainter& p) const {
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const PanelLine& g : guides_)
    if (g.colour.isValid()) paintLineControl(p, g.line, g.width, false, g.colour);
}

void Gamen::paintShown(QPainter& p, bool onWhite) const {
  p.save();
  p.setClipRect(QRect(QPoint(0, 0), innerSize()));
  p.fillRect(QRect(QPoint(0, 0), innerSize()), onWhite ? QColor(Qt::white) : background());
  for (const Mark& m : picture_) {
    // What is drawn in the paper's colour (the answers' label strips) stays
    // the paper's on white.
    const auto* s = std::get_if<Stroke>(&m);
    if (onWhite && s && s->colour == background()) {
      Stroke white = *s;
      white.colour = Qt::white;
      paintMark(p, white);
    } else {
      paintMark(p, m);
    }
  }
  paintGuides(p);
  p.restore();
  // The value boxes where they stand, drawn by their own style.
  for (QWidget* box : inner_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!box->isVisible()) continue;
    p.save();
    p.translate(box->pos());
    box->render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    p.restore();
  }
}

void Gamen::paintMarks(QPainter& p, const std::vector<PanelMark>& marks, bool onWhite) const {
  p.save();
  p.setClipRect(QRect(QPoint(0, 0), innerSize()));
  p.fillRect(QRect(QPoint(0, 0), innerSize()), onWhite ? QColor(Qt::white) : background());
  for (const PanelMark& m : marks) {
    if (m.kind == PanelMark::Kind::Text) {
      paintText(p, Text{QPointF(m.from.x, m.from.y), m.points, QString::fromStdString(m.text)});
      continue;
    }
    const QColor c = m.colour ? QColor::fromRgb(static_cast<QRgb>(*m.colour)) : foreground();
    paintMark(p, Stroke{QPointF(m.from.x, m.from.y), QPointF(m.to.x, m.to.y), c, static_cast<double>(m.width)});
  }
  p.restore();
}

void Gamen::paintEvent(QPaintEvent*) {
  // The sunken 2-px border: shadow above-left, light below-right.
  QPainter p(this);
  paintEdge(p, rect(), 0, QColor(0x80, 0x80, 0x80), QColor(0xFF, 0xFF, 0xFF));
  paintEdge(p, rect(), 1, QColor(0x40, 0x40, 0x40), QColor(0xD4, 0xD0, 0xC8));
}

}  // namespace ichi
