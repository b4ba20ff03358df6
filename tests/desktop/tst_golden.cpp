// Golden pictures of the window's own problem: every state of the shared
// table (tests/shared/golden_states.json) is replayed on a fresh window on
// a virtual clock, and what it shows is hashed: the window as it stands on
// the screen (what its repaints left), the graph panel painted afresh, and
// the picture a copy or a save gives. The hashes must be the recorded ones
// (tests/golden/desktop.json), byte for byte. Ratio 2 runs in a child with
// QT_SCALE_FACTOR=2, which Qt reads only as the application starts.
//
// A mismatch names the row and writes the picture shown into the build
// folder (golden/desktop/). ICHI_GOLDEN_SAVE=1 writes every picture there;
// run so on the commit that recorded the table
// (git log -1 -- tests/golden/desktop.json) to see the good ones.
//
// ICHI_GOLDEN_RECORD=1 writes the table anew from what is shown now: only
// for a change of the picture that is meant, and looked at first.

#include <QAbstractButton>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QtTest>
#include <cstdint>
#include <memory>

#include "app/gamen.h"
#include "core/menu.h"
#include "support/skip.h"
#include "support/childprocess.h"
#include "support/drive.h"
#include "support/goldenstates.h"
#include "support/onscreen.h"
#include "support/window.h"

using namespace ichi;

namespace {

using Row = test::GoldenRow;
QList<Row> tableRows() { return test::tableRows(QStringLiteral(ICHI_GOLDEN_STATES)); }
using test::readJson;

QString keyOf(const QString& row, int ratio) { return QStringLiteral("%1 @%2").arg(row).arg(ratio); }

// SHA-256 of the width, the height and the RGBA bytes: what the page's test
// hashes too.
QString hashOf(const QImage& image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  QCryptographicHash h(QCryptographicHash::Sha256);
  h.addData(QStringLiteral("%1x%2\n").arg(rgba.width()).arg(rgba.height()).toLatin1());
  for (int y = 0; y < rgba.height(); ++y)
    h.addData(QByteArrayView(reinterpret_cast<const char*>(rgba.constScanLine(y)), rgba.width() * 4));
  return QString::fromLatin1(h.result().toHex());
}

QString fileName(const QString& key, const QString& what) {
  QString n = key + QLatin1Char('-') + what;
  for (QChar& c : n)
    if (c == QLatin1Char('/') || c == QLatin1Char(' ') || c == QLatin1Char(',')) c = QLatin1Char('_');
  return QStringLiteral(ICHI_GOLDEN_OUT "/desktop/") + n + QStringLiteral(".png");
}

// Does one step of a row; an empty string, or what was wrong with it.
QString doStep(Form1& f, test::Driver& d, const QJsonArray& step) {
  const QString op = step[0].toString();
  if (op == QLatin1String("tick") || op == QLatin1String("untick")) {
    for (qsizetype i = 1; i < step.size(); ++i) {
      QCheckBox* box = nullptr;
      for (const layout::CheckRow& c : layout::checks())
        if (QString::fromUtf8(c.role.data(), qsizetype(c.role.size())) == step[i].toString()) box = f.check(c.id);
      if (!box) return QStringLiteral("no check box of role ") + step[i].toString();
      if (box->isChecked() != (op == QLatin1String("tick"))) QTest::mouseClick(box, Qt::LeftButton);
    }
  } else if (op == QLatin1String("click")) {
    QAbstractButton* b = nullptr;
    for (const layout::ButtonRow& r : layout::buttons())
      if (QString::fromUtf8(r.name.data(), qsizetype(r.name.size())) == step[1].toString()) b = f.button(r.id);
    if (!b) return QStringLiteral("no button ") + step[1].toString();
    QTest::mouseClick(b, Qt::LeftButton);
  } else if (op == QLatin1String("key")) {
    static const QMap<QString, Qt::Key> keys{{QStringLiteral("PageUp"), Qt::Key_PageUp},
                                              {QStringLiteral("PageDown"), Qt::Key_PageDown},
                                              {QStringLiteral("P"), Qt::Key_P},
                                              {QStringLiteral("Escape"), Qt::Key_Escape}};
    if (!keys.contains(step[1].toString())) return QStringLiteral("no key ") + step[1].toString();
    QTest::keyClick(f.windowHandle(), keys[step[1].toString()]);
  } else if (op == QLatin1String("view")) {
    const menu::Row* item = nullptr;
    for (const menu::Row& r : menu::items())
      if (r.toggles && QString::fromUtf8(r.name.data(), qsizetype(r.name.size())) == step[1].toString()) item = &r;
    if (!item) return QStringLiteral("no view ") + step[1].toString();
    f.act(item->id);
  } else if (op == QLatin1String("run")) {
    if (step.size() < 2) {
      d.run();
    } else {
      const int target = f.program().minute() + step[1].toInt();
      d.run([&] { return f.program().wait().kind == Wait::Kind::Tick && f.program().minute() == target; });
    }
  } else if (op == QLatin1String("next")) {
    const bool toEnd = step[1].isString();
    for (int i = 0; (toEnd || i < step[1].toInt()) && f.tugihe()->isEnabled(); ++i) {
      if (i > 1000) return QStringLiteral("次 still enabled after 1000 presses");
      QTest::mouseClick(f.tugihe(), Qt::LeftButton);
      d.run();
    }
  } else {
    return QStringLiteral("no step ") + op;
  }
  return {};
}

using Pictures = QMap<QString, QImage>;

// A fresh window taken through the row: what it shows then.
Pictures picturesOf(const Row& row, QString* problem) {
  const std::unique_ptr<Form1> f = test::shownWindow();
  if (!f) {
    *problem = QStringLiteral("the window never came on the screen");
    return {};
  }
  test::Driver d(*f);
  for (const QJsonValue& s : row.steps) {
    *problem = doStep(*f, d, s.toArray());
    if (!problem->isEmpty()) return {};
  }
  Pictures p;
  p[QStringLiteral("window")] = test::onScreen(*f);
  p[QStringLiteral("panel")] = f->gamen()->grab().toImage();
  p[QStringLiteral("export")] = f->graphImage(2);
  return p;
}

// The child, at the ratio its QT_SCALE_FACTOR gives: a line "key\twhat\thash"
// for every picture of the rows at that ratio; into `out` the PNGs of those
// that are not as recorded (of all with ICHI_GOLDEN_SAVE=1).
int childMain(const QString& mode) {
  const int ratio = mode.toInt();
  if (qRound(qApp->devicePixelRatio()) != ratio) return 3;
  const QString out = qEnvironmentVariable("ICHI_GOLDEN_CHILD_OUT");
  const QJsonObject recorded = readJson(QStringLiteral(ICHI_GOLDEN_DIR "/desktop.json"))[QStringLiteral("pictures")].toObject();
  const bool saveAll = qEnvironmentVariableIntValue("ICHI_GOLDEN_SAVE") == 1;
  for (const Row& row : tableRows()) {
    if (!row.ratios.contains(ratio)) continue;
    QString problem;
    const Pictures p = picturesOf(row, &problem);
    if (problem.isEmpty() && p[QStringLiteral("window")].size() != QSize(942, 605) * ratio)
      problem = QStringLiteral("the window shows %1 x %2 device pixels")
                    .arg(p[QStringLiteral("window")].width())
                    .arg(p[QStringLiteral("window")].height());
    if (!problem.isEmpty()) {
      test::report("%s\terror\t%s", qPrintable(keyOf(row.name, ratio)), qPrintable(problem));
      continue;
    }
    for (auto it = p.begin(); it != p.end(); ++it) {
      const QString key = keyOf(row.name, ratio);
      const QString hash = hashOf(it.value());
      test::report("%s\t%s\t%s", qPrintable(key), qPrintable(it.key()), qPrintable(hash));
      if (!out.isEmpty() && (saveAll || recorded[key][it.key()].toString() != hash))
        it.value().save(out + QLatin1Char('/') + QFileInfo(fileName(key, it.key())).fileName());
    }
  }
  return 0;
}

}  // namespace

