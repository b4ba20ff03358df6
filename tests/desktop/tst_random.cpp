// Random use of the real window: clicks on every control, scenario buttons
// included while runs are going (so runs nest, down to the depth bound),
// 次, 初期画面, ticking and unticking the check boxes, and random speed texts
// typed into the speed box, junk, huge and negative ones among them. The
// virtual clock makes pauses free, so a session of a few seconds covers
// thousands of minutes. After every event the invariants below are checked.
// The session runs in a child process and ends by pressing 終了, which must
// end that process at once with status 0.
//
// Under `make test` it plays a few fixed seeds, so that a suite run is
// repeatable; a soak plays a fresh seed each time.
//
//   ICHI_SEED=n            replay the session of seed n (printed by every run)
//   ICHI_SOAK_SECONDS=s    one session of a fresh seed for s seconds
//                          (without it: 4 s for each fixed seed)

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <cinttypes>
#include <optional>
#include <random>
#include <unordered_set>

#include "app/controls.h"
#include "app/gamen.h"
#include "support/childprocess.h"
#include "support/runlook.h"
#include "support/testseam.h"

using namespace ichi;
using namespace ichi::test;

namespace {

constexpr double kDefaultSeconds = 4;

// The sessions of the suite: seeds of soak sessions that between them nest
// to the bound, reset often and release thousands of step waits.
constexpr std::uint64_t kSuiteSeeds[] = {11387246194660343400ull, 3361545920835122705ull, 15192385819526957959ull};

double soakSeconds() {
  bool ok = false;
  const double s = qEnvironmentVariable("ICHI_SOAK_SECONDS").toDouble(&ok);
  return ok && s > 0 ? s : 0;
}
double sessionSeconds() {
  const double s = soakSeconds();
  return s > 0 ? s : kDefaultSeconds;
}

// An event posted to it is "answered" once the event loop delivers it.
class Probe : public QObject {
 public:
  static constexpr QEvent::Type kType = QEvent::User;
  struct Event : QEvent {
    explicit Event(long n) : QEvent(kType), id(n) {}
    long id;
  };
  long post() {
    const long id = ++last_;
    pending_.insert(id);
    QCoreApplication::postEvent(this, new Event(id));
    return id;
  }
  bool answered(long id) const { return pending_.count(id) == 0; }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != kType) return QObject::event(e);
    pending_.erase(static_cast<Event*>(e)->id);
    return true;
  }

 private:
  long last_ = 0;
  std::unordered_set<long> pending_;
};

class Session;

// The virtual clock of TestSeam; step waits are left to the session, which
// releases each one after a random number of idle passes.
class RandomSeam : public TestSeam {
 public:
  RandomSeam(Form1& f, Session& s) : TestSeam(f), f_(f), session_(s) {}
  void servePending() override;
  void serveWaiting(std::int32_t maxMs) override;

 private:
  Form1& f_;
  Session& session_;
};

struct Scenario {
  const char* name;
  bool manual;
};
const Scenario kScenarios[] = {{"a1", false},   {"ab1", false}, {"b1", false}, {"bus1", false},
                               {"abus1", false}, {"a2", true},   {"ab2", true}, {"b2", true},
                               {"bus2", true},   {"abus2", true}};

class Session {
 public:
  Session(Form1& f, std::uint64_t seed, double seconds)
      : f_(f), seam_(f, *this), rng_(seed), seed_(seed), seconds_(seconds) {
    seam_.onServe([this] { onPass(); });
    clock_.start();
  }

  // Random events from the top level until the time is up; every run
  // started is left to end by itself (its step waits released), so the
  // session always comes back here.
  void play() {
    // Every session begins with one dive to the bound and past it.
    diveTo_ = Form1::kMaxRunDepth + 2;
    clickScenario(kScenarios[pick(std::size(kScenarios))]);
    while (!draining()) {
      mood();
      topLevelEvent();
    }
  }

