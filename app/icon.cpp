/*
 * Builds one icon from whichever of six PNG sizes exist among the resources, skipping absent ones.
 */
#include "app/icon.h"

#include <QFile>

namespace ichi {

QIcon programIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const QString file = QStringLiteral(":/icon/%1x%1/ichijikansu.png").arg(size);
    if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
  }
  return icon;
}

}  // namespace ichi
