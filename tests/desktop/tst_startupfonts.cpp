// The fonts the window asks for at start-up. Each distinct font costs a
// font-matching round trip and its first glyph loads, so two fonts that
// would look the same must be one and the same request, and each names the
// one installed face rather than the whole list of Japanese faces.

#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QMap>
#include <QtTest>
#include <memory>

#include "app/fonts.h"
#include "app/form1.h"
#include "support/testmain.h"
#include "support/window.h"

using namespace ichi;

namespace {

struct Use {
  QString where;
  QFont font;
};

// Every font the shown window uses: its widgets' and its scene's labels'.
QList<Use> fontsInUse(const Form1& f) {
  QList<Use> uses{{QStringLiteral("Form1"), f.font()}};
  for (const QWidget* w : f.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    QString where = w->objectName();
    for (const QObject* o = w->parent(); where.isEmpty() && o; o = o->parent()) where = o->objectName() + "/child";
    uses.append({where, w->font()});
  }
  for (const SceneItem& it : f.scene())
    if (it.kind == SceneItem::Kind::Label) uses.append({it.name, it.font});
  return uses;
}

// What the font looks like once resolved: face, size, weight and width.
QString look(const QFont& font) {
  const QFontInfo info(font);
  const int stretch = font.stretch() == QFont::AnyStretch ? int(QFont::Unstretched) : font.stretch();
  return QStringLiteral("%1 %2px w%3 s%4").arg(info.family()).arg(info.pixelSize()).arg(info.weight()).arg(stretch);
}

}  // namespace

class TstStartupFonts : public QObject {
  Q_OBJECT
  std::unique_ptr<Form1> f_;

 private slots:
  void init() {
    f_ = test::shownWindow();
    QVERIFY(f_);
  }
  void cleanup() { f_.reset(); }

  // A speed that fits its box ("100", and again after a long number was
  // typed and replaced) is shown in the box's own font, and fonts that
  // look alike anywhere in the window are one request.
  void fontsThatLookAlikeAreOne() {
    QComboBox* box = f_->Combo1();
    QLineEdit* edit = box->lineEdit();
    QVERIFY(edit);
    QCOMPARE(edit->font().key(), box->font().key());
    box->setEditText(QStringLiteral("99999"));
    QVERIFY2(edit->font().stretch() != QFont::AnyStretch && edit->font().stretch() < 100,
             "a number too long for the box is condensed");
    box->setEditText(QStringLiteral("100"));
    QCOMPARE(edit->font().key(), box->font().key());

    QMap<QString, QMap<QString, QString>> requestsByLook;  // look -> key -> where
    for (const Use& u : fontsInUse(*f_)) requestsByLook[look(u.font)].insert(u.font.key(), u.where);
    QVERIFY(requestsByLook.size() > 1);
    for (auto l = requestsByLook.cbegin(); l != requestsByLook.cend(); ++l) {
      QStringList places;
      for (auto k = l->cbegin(); k != l->cend(); ++k) places << k.value() + " [" + k.key() + "]";
      QVERIFY2(l->size() == 1, qPrintable(l.key() + " is asked for in different ways: " + places.join("; ")));
    }
  }

  // Each font names one face, the first installed one of the list.
  void eachFontNamesOneFace() {
    const QString first = japaneseFamilies().value(0);
    QVERIFY(!first.isEmpty());
    for (const Use& u : fontsInUse(*f_)) {
      QVERIFY2(u.font.families().size() <= 1, qPrintable(u.where + ": " + u.font.families().join(", ")));
      QVERIFY2(u.font.family() == first, qPrintable(u.where + ": " + u.font.family()));
      QCOMPARE(QFontInfo(u.font).family(), first);
    }
  }
};

ICHI_TEST_MAIN(TstStartupFonts)
#include "tst_startupfonts.moc"