  void summary() const {
    report("session: seed %" PRIu64 ", %.1f s, %ld events, %ld runs, deepest %d, %ld clicks refused at the bound, "
           "%ld step waits released by 次, %ld by 初期画面, %ld violations",
           seed_, clock_.elapsed() / 1000.0, events_, runs_, deepest_, refusedAtBound_, releasedByNext_,
           releasedByReset_, violations_);
  }
  long violations() const { return violations_; }

  // Every pass of event serving inside a run: check, then perhaps act.
  void onPass() {
    check("in an event pass");
    if (f_.runDepth() == watchFor_) sawRun_ = true;
    if (draining()) return;
    const int depth = f_.runDepth();
    if (diveTo_ > depth) {
      clickScenario(kScenarios[pick(std::size(kScenarios))]);
      if (f_.runDepth() >= Form1::kMaxRunDepth) diveTo_ = 0;
      return;
    }
    if (chance(rate_)) anyEvent();
  }

  // One pass of a step wait that found nobody pressing 次.
  void idleInStepWait() {
    if (!draining() && ++idle_ < patience_) return;
    idle_ = 0;
    patience_ = static_cast<int>(pick(40));
    if (f_.tugihe()->isEnabled()) {
      ++releasedByNext_;
      clickNext();
    } else {
      // A nested manual run ended while this one waited: only the reset (or
      // another run) lets it go on.
      ++releasedByReset_;
      clickReset();
    }
  }

  void afterPass(long probe, const char* where) {
    if (!probe_.answered(probe)) violation("the window did not answer %s", where);
  }
  long postProbe() { return probe_.post(); }

  void violation(const char* fmt, auto... args) {
    ++violations_;
    if (violations_ > 20) return;
    const QByteArray what = QString::asprintf(fmt, args...).toUtf8();
    report("VIOLATION: %s (event %ld, depth %d, minute %d; seed %" PRIu64 ")", what.constData(), events_,
           f_.runDepth(), int(f_.run().minute), seed_);
  }

  bool draining() {
    if (!draining_ && clock_.elapsed() > seconds_ * 1000) draining_ = true;
    return draining_;
  }

 private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  // How busy the user is during the next top-level run.
  void mood() {
    switch (pick(4)) {
      case 0: rate_ = 0.02; break;  // mostly watching
      case 1: rate_ = 0.2; break;
      case 2: rate_ = 0.6; break;   // clicking wildly
      default:                      // nesting runs deep
        rate_ = 0.05;
        diveTo_ = 2 + static_cast<int>(pick(Form1::kMaxRunDepth + 2));
    }
  }

  void topLevelEvent() {
    if (chance(0.5))
      clickScenario(kScenarios[pick(std::size(kScenarios))]);
    else
      anyEvent();
    const long probe = probe_.post();
    QCoreApplication::processEvents();
    afterPass(probe, "between events");
    if (!f_.isVisible()) violation("the window is gone");
  }

  void anyEvent() {
    switch (pick(12)) {
      case 0: case 1: clickScenario(kScenarios[pick(std::size(kScenarios))]); break;
      case 2: case 3: case 4: clickNext(); break;
      case 5: clickReset(); break;
      case 6: case 7: toggleBox(); break;
      case 8: case 9: typeSpeed(); break;
      case 10: comboKey(); break;
      default: harmlessClick();
    }
  }

  // ---- events ----------------------------------------------------------

  void clickScenario(const Scenario& s) {
    ++events_;
    const int before = f_.runDepth();
    const bool refused = before >= Form1::kMaxRunDepth;
    const Look was = look(f_);
    if (!refused) manual_.push_back(s.manual);
    sawRun_ = false;
    watchFor_ = before + 1;
    QTest::mouseClick(button(f_, QString::fromLatin1(s.name)), Qt::LeftButton);
    if (!refused) manual_.pop_back();
    deepest_ = std::max(deepest_, before + (refused ? 0 : 1));
    if (f_.runDepth() != before) violation("%s left the run depth at %d, not %d", s.name, f_.runDepth(), before);
    if (refused) {
      ++refusedAtBound_;
      if (look(f_).describe() != was.describe()) violation("%s at the bound changed the window", s.name);
    } else {
      ++runs_;
      ++returnedSinceInBound_;
      // A run returns only once its loop has passed its last minute: 63 for
      // Ｂさん alone, 80 for the others.
      const int last = QByteArray(s.name).startsWith("b") && !QByteArray(s.name).startsWith("bus") ? 63 : 80;
      if (f_.run().minute <= last)
        violation("%s returned at minute %d (its run was %sseen)", s.name, int(f_.run().minute),
                  sawRun_ ? "" : "not ");
    }
    check("after a scenario click");
  }

