/*
 * Loads the print and SVG module on first use and forwards calls to its two entry points. The
 * outcome of that one attempt, good or bad, is kept for the rest of the run.
 */
#include "app/printsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "app/printmodule.h"

namespace ichi {
namespace {

struct Module {
  PrintModuleSvg svg = nullptr;
  PrintModuleAsk ask = nullptr;
  QString error;
};

const Module& module() {
  static const Module m = [] {
    Module r;
    // Beside the program in the build tree; in its private folder once installed.
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const QString& path : {bin.filePath(QStringLiteral(ICHI_PRINT_MODULE)),
                                bin.filePath(QStringLiteral("../" ICHI_PRINT_MODULE_DIR "/" ICHI_PRINT_MODULE))}) {
      // Destroying a QLibrary does not unload it, so the resolved pointers stay valid after `lib`
      // is gone.
      QLibrary lib(path);
      if (!lib.load()) continue;
      r.svg = reinterpret_cast<PrintModuleSvg>(lib.resolve("ichi_print_write_svg"));
      r.ask = reinterpret_cast<PrintModuleAsk>(lib.resolve("ichi_print_ask"));
      if (r.svg && r.ask) return r;
    }
    // Drops a pointer kept from a library that had only one of the two entries, so that both are
    // set or neither.
    r = Module{};
    r.error = QStringLiteral("印刷と SVG の部品（%1）が見つかりません").arg(QStringLiteral(ICHI_PRINT_MODULE));
    return r;
  }();
  return m;
}

}  // namespace

// Also false when painting could not begin or finish; printSupportError() is then empty.
bool writeSvg(QIODevice& out, QSize size, const QString& title, const QString& description,
              const std::function<void(QPainter&)>& paint) {
  const Module& m = module();
  return m.svg && m.svg(&out, size, &title, &description, &paint);
}

bool askPrint(QWidget* parent, const QString& title, const std::function<void(QPagedPaintDevice&)>& print) {
  const Module& m = module();
  return m.ask && m.ask(parent, &title, &print);
}

QString printSupportError() { return module().error; }

}  // namespace ichi