class TstGolden : public QObject {
  Q_OBJECT
  const QString goldenPath_ = QStringLiteral(ICHI_GOLDEN_DIR "/desktop.json");
  QJsonObject recorded_;                    // key -> what -> hash
  QMap<QString, QMap<QString, QString>> seen_;  // the same, as shown now
  QList<Row> rows_;
  bool record_ = qEnvironmentVariableIntValue("ICHI_GOLDEN_RECORD") == 1;
  bool saveAll_ = qEnvironmentVariableIntValue("ICHI_GOLDEN_SAVE") == 1;

  // Compares one picture with the table; a line for each mismatch.
  void compare(const QString& key, const QString& what, const QString& hash, const QImage* image,
               const QString& imageFile, QStringList* wrong) {
    seen_[key][what] = hash;
    const QString want = recorded_[QStringLiteral("pictures")][key][what].toString();
    const bool same = want == hash;
    QString file = imageFile;
    if (image && (!same || saveAll_)) {
      QDir().mkpath(QFileInfo(file).path());
      image->save(file);
    }
    if (same || record_) return;
    *wrong << (want.isEmpty() ? QStringLiteral("%1, %2: none recorded (a new row? record it)").arg(key, what)
                              : QStringLiteral("%1, %2: %3, recorded %4; shown: %5").arg(key, what, hash, want, file));
  }

 private slots:
  void initTestCase() {
    rows_ = tableRows();
    QVERIFY2(!rows_.isEmpty(), ICHI_GOLDEN_STATES);
    recorded_ = readJson(goldenPath_);
    if (!record_) QVERIFY2(!recorded_.isEmpty(), qPrintable(goldenPath_ + QStringLiteral(": no table")));
    // Another Qt smooths and sets text its own way: the hashes say nothing then.
    const QString qt = recorded_[QStringLiteral("qt")].toString();
    if (!record_ && qt != QLatin1String(qVersion())) {
      const QString why = QStringLiteral("recorded with Qt %1, this is Qt %2; to guard a change, record on the commit "
                                         "before it (ICHI_GOLDEN_RECORD=1), then run on the change")
                              .arg(qt, QLatin1String(qVersion()));
      test::listSkip("version", "the golden hashes", why.toStdString());
      QSKIP(qPrintable(why));
    }
  }

