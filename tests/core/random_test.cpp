// Random use of the program: clicks on every button, scenario buttons while
// runs are going (so runs nest deeply), 次, 初期画面, Esc, ticking boxes,
// speed texts of every kind (junk, huge, negative), and the clock moved on
// to, short of or past each deadline. After every event the invariants below
// are checked. The session ends with 終了, after which nothing may change.
//
// Each fixed seed plays a fixed number of events, so a suite run is the same
// on any machine.
//   ICHI_SEED=n           replay the session of seed n (every run prints its seed)
//   ICHI_SOAK_EVENTS=n    one session of a fresh seed, n events long
//
// Then the same with any problem: random problems (and the window's own),
// each played for a while with clicks, step backs, pauses, the teacher's
// views and other problems mid-run, checked by tests/support/programcheck.h
// (the acts of fuzz/program_input.h, from a seeded stream of bytes).
//   ICHI_SOAK_ACTS=n      that many acts from a fresh seed (ICHI_SEED replays it)

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/speedtext.h"
#include "fuzz/program_input.h"
#include "harness.h"

namespace {

using namespace ichi;
using namespace ichi::test;

constexpr long kSuiteEvents = 20'000;
constexpr std::uint64_t kSuiteSeeds[] = {11387246194660343400ull, 3361545920835122705ull, 15192385819526957959ull};
constexpr std::size_t kGridStrokes = 16;  // what drawGrid draws before any graph line

std::optional<std::uint64_t> envNumber(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(v, &end, 10);
  if (end == v || *end != '\0') return std::nullopt;
  return n;
}

bool isManual(Button b) { return b >= Button::a2 && b <= Button::abus2; }
bool isBAlone(Button b) { return b == Button::b1 || b == Button::b2; }

bool whole(double v) { return v == std::floor(v); }

class Session {
 public:
  Session(std::uint64_t seed, long events) : rng_(seed), seed_(seed), events_(events) {}

  void play() {
    board_.now = static_cast<std::uint32_t>(rng_());  // anywhere on the tick counter
    program_.startUp();
    check("after start-up");
    // Every session begins with a dive: many runs started one inside another.
    dive(50 + static_cast<int>(pick(400)));
    for (event_ = 0; event_ < events_; ++event_) {
      if (chance(0.002)) dive(2 + static_cast<int>(pick(200)));
      randomEvent();
    }
    quit();
  }

  long violations() const { return violations_; }
  std::string summary() const {
    char s[400];
    std::snprintf(s, sizeof s,
                  "seed %" PRIu64 ": %ld events, %ld runs started, deepest %zu, %ld presses of 次 that counted, "
                  "%ld resets, %ld stops, %ld violations",
                  seed_, events_, runs_, deepest_, counted_, resets_, stops_, violations_);
    return s;
  }

 private:
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  template <class... A>
  void violation(const char* fmt, A... args) {
    ++violations_;
    if (violations_ > 20) return;
    char what[300];
    std::snprintf(what, sizeof what, fmt, args...);
    ADD_FAILURE() << what << " (event " << event_ << ", depth " << program_.depth() << ", minute "
                  << program_.minute() << "; replay with ICHI_SEED=" << seed_ << ")";
  }

  void dive(int depth) {
    const std::string was = board_.speed;
    board_.speed = std::to_string(1 + pick(3000));
    for (int i = 0; i < depth; ++i) {
      const std::size_t before = program_.depth();
      clickScenario(static_cast<Button>(pick(10)));
      if (program_.depth() != before + 1) violation("a scenario click at a positive speed did not nest a run");
    }
    board_.speed = was;
  }

  void randomEvent() {
    const std::size_t r = pick(100);
    if (r < 18) return clickScenario(static_cast<Button>(pick(10)));
    if (r < 50) return timePasses();
    if (r < 64) return clickNext();
    if (r < 68) return clickReset();
    if (r < 69) return stop();
    if (r < 80) return toggleBox();
    if (r < 88) return typeSpeed();
    if (r < 93) return spuriousWake();
    return releaseAStuckWait();
  }

