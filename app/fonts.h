#pragma once
// Fonts for Japanese text. The classroom machines this was drawn for had
// "ＭＳ Ｐゴシック"; on Linux we fall back to IPA's proportional Gothic and then to
// whatever Japanese Gothic face fontconfig offers, so no label turns to tofu.

#include <QFont>
#include <QStringList>

namespace ichi {

// The family list, most wanted first. Computed once.
const QStringList& japaneseFamilies();

// A font of the list at `points` (1 pt = 4/3 px: the layout is in pixels and
// must not depend on the desktop's DPI setting).
QFont japaneseFont(double points, bool bold = false);
// The same font by its size in pixels.
QFont japanesePixelFont(int pixels, bool bold = false);

// Pixel size used for a point size.
int pixelsForPoints(double points);

}  // namespace ichi
