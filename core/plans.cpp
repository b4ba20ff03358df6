#include "core/plans.h"

namespace ichi::plan {
namespace {

using O = Op;
using W = Who;
constexpr TextBox kFirst = TextBox::FirstValue, kSecond = TextBox::SecondValue;

// One object alone: clock, the object, its time aids, its value.
template <Who who>
constexpr Step kAlone[] = {
    {O::Clock}, {O::Plot, who}, {O::Guides, who}, {O::Higher, who}, {O::TimeGuide}, {O::TimeValue}, {O::Value, who, kFirst},
};

// B waiting at the park: only the clock and the value boxes change.
constexpr Step kBWaiting[] = {{O::Clock}, {O::TimeValue}, {O::Value, W::WalkerBAtPark, kFirst}};

// A and B: B stands at the park until minute 9, is left alone at minute 10,
// and walks from minute 11 to 63; after that B stays where it was.
constexpr Step kAAndB[] = {
    {O::Clock},
    {O::Plot, W::WalkerA},
    {O::Higher, W::WalkerA},
    {O::Guides, W::WalkerA},
    {O::Value, W::WalkerA, kFirst},
    {O::Value, W::WalkerBAtPark, kSecond, INT_MIN, 9},
    {O::Plot, W::WalkerB, kFirst, 11, 63},
    {O::Higher, W::WalkerB, kFirst, 11, 63},
    {O::Guides, W::WalkerB, kFirst, 11, 63},
    {O::Value, W::WalkerB, kSecond, 11, 63},
    {O::TimeGuide},
    {O::TimeValue},
};

constexpr Step kAAndBus[] = {
    {O::Clock},
    {O::Plot, W::WalkerA},
    {O::Higher, W::WalkerA},
    {O::Guides, W::WalkerA},
    {O::Value, W::WalkerA, kFirst},
    {O::Plot, W::Bus},
    {O::Guides, W::Bus},
    {O::Value, W::Bus, kSecond},
    {O::Higher, W::Bus},
    {O::TimeGuide},
    {O::TimeValue},
};

constexpr Phase kAPhases[] = {{0, 80, kAlone<W::WalkerA>, true}};
constexpr Phase kBPhases[] = {{0, 9, kBWaiting, false}, {10, 63, kAlone<W::WalkerB>, true}};
constexpr Phase kBusPhases[] = {{0, 80, kAlone<W::Bus>, true}};
constexpr Phase kABPhases[] = {{0, 80, kAAndB, true}};
constexpr Phase kABusPhases[] = {{0, 80, kAAndBus, true}};

constexpr Plan kA{kAPhases}, kB{kBPhases}, kBus{kBusPhases}, kAB{kABPhases}, kABus{kABusPhases};

}  // namespace

const Plan& of(Scenario s) {
  switch (s) {
    case Scenario::a1:
    case Scenario::a2: return kA;
    case Scenario::b1:
    case Scenario::b2: return kB;
    case Scenario::bus1:
    case Scenario::bus2: return kBus;
    case Scenario::ab1:
    case Scenario::ab2: return kAB;
    case Scenario::abus1:
    case Scenario::abus2: return kABus;
  }
  return kA;
}

bool isManual(Scenario s) { return s >= Scenario::a2; }

Position position(Who who, int m) {
  switch (who) {
    case W::WalkerA: return walkerA(m);
    case W::WalkerB: return walkerB(m);
    case W::Bus: return bus(m);
    case W::WalkerBAtPark:
    case W::Nobody: break;
  }
  return kWalkerBAtPark;
}

Object objectOf(Who who) {
  switch (who) {
    case W::WalkerA: return Object::WalkerA;
    case W::Bus: return Object::Bus;
    default: return Object::WalkerB;
  }
}

}  // namespace ichi::plan
