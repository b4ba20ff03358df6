#include "app/fonts.h"

#include <QFontDatabase>
#include <cmath>

#include "core/layout.h"

namespace ichi {

const QStringList& japaneseFamilies() {
  static const QStringList families = [] {
    QStringList known;
    for (std::string_view f : layout::kFontFamilies)
      known << QString::fromUtf8(f.data(), static_cast<qsizetype>(f.size()));
    // Only installed faces go in the list: every face a font names that is
    // missing costs a font-matching round trip for each size and weight the
    // window uses, which showed in the start-up time. One look at the
    // installed families, not one query per name, for the same reason.
    const QStringList installed = QFontDatabase::families();
    QStringList list;
    for (const QString& f : known)
      if (installed.contains(f, Qt::CaseInsensitive)) list << f;
    // Only when none of the known faces is installed is the font database
    // searched for any Japanese Gothic.
    if (list.isEmpty()) {
      const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
      for (const QString& f : japanese)
        if (f.contains(QStringLiteral("Gothic"), Qt::CaseInsensitive) || f.contains(QStringLiteral("ゴシック")) ||
            f.contains(QStringLiteral("Sans"), Qt::CaseInsensitive))
          list << f;
      list << japanese;
    }
    return list;
  }();
  return families;
}

int pixelsForPoints(double points) { return static_cast<int>(std::lround(points * 4.0 / 3.0)); }

QFont japaneseFont(double points, bool bold) { return japanesePixelFont(pixelsForPoints(points), bold); }

QFont japanesePixelFont(int pixels, bool bold) {
  // The first installed face alone: with the whole list Qt would sort every
  // installed face for each family of it, for each font the window makes.
  // A glyph the face lacks is still found, among fontconfig's fallbacks.
  QFont font(japaneseFamilies().value(0));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

}  // namespace ichi
