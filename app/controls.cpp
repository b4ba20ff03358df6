#include "app/controls.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "app/crisptext.h"
#include "core/pixels.h"

namespace ichi {
namespace {

const QColor kLight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDark(0x40, 0x40, 0x40);

// Splits a caption that does not fit on one line after its "・", so a pair
// caption reads "Ａさん・" / "Ｂさん" instead of breaking inside a name.
QString wrapCaption(const QString& text, const QFontMetrics& fm, int width) {
  if (fm.horizontalAdvance(text) <= width) return text;
  const int dot = text.indexOf(QChar(0x30FB));
  if (dot > 0 && dot + 1 < text.size()) return text.left(dot + 1) + '\n' + text.mid(dot + 1);
  return text;
}

}  // namespace

void paintEdge(QPainter& p, const QRect& r, int inset, const QColor& topLeft, const QColor& bottomRight) {
  const QRect e = r.adjusted(inset, inset, -inset, -inset);
  if (e.width() <= 0 || e.height() <= 0) return;
  // The dark edges own the top-right and bottom-left corners.
  p.fillRect(QRect(e.left(), e.top(), e.width() - 1, 1), topLeft);
  p.fillRect(QRect(e.left(), e.top(), 1, e.height() - 1), topLeft);
  p.fillRect(QRect(e.left(), e.bottom(), e.width(), 1), bottomRight);
  p.fillRect(QRect(e.right(), e.top(), 1, e.height()), bottomRight);
}

ColorButton::ColorButton(const QString& caption, const QColor& background, QWidget* parent)
    : QAbstractButton(parent), background_(background) {
  setText(caption);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColorButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, background_);
  const bool down = isDown();
  // Raised: light above-left, dark below-right; pressed: the other way round.
  if (down) {
    paintEdge(p, r, 0, kDark, kLight);
    paintEdge(p, r, 1, kShadow, background_);
  } else {
    paintEdge(p, r, 0, kLight, kDark);
    paintEdge(p, r, 1, background_, kShadow);
  }
  QRect textRect = r.adjusted(3, 3, -3, -3);
  if (down) textRect.translate(1, 1);
  p.setFont(font());
  const QString caption = wrapCaption(text(), p.fontMetrics(), textRect.width());
  const int flags = Qt::AlignCenter | Qt::TextWordWrap;
  if (isEnabled()) {
    p.setPen(Qt::black);
    drawCrispText(p, textRect, flags, caption);
  } else {
    // Engraved, as disabled captions look on a classic desktop.
    p.setPen(kLight);
    drawCrispText(p, textRect.translated(1, 1), flags, caption);
    p.setPen(kShadow);
    drawCrispText(p, textRect, flags, caption);
  }
  if (hasFocus()) {
    QStyleOptionFocusRect opt;
    opt.initFrom(this);
    opt.rect = r.adjusted(4, 4, -4, -4);
    opt.backgroundColor = background_;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
  }
}

CaptionFrame::CaptionFrame(const QString& caption, const QColor& background, const QColor& captionColor,
                           QWidget* parent)
    : QWidget(parent), caption_(caption), background_(background), captionColor_(captionColor) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CaptionFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), background_);
  p.setFont(font());
  const QFontMetrics fm = p.fontMetrics();
  // Etched border: a shadow line with a light line inside it, through the
  // middle of the caption, where the core's rule puts it for the page too.
  const int captionPixels = font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
  for (const pixels::EdgePiece& e : pixels::etchedEdge(width(), height(), pixels::frameEdgeTop(captionPixels)))
    p.fillRect(QRect(e.at.x, e.at.y, e.at.w, e.at.h), e.tone == pixels::Tone::Shadow ? kShadow : kLight);
  const QRect textRect(8, 0, fm.horizontalAdvance(caption_) + 2, fm.height());
  p.fillRect(textRect, background_);
  p.setPen(captionColor_);
  drawCrispText(p, textRect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, caption_);
}

}  // namespace ichi
