#pragma once
// The core's values as Qt's: its UTF-8 texts, its colours, its fonts.

#include <QColor>
#include <QString>
#include <string_view>

#include "core/layout.h"

namespace ichi {

inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline QColor rgb(Rgb v) { return QColor::fromRgb(static_cast<QRgb>(v)); }

}  // namespace ichi