  void clickNext() {
    ++events_;
    const bool enabled = f_.tugihe()->isEnabled();
    const int advance = f_.run().advance;
    QTest::mouseClick(f_.tugihe(), Qt::LeftButton);
    if (enabled && (f_.run().advance != 1 || f_.tugihe()->isEnabled()))
      violation("次 did not set advance and disable itself");
    if (!enabled && f_.run().advance != advance) violation("a disabled 次 changed advance");
    check("after 次");
  }

  void clickReset() {
    ++events_;
    QTest::mouseClick(f_.syoki(), Qt::LeftButton);
    if (f_.run().minute != 5 || f_.run().advance != 1 || f_.tugihe()->isEnabled())
      violation("初期画面 left minute %d, advance %d, 次 %d", int(f_.run().minute), int(f_.run().advance),
                int(f_.tugihe()->isEnabled()));
    check("after 初期画面");
  }

  void toggleBox() {
    ++events_;
    QCheckBox* boxes[] = {f_.sen(), f_.iti(), f_.atai2(), f_.jikan(), f_.atai()};
    QCheckBox* b = boxes[pick(std::size(boxes))];
    const bool was = b->isChecked();
    QTest::mouseClick(b, Qt::LeftButton);
    if (b->isChecked() == was) violation("check box %s did not toggle", qPrintable(b->objectName()));
    check("after a check box");
  }

  QString speedText() {
    static const char* const kFixed[] = {
        "10", "50", "100", "150", "200", "250", "0", "-1", "-100000", "2.5", "3.5", "", " ", "abc", "x10",
        "1e20", "-1e20", "1e400", "-1e400", "1e-400", "99999999999999999999", "2147483647", "2147483648",
        "-2147483648", "-2147483649", " 5 0a", "\t7\n", "1e", "1e+", ".5", "5.", "+", "-", ".", "e5",
        "１００", "－５", "５０　ａ", "nan", "inf", "0x10", "1,000", "１e２",
    };
    switch (pick(5)) {
      case 0: case 1: return QString::fromUtf8(kFixed[pick(std::size(kFixed))]);
      case 2: return QString::number(std::uniform_int_distribution<int>(-1000, 300)(rng_));
      case 3: {  // junk
        static const QString kChars = QStringLiteral("0123456789+-.eE \t\nxyz,!　０１９＋－．ｅ漢");
        QString s;
        for (std::size_t n = pick(12); n > 0; --n) s += kChars[static_cast<int>(pick(kChars.size()))];
        return s;
      }
      default: {  // long numbers
        QString s = chance(0.3) ? QStringLiteral("-") : QString();
        for (std::size_t n = 1 + pick(40); n > 0; --n) s += QChar(u'0' + static_cast<char16_t>(pick(10)));
        if (chance(0.3)) s += QStringLiteral("e") + QString::number(pick(700));
        return s;
      }
    }
  }

  void typeSpeed() {
    ++events_;
    QLineEdit* edit = f_.Combo1()->lineEdit();
    const QString text = speedText();
    if (chance(0.1)) {  // pasted, and long
      edit->setText(text.repeated(1 + static_cast<int>(pick(200))));
    } else {
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Backspace);
      for (QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
      // Tabs and line feeds cannot be typed into a line; they come in pasted.
      QString typed = text;
      typed.remove(QLatin1Char('\t')).remove(QLatin1Char('\n'));
      if (edit->text() != typed)
        violation("the speed box shows '%s' after typing '%s'", qPrintable(edit->text()), qPrintable(typed));
    }
    check("after typing a speed");
  }