  // ---- events ------------------------------------------------------------

  void clickScenario(Button b) {
    const std::size_t before = program_.depth();
    const bool pauses = speedTextToMs(board_.speed) > 0;
    stack_.push_back(b);
    ++runs_;
    program_.click(b);
    if (program_.depth() > before + 1) violation("a scenario click started more than one run");
    if (pauses && program_.depth() != before + 1) violation("%s at a positive speed is not waiting", name(b));
    // At a positive speed the new run waits in its first minute; at zero or
    // less B's waiting phase runs through inside the click.
    if (pauses && program_.depth() == before + 1 && board_.text(TextBox::Clock).text != " 0")
      violation("%s began with the clock at '%s'", name(b), board_.text(TextBox::Clock).text.c_str());
    returned_ += static_cast<int>(before + 1 - std::min(before + 1, program_.depth()));
    settle("after a scenario click");
  }

  void timePasses() {
    const Wait w = program_.wait();
    if (w.kind != Wait::Kind::Tick) return spuriousWake();
    const std::size_t before = program_.depth();
    const Look was = look();
    const std::uint32_t ahead = w.at - board_.now;  // how far off the deadline is
    const bool due = static_cast<std::int32_t>(ahead) <= 0;
    switch (pick(4)) {
      case 0:  // short of it
        if (!due && ahead > 1) board_.now += static_cast<std::uint32_t>(1 + pick(ahead - 1));
        break;
      case 1:  // late
        if (!due) board_.now = w.at;
        board_.now += static_cast<std::uint32_t>(pick(50));
        break;
      default:
        if (!due) board_.now = w.at;
    }
    const bool reached = static_cast<std::int32_t>(board_.now - w.at) >= 0;
    program_.wake();
    // A pause that ends exactly where the step wait's pass begins gives the
    // same deadline again; that pass then moves on.
    if (reached && look() == was && program_.wait() == w) program_.wake();
    if (reached && look() == was && program_.wait() == w)
      violation("a due wake did not move on (deadline %u, now %u)", w.at, board_.now);
    if (!reached && !(look() == was && program_.wait() == w)) violation("a wake before the deadline changed something");
    returned_ += static_cast<int>(before - std::min(before, program_.depth()));
    settle("after the clock moved");
  }

  void spuriousWake() {
    const std::size_t before = program_.depth();
    program_.wake();
    returned_ += static_cast<int>(before - std::min(before, program_.depth()));
    settle("after a wake");
  }

  void clickNext() {
    // What the pupil sees decides: an enabled 次 must count, a disabled one
    // must do nothing.
    const bool enabled = board_.next;
    const bool waited = program_.wait().kind == Wait::Kind::Next;
    const std::size_t before = program_.depth();
    const Look was = look();
    program_.click(Button::tugihe);
    if (enabled) {
      ++counted_;
      if (board_.next) violation("次 did not disable itself");
      if (program_.advance() != 1) violation("a press of the enabled 次 left advance %d", program_.advance());
      if (waited && !(program_.wait() == Wait{Wait::Kind::Tick, board_.now}))
        violation("a press of the enabled 次 left its step wait waiting");
    } else if (!(look() == was)) {
      violation("a disabled 次 changed something");
    }
    returned_ += static_cast<int>(before - std::min(before, program_.depth()));
    settle("after 次");
  }

  void clickReset() {
    ++resets_;
    const std::size_t before = program_.depth();
    const std::array<Box, 2> values = {board_.text(TextBox::FirstValue), board_.text(TextBox::SecondValue)};
    program_.click(Button::syoki);
    // When no step wait was released at once, the reset's own state shows.
    if (program_.minute() == 5 && (program_.advance() != 1 || board_.next))
      violation("初期画面 left advance %d, 次 %d", program_.advance(), int(board_.next));
    if (program_.depth() == 0 && (program_.minute() != 5 || board_.graph().size() != 0))
      violation("初期画面 with no run left minute %d and %zu graph strokes", program_.minute(), board_.graph().size());
    if (program_.depth() == before && program_.minute() == 5) {
      if (board_.text(TextBox::FirstValue).text != values[0].text ||
          board_.text(TextBox::SecondValue).text != values[1].text)
        violation("初期画面 changed a value box");
    }
    returned_ += static_cast<int>(before - std::min(before, program_.depth()));
    settle("after 初期画面");
  }

