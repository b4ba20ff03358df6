// The panel's picture over the golden pictures' table of states
// (tests/shared/golden_states.json), each row replayed on the core alone,
// on a recording board and a virtual clock as the screens replay it: the
// picture kept minute by minute is the one a fresh panel draws from the same
// marks.
// (The desktop's own pictures of the same rows are tst_golden's.)

#include <QJsonArray>
#include <QtTest>

#include "core/harness.h"
#include "core/menu.h"
#include "support/goldenstates.h"
#include "support/picturecheck.h"
#include "support/testmain.h"

using namespace ichi;
using namespace ichi::test;

namespace {

// Time passes on the virtual clock until `until` holds at a wait, or the
// program waits for anything but time.
void run(Harness& h, const std::function<bool()>& until = {}) {
  for (int guard = 0; guard < 100000; ++guard) {
    const Wait w = h.program.wait();
    if (w.kind != Wait::Kind::Tick || (until && until())) return;
    if (static_cast<std::int32_t>(w.at - h.board.now) > 0) h.board.now = w.at;
    h.program.wake();
  }
}

QString step(Harness& h, const QJsonArray& s) {
  const QString op = s[0].toString();
  const auto is = [](std::string_view a, const QJsonValue& b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())) == b.toString();
  };
  if (op == QLatin1String("tick") || op == QLatin1String("untick")) {
    for (qsizetype i = 1; i < s.size(); ++i) {
      bool found = false;
      for (const layout::CheckRow& c : layout::checks())
        if (is(c.role, s[i])) {
          h.board.tick(c.id, op == QLatin1String("tick"));
          found = true;
        }
      if (!found) return QStringLiteral("no check box ") + s[i].toString();
    }
  } else if (op == QLatin1String("click")) {
    for (const layout::ButtonRow& b : layout::buttons())
      if (is(b.name, s[1])) {
        h.program.click(b.id);
        return {};
      }
    return QStringLiteral("no button ") + s[1].toString();
  } else if (op == QLatin1String("key")) {
    const QString k = s[1].toString();
    if (k == QLatin1String("PageUp")) h.program.stepBack();
    else if (k == QLatin1String("PageDown") && h.board.next) h.program.click(Button::tugihe);
    else if (k == QLatin1String("P")) h.program.togglePause();
    else if (k == QLatin1String("Escape")) h.program.stop();
    else if (k != QLatin1String("PageDown")) return QStringLiteral("no key ") + k;
  } else if (op == QLatin1String("view")) {
    PanelView v = h.program.panel().view();
    for (const menu::Row& r : menu::items()) {
      if (!r.toggles || !is(r.name, s[1])) continue;
      if (r.id == menu::Item::Colour) v.colour = !v.colour;
      if (r.id == menu::Item::Answers) v.answers = !v.answers;
      if (r.id == menu::Item::FineGrid) v.fineGrid = !v.fineGrid;
    }
    h.program.setView(v);
  } else if (op == QLatin1String("run")) {
    if (s.size() < 2) {
      run(h);
    } else {
      const int target = h.program.minute() + s[1].toInt();
      run(h, [&] { return h.program.minute() == target; });
    }
  } else if (op == QLatin1String("next")) {
    for (int i = 0; (s[1].isString() || i < s[1].toInt()) && h.board.next && i < 1000; ++i) {
      h.program.click(Button::tugihe);
      run(h);
    }
  } else {
    return QStringLiteral("no step ") + op;
  }
  return {};
}

}  // namespace

class TstPictureStates : public QObject {
  Q_OBJECT

 private slots:
  void everyRow_data() {
    QTest::addColumn<QJsonArray>("steps");
    const QList<GoldenRow> all = tableRows(QStringLiteral(ICHI_SHARED "/golden_states.json"));
    QVERIFY(all.size() > 20);
    for (const GoldenRow& r : all) QTest::newRow(qPrintable(r.name)) << r.steps;
  }
  void everyRow() {
    QFETCH(QJsonArray, steps);
    Harness h;
    h.speed("100");
    for (const QJsonValue& s : steps) {
      const QString wrong = step(h, s.toArray());
      QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
      QCOMPARE(QString::fromStdString(differsFromAfresh(h.program)), QString());
    }
  }
};

ICHI_TEST_MAIN(TstPictureStates)
#include "tst_picturestates.moc"