  void comboKey() {
    ++events_;
    const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_Return,
                            Qt::Key_Backspace};
    QTest::keyClick(f_.Combo1(), keys[pick(std::size(keys))]);
    check("after a key in the speed box");
  }

  void harmlessClick() {
    ++events_;
    QWidget* targets[] = {f_.Text1(), f_.Text2(), f_.Text3(), f_.Text4(), f_.gamen(), f_.Frame1(), f_.Frame2(),
                          f_.Combo1()->lineEdit(), &f_};
    QWidget* w = targets[pick(std::size(targets))];
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(static_cast<int>(pick(std::max(1, w->width()))),
                                                     static_cast<int>(pick(std::max(1, w->height())))));
    check("after a click elsewhere");
  }

  // ---- invariants --------------------------------------------------------

  void check(const char* where) {
    const int minute = f_.run().minute, advance = f_.run().advance, depth = f_.runDepth();
    // Inside a run's loop the minute is 0 to 80. A run that returns leaves it
    // one past its last minute, and every run it interrupted adds 1 as it
    // finishes its own pause: so 82 with two runs nested, 80 + k after k.
    if (minute <= 80) returnedSinceInBound_ = 0;
    if (minute < 0 || minute > 80 + returnedSinceInBound_ || minute > 81 + Form1::kMaxRunDepth)
      violation("minute %d %s, %d runs returned since it was last within 0-80", minute, where,
                returnedSinceInBound_);
    if (advance != 0 && advance != 1) violation("advance %d %s", advance, where);
    if (depth > Form1::kMaxRunDepth) violation("run depth %d %s", depth, where);
    if (depth != static_cast<int>(manual_.size()))
      violation("run depth %d %s, but %zu runs were started", depth, where, manual_.size());
    // 次 is enabled only while a manual run waits for it or has just been let go.
    if (f_.tugihe()->isEnabled() && (manual_.empty() || !manual_.back()))
      violation("次 enabled %s with %s", where, manual_.empty() ? "no run" : "an automatic run innermost");
    // The clock shows the number text of a minute of a run (or "0" at start).
    static const QRegularExpression clock(QStringLiteral("^(0| ([0-9]|[1-7][0-9]|80))$"));
    const QString t = f_.Text1()->text();
    if (!clock.match(t).hasMatch())
      violation("the clock shows '%s' %s", qPrintable(t), where);
  }

  Form1& f_;
  RandomSeam seam_;
  Probe probe_;
  std::mt19937_64 rng_;
  std::uint64_t seed_;
  double seconds_;
  QElapsedTimer clock_;
  bool draining_ = false;

  std::vector<bool> manual_;  // the runs started and not yet returned, outermost first
  double rate_ = 0.1;         // chance of an event at each pass
  int diveTo_ = 0;            // nest runs until this depth
  int idle_ = 0, patience_ = 0;
  int returnedSinceInBound_ = 0;  // runs returned since the minute was last seen within 0-80
  int watchFor_ = -1;             // the depth of the run the last scenario click should start
  bool sawRun_ = false;           // an event pass was seen at that depth

  long events_ = 0, runs_ = 0, refusedAtBound_ = 0, releasedByNext_ = 0, releasedByReset_ = 0,
       violations_ = 0;
  int deepest_ = 0;
};

void RandomSeam::servePending() {
  const long probe = session_.postProbe();
  TestSeam::servePending();
  session_.afterPass(probe, "in an event pass");
}

void RandomSeam::serveWaiting(std::int32_t maxMs) {
  if (maxMs >= 0) {
    TestSeam::serveWaiting(maxMs);
    return;
  }
  ++waits;
  servePending();
  if (f_.run().advance == 0) session_.idleInStepWait();
}

std::optional<std::uint64_t> seedFromEnvironment() {
  bool ok = false;
  const qulonglong s = qEnvironmentVariable("ICHI_SEED").toULongLong(&ok);
  if (ok) return s;
  return std::nullopt;
}