  void stop() {
    ++stops_;
    const std::size_t strokes = board_.strokes.size();
    program_.stop();
    if (program_.depth() != 0 || !(program_.wait() == Wait{}) || board_.next)
      violation("Esc left depth %zu, 次 %d", program_.depth(), int(board_.next));
    if (board_.strokes.size() != strokes) violation("Esc changed the picture");
    stack_.clear();
    settle("after Esc");
  }

  void toggleBox() {
    const auto c = static_cast<CheckBox>(pick(5));
    board_.tick(c, !board_.isTicked(c));
    settle("after a check box");
  }

  void typeSpeed() {
    static const char* const kFixed[] = {
        "10", "50", "100", "150", "200", "250", "0", "-1", "-100000", "2.5", "3.5", "", " ", "abc", "x10",
        "1e20", "-1e20", "1e400", "-1e400", "1e-400", "99999999999999999999", "2147483647", "2147483648",
        "-2147483648", "-2147483649", " 5 0a", "\t7\n", "1e", "1e+", ".5", "5.", "+", "-", ".", "e5",
        "１００", "－５", "５０　ａ", "nan", "inf", "0x10", "1,000", "１e２", "\xFF" "5", "5\xE3\x80",
    };
    std::string s;
    switch (pick(5)) {
      case 0:
      case 1: s = kFixed[pick(std::size(kFixed))]; break;
      case 2: s = std::to_string(std::uniform_int_distribution<int>(-1000, 300)(rng_)); break;
      case 3: {  // junk, bytes and characters
        static const char* const kBits[] = {"0", "1", "9", "+", "-", ".", "e", "E", " ", "\t", "\n", "x", ",",
                                            "!", "\u3000", "０", "１", "９", "＋", "－", "．", "ｅ", "漢", "\x80"};
        for (std::size_t n = pick(12); n > 0; --n) s += kBits[pick(std::size(kBits))];
        break;
      }
      default: {  // long numbers
        if (chance(0.3)) s = "-";
        for (std::size_t n = 1 + pick(40); n > 0; --n) s += static_cast<char>('0' + pick(10));
        if (chance(0.3)) s += "e" + std::to_string(pick(700));
      }
    }
    board_.speed = s;
    settle("after typing a speed");
  }

  // A step wait left waiting by a nested manual run that ended: only the
  // reset or another run lets it go on.
  void releaseAStuckWait() {
    if (program_.wait().kind == Wait::Kind::Next && !board_.next) return clickReset();
    return clickNext();
  }

  void quit() {
    program_.click(Button::end);
    if (!program_.ended()) violation("終了 did not end the program");
    const Look ended = look();
    const std::size_t prints = board_.prints.size();
    for (int i = 0; i < 200; ++i) {
      switch (pick(4)) {
        case 0: program_.click(static_cast<Button>(pick(13))); break;
        case 1: board_.now += static_cast<std::uint32_t>(pick(100000)); [[fallthrough]];
        case 2: program_.wake(); break;
        default: program_.stop();
      }
      if (!(look() == ended) || board_.prints.size() != prints || !(program_.wait() == Wait{})) {
        violation("something changed after 終了");
        break;
      }
    }
  }

  // ---- invariants ----------------------------------------------------------

  Look look() const { return lookAt(program_, board_); }

  static const char* name(Button b) { return layout::button(b).name.data(); }

  void settle(const char* where) {
    // Runs end from the top only: what is left of the stack is its bottom.
    if (stack_.size() > program_.depth()) stack_.resize(program_.depth());
    if (stack_.size() != program_.depth()) violation("depth %zu %s, beyond the runs started", program_.depth(), where);
    deepest_ = std::max(deepest_, program_.depth());
    check(where);
  }