  void ratio1_data() {
    QTest::addColumn<int>("index");
    for (qsizetype i = 0; i < rows_.size(); ++i)
      if (rows_[i].ratios.contains(1)) QTest::newRow(qPrintable(rows_[i].name)) << int(i);
  }
  void ratio1() {
    QFETCH(int, index);
    const Row& row = rows_[index];
    QString problem;
    const Pictures p = picturesOf(row, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(p[QStringLiteral("window")].size(), QSize(942, 605));
    QStringList wrong;
    const QString key = keyOf(row.name, 1);
    for (auto it = p.begin(); it != p.end(); ++it)
      compare(key, it.key(), hashOf(it.value()), &it.value(), fileName(key, it.key()), &wrong);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("\n"))));
  }

  // The rows at ratio 2, in a child started at that scale.
  void ratio2() {
    const QString out = QStringLiteral(ICHI_GOLDEN_OUT "/desktop");
    QDir().mkpath(out);
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QStringLiteral("ICHI_GOLDEN_CHILD_OUT"), out);
    const test::ChildResult r = test::runChild(QStringLiteral("2"), env);
    QVERIFY2(r.endedWithZero(), r.describe().constData());
    QStringList wrong;
    int pictures = 0;
    for (const QByteArray& line : r.out.split('\n')) {
      const QList<QByteArray> f = line.split('\t');
      if (f.size() != 3) continue;
      const QString key = QString::fromUtf8(f[0]), what = QString::fromUtf8(f[1]);
      QVERIFY2(what != QLatin1String("error"), qPrintable(key + QStringLiteral(": ") + QString::fromUtf8(f[2])));
      ++pictures;
      compare(key, what, QString::fromLatin1(f[2]), nullptr, out + QLatin1Char('/') + QFileInfo(fileName(key, what)).fileName(), &wrong);
    }
    QVERIFY2(pictures > 0, "the child showed no picture at ratio 2");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("\n"))));
  }

  // The seeded rows' steps are the recorded ones, which the page's test
  // replays too: both screens make them alike from the seeds.
  void seededSteps() {
    if (record_) return;
    const QJsonObject recorded = recorded_[QStringLiteral("random")].toObject();
    int seeded = 0;
    for (const Row& row : rows_) {
      if (!row.name.startsWith(QLatin1String("random seed "))) continue;
      ++seeded;
      QVERIFY2(recorded[row.name].toArray() == row.steps, qPrintable(row.name));
    }
    QVERIFY(seeded > 0);
  }

  // Rows that must look exactly like another: a view switched on and off,
  // a step back and on again, a pause and on.
  void sameAs() {
    QStringList wrong;
    for (const Row& row : rows_) {
      if (row.sameAs.isEmpty()) continue;
      for (int ratio : row.ratios) {
        const auto a = seen_.value(keyOf(row.name, ratio)), b = seen_.value(keyOf(row.sameAs, ratio));
        QVERIFY2(!a.isEmpty() && !b.isEmpty(), qPrintable(row.name + QStringLiteral(" or ") + row.sameAs));
        for (auto it = a.begin(); it != a.end(); ++it)
          if (b.value(it.key()) != it.value())
            wrong << QStringLiteral("%1 @%2, %3: not as %4").arg(row.name).arg(ratio).arg(it.key(), row.sameAs);
      }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("\n"))));
  }

  void cleanupTestCase() {
    if (!record_) return;
    QJsonObject pictures;
    for (auto it = seen_.begin(); it != seen_.end(); ++it) {
      QJsonObject o;
      for (auto w = it.value().begin(); w != it.value().end(); ++w) o[w.key()] = w.value();
      pictures[it.key()] = o;
    }
    QJsonObject seeded;
    for (const Row& row : rows_)
      if (row.name.startsWith(QLatin1String("random seed "))) seeded[row.name] = row.steps;
    QJsonObject t;
    t[QStringLiteral("random")] = seeded;
    t[QStringLiteral("about")] = QStringLiteral(
        "SHA-256 of each picture's width, height and RGBA bytes, by row and pixel ratio of "
        "tests/shared/golden_states.json, and the seeded rows' steps; written by tst_golden with "
        "ICHI_GOLDEN_RECORD=1.");
    t[QStringLiteral("qt")] = QLatin1String(qVersion());
    t[QStringLiteral("pictures")] = pictures;
    QFile f(goldenPath_);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(t).toJson(QJsonDocument::Indented));
    qInfo("recorded %lld pictures' rows in %s", static_cast<long long>(pictures.size()), qPrintable(goldenPath_));
  }
};

ICHI_TEST_MAIN_WITH_CHILD(TstGolden, childMain)
#include "tst_golden.moc"
