#include "app/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ichi {

bool useQtJapanese() {
  // Every text of the program is Japanese, whatever the desktop's language,
  // so Qt's are too.
  static const bool loaded = [] {
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      delete t;
      return false;
    }
    return QCoreApplication::installTranslator(t);
  }();
  return loaded;
}

}  // namespace ichi