  void check(const char* where) {
    const int minute = program_.minute();
    const std::size_t depth = program_.depth();
    const Wait w = program_.wait();

    if (program_.advance() != 0 && program_.advance() != 1) violation("advance %d %s", program_.advance(), where);
    if ((w.kind == Wait::Kind::Idle) != (depth == 0)) violation("wait %d with depth %zu %s", int(w.kind), depth, where);
    if (w.kind == Wait::Kind::Next && !isManual(stack_.back()))
      violation("an automatic run waits for 次 %s", where);
    // 次 is enabled only while the top run is a manual one between its first
    // step wait and its last minute (after a reset in a pause, the step wait
    // that follows runs at minute 5, and B's walk resumes at 6).
    if (board_.next) {
      if (depth == 0 || !isManual(stack_.back())) {
        violation("次 enabled %s with %s", where, depth == 0 ? "no run" : "an automatic run on top");
      } else {
        const int first = isBAlone(stack_.back()) ? 5 : 0, last = isBAlone(stack_.back()) ? 63 : 80;
        if (minute < first || minute > last) violation("次 enabled at minute %d %s", minute, where);
      }
    }
    // Inside a run's loop the minute is 0 to 80; every run that returned
    // since adds at most 1 (its own end, or the +1 of a run it interrupted).
    if (minute <= 80) returned_ = 0;
    if (minute < 0 || minute > 80 + returned_)
      violation("minute %d %s, %d runs returned since it was last within 0-80", minute, where, returned_);

    const std::string& clock = board_.text(TextBox::Clock).text;
    const bool clockOk = clock == "0" || (clock.size() >= 2 && clock.size() <= 3 && clock[0] == ' ' &&
                                          std::atoi(clock.c_str() + 1) <= 80 && clock[1] >= '0' && clock[1] <= '9' &&
                                          std::to_string(std::atoi(clock.c_str() + 1)) == clock.substr(1));
    if (!clockOk) violation("the clock shows '%s' %s", clock.c_str(), where);

    // Marker tops only from the schedules: A 64 + 5k, B 64 + 7.5k (k from -4
    // for a walk resumed at minute 6), the bus 64 + 20k.
    const double a = board_.markerTop(Object::WalkerA), b = board_.markerTop(Object::WalkerB),
                 bus = board_.markerTop(Object::Bus);
    if (!(whole((a - 64) / 5) && a >= 64 && a <= 464)) violation("A's marker at top %g %s", a, where);
    if (!(whole((b - 64) / 7.5) && b >= 34 && b <= 461.5)) violation("B's marker at top %g %s", b, where);
    if (!(whole((bus - 64) / 20) && bus >= 64 && bus <= 464)) violation("the bus's marker at top %g %s", bus, where);

    // The time value box: parked, or under a minute of the time axis.
    const Box& t2 = board_.text(TextBox::TimeValue);
    const bool parked = t2.left == 160 && t2.top == 512;
    const bool underAxis = t2.top == 444 && t2.left >= 45 && t2.left <= 445 && (t2.left - 45) % 5 == 0;
    if (!parked && !underAxis) violation("Text2 at (%d, %d) %s", t2.left, t2.top, where);
    const Line& l6 = board_.line(Guide::Line6);
    if (l6.x1 != l6.x2 && !(l6 == Line{104, 520, 128, 520})) violation("Line6 is not vertical %s", where);

    // The picture: the grid first, then only black 5-px graph lines on the panel.
    if (board_.clears != clears_) {
      clears_ = board_.clears;
      seen_ = 0;
    }
    for (; seen_ < board_.strokes.size(); ++seen_) {
      const Stroke& s = board_.strokes[seen_];
      if (seen_ < kGridStrokes) {
        if (s.colour != 0x008000 || s.width != 2) violation("grid stroke %zu is not green 2 px %s", seen_, where);
        continue;
      }
      if (s.colour != 0x000000 || s.width != 5) violation("a graph stroke is not black 5 px %s", where);
      for (const Point& p : {s.from, s.to})
        if (p.x < 0 || p.x > 525 || p.y < 0 || p.y > 509)
          violation("a graph stroke reaches (%g, %g), off the panel, %s", p.x, p.y, where);
    }
  }

