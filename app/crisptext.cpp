#include "app/crisptext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTransform>
#include <cmath>

namespace ichi {
namespace {

// Above this many device pixels Qt draws glyphs as outlines, which it never
// thickens (its glyph cache stops at 64).
constexpr int kLargestCachedGlyph = 63;

// The text as filled outlines, thickened by a stroke as wide as the font
// engine's own emboldening (a 24th of the em), laid out as drawText would
// for one or more lines.
void drawThickenedOutlines(QPainter& p, const QRectF& rect, int flags, const QString& text, const QFont& bold) {
  QFont font = bold;
  font.setBold(false);
  const QFontMetricsF fm(font);
  const QStringList lines = text.split(QLatin1Char('\n'));
  const double height = fm.height() + (lines.size() - 1) * fm.lineSpacing();
  double y = rect.top();
  if (flags & Qt::AlignVCenter) y = rect.center().y() - height / 2;
  else if (flags & Qt::AlignBottom) y = rect.bottom() - height;
  QPainterPath path;
  for (const QString& line : lines) {
    const double w = fm.horizontalAdvance(line);
    double x = rect.left();
    if (flags & Qt::AlignHCenter) x = rect.center().x() - w / 2;
    else if (flags & Qt::AlignRight) x = rect.right() - w;
    path.addText(QPointF(x, y + fm.ascent()), font, line);
    y += fm.lineSpacing();
  }
  const QColor ink = p.pen().color();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(ink, font.pixelSize() / 24.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(ink);
  p.drawPath(path);
}

}  // namespace

void drawCrispText(QPainter& p, const QRectF& rect, int flags, const QString& text) {
  const QTransform device = p.deviceTransform();
  const qreal s = device.m11();
  const bool plainScale = device.type() <= QTransform::TxScale && device.m22() == s && s > 0;
  if (!p.font().bold() || !plainScale || std::abs(s - 1.0) < 1e-6 || p.font().pixelSize() <= 0) {
    p.drawText(rect, flags, text);
    return;
  }
  p.save();
  QFont big = p.font();
  big.setPixelSize(qRound(big.pixelSize() * s));
  p.setFont(big);
  // Undo the scale: the text is set in device pixels.
  p.setWorldTransform(QTransform::fromScale(1 / s, 1 / s) * p.worldTransform());
  const QRectF deviceRect(rect.topLeft() * s, rect.size() * s);
  if (big.pixelSize() > kLargestCachedGlyph)
    drawThickenedOutlines(p, deviceRect, flags, text, big);
  else
    p.drawText(deviceRect, flags, text);
  p.restore();
}

}  // namespace ichi