std::uint64_t freshSeed() {
  return std::random_device{}() ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32);
}

// Mouse events on a disabled control are dropped with this warning; a user
// clicking a disabled 次 is part of the session. Every other message counts.
QtMessageHandler previousHandler = nullptr;
long unexpectedMessages = 0;
void onMessage(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (msg.contains(QLatin1String("not accepted by receiving widget"))) return;
  if (type != QtDebugMsg && type != QtInfoMsg) {
    ++unexpectedMessages;
    report("VIOLATION: message '%s'", qPrintable(msg));
  }
  previousHandler(type, ctx, msg);
}

int sessionChild(const QString& mode) {
  if (mode != QLatin1String("session")) return 2;
  const std::optional<std::uint64_t> given = seedFromEnvironment();
  if (!given) return 3;
  const std::uint64_t seed = *given;
  report("seed %" PRIu64, seed);
  Form1 f;
  f.show();
  if (!QTest::qWaitForWindowExposed(&f)) return 4;
  previousHandler = qInstallMessageHandler(onMessage);
  {
    Session s(f, seed, sessionSeconds());
    s.play();
    s.summary();
  }
  report("pressing 終了");
  QTest::mouseClick(f.end(), Qt::LeftButton);
  report("still running after 終了");
  return 1;
}

}  // namespace

class TestRandom : public QObject {
  Q_OBJECT
 public:
  TestRandom() {
    // A soak runs longer than QtTest lets one test function run by default.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
      qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(static_cast<qint64>(sessionSeconds() + 600) * 1000));
  }

 private slots:
  void randomSessionEndsWithQuit_data();
  void randomSessionEndsWithQuit();
};

void TestRandom::randomSessionEndsWithQuit_data() {
  QTest::addColumn<quint64>("seedRow");
  auto row = [](std::uint64_t seed) { QTest::addRow("seed %" PRIu64, seed) << quint64{seed}; };
  if (const auto given = seedFromEnvironment())
    row(*given);
  else if (soakSeconds() > 0)
    row(freshSeed());
  else
    for (std::uint64_t seed : kSuiteSeeds) row(seed);
}

void TestRandom::randomSessionEndsWithQuit() {
  QFETCH(quint64, seedRow);
  const std::uint64_t seed = seedRow;
  qInfo("seed %" PRIu64 " (replay with ICHI_SEED=%" PRIu64 ")", seed, seed);
  QProcessEnvironment env;
  env.insert(QStringLiteral("ICHI_SEED"), QString::number(seed));
  const ChildResult r = runChild(QStringLiteral("session"), env, static_cast<int>(sessionSeconds() * 1000) + 240000);
  const QList<QByteArray> lines = r.out.trimmed().split('\n');
  for (const QByteArray& l : lines)
    if (l.startsWith("session:")) qInfo("%s", l.constData());
  QVERIFY2(r.endedWithZero(), r.describe().constData());
  QVERIFY2(!r.out.contains("VIOLATION"), r.describe().constData());
  QCOMPARE(lines.last(), QByteArray("pressing 終了"));
  // The session did what it is for: it nested runs down to the bound and
  // pressed 次 in step waits.
  long events = 0, runs = 0, refused = 0, byNext = 0;
  int deepest = 0;
  for (const QByteArray& l : lines)
    if (l.startsWith("session:"))
      std::sscanf(strstr(l.constData(), "s, ") + 3,
                  "%ld events, %ld runs, deepest %d, %ld clicks refused at the bound, %ld step waits released",
                  &events, &runs, &deepest, &refused, &byNext);
  QVERIFY2(events > 100 && runs > 10, r.describe().constData());
  QCOMPARE(deepest, Form1::kMaxRunDepth);
  QVERIFY(refused > 0);
  QVERIFY(byNext > 0);
}

ICHI_TEST_MAIN_WITH_CHILD(TestRandom, sessionChild)
#include "tst_random.moc"