  RecordingBoard board_;
  Program program_{board_};
  std::mt19937_64 rng_;
  std::uint64_t seed_;
  long events_, event_ = 0;
  std::vector<Button> stack_;  // the runs going, as this session started them
  int returned_ = 0;
  int clears_ = 0;
  std::size_t seen_ = 0;
  std::size_t deepest_ = 0;
  long runs_ = 0, counted_ = 0, resets_ = 0, stops_ = 0, violations_ = 0;
};

void playSession(std::uint64_t seed, long events) {
  std::printf("seed %" PRIu64 ", %ld events (replay with ICHI_SEED=%" PRIu64 ")\n", seed, events, seed);
  std::fflush(stdout);
  Session s(seed, events);
  s.play();
  std::printf("%s\n", s.summary().c_str());
  EXPECT_EQ(s.violations(), 0) << s.summary();
}

// The suite's seeds for `suite` events each; ICHI_SEED replays one seed;
// `soakVar` set: one fresh seed for that many.
template <std::size_t N>
void bySeed(void (*play)(std::uint64_t, long), const char* soakVar, long suite, const std::uint64_t (&seeds)[N]) {
  const std::optional<std::uint64_t> seed = envNumber("ICHI_SEED");
  const std::optional<std::uint64_t> soak = envNumber(soakVar);
  const long events = soak && *soak > 0 ? static_cast<long>(*soak) : suite;
  if (seed) {
    play(*seed, events);
  } else if (soak) {
    play(std::random_device{}() ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32), events);
  } else {
    for (std::uint64_t s : seeds) play(s, events);
  }
}

TEST(RandomUse, Session) { bySeed(playSession, "ICHI_SOAK_EVENTS", kSuiteEvents, kSuiteSeeds); }

// Problems one after another from one seed, each for up to 500 acts, until
// `acts` acts are played; the first that breaks a rule is reported.
void playProblems(std::uint64_t seed, long acts) {
  std::printf("seed %" PRIu64 ", %ld acts on random problems (replay with ICHI_SEED=%" PRIu64 " --gtest_filter=RandomUse.Any*)\n", seed, acts, seed);
  std::fflush(stdout);
  std::mt19937_64 rng(seed);
  ByteSource in([&] { return static_cast<std::uint8_t>(rng()); });
  long played = 0, problems = 0;
  while (played < acts) {
    // Mostly a problem made at random, now and then the window's own: one
    // byte that the first read takes as its choice.
    bool first = true;
    ByteSource session([&]() -> std::uint8_t {
      if (!first) return in.byte();
      first = false;
      return static_cast<std::uint8_t>(1 + (in.pick(8) != 0));
    });
    const InputOutcome out = playProgram(session, [] { return std::size_t{1} << 20; },
                                         static_cast<std::size_t>(std::min<long>(500, acts - played)));
    played += std::max(out.acts, 1L);
    ++problems;
    if (!out.failures.empty()) {
      std::string what;
      for (const std::string& f : out.failures) what += "\n  " + f;
      ADD_FAILURE() << "problem " << problems << " of seed " << seed << what << "\n  acts: " << out.trail
                    << "\n  problem: " << out.problem;
      return;
    }
  }
  std::printf("seed %" PRIu64 ": %ld acts on %ld problems\n", seed, played, problems);
}

constexpr long kSuiteActs = 3000;
constexpr std::uint64_t kProblemSeeds[] = {5942184302258146583ull, 871264093342517907ull};

TEST(RandomUse, AnyProblemWithStepBackPauseAndViews) {
  bySeed(playProblems, "ICHI_SOAK_ACTS", kSuiteActs, kProblemSeeds);
}

}  // namespace
