#pragma once
// Text that keeps its weight on a scaled screen. The Japanese faces have no
// bold of their own, so bold is thickened by the font engine; when the
// painter scales to the screen (a desktop scale of 1.5, 2 or 3) the engine
// thickens by the unscaled size and the caption looks regular. Set at the
// screen's own pixel size with no scaling, the thickening grows with it;
// where the glyphs grow too large for the engine to thicken at all, they are
// drawn as outlines thickened by a stroke of the same width.

#include <QRectF>
#include <QString>

class QPainter;

namespace ichi {

// As QPainter::drawText(rect, flags, text) in the painter's font and pen.
void drawCrispText(QPainter& p, const QRectF& rect, int flags, const QString& text);

}  // namespace ichi
