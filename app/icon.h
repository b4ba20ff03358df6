#pragma once
// The program's icon, from the PNG renderings of its SVG built in.

#include <QIcon>

namespace ichi {

// Empty when the build had no renderer for the SVG.
QIcon programIcon();

}  // namespace ichi
