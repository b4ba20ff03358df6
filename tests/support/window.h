#pragma once
// The window as a pupil first sees it, for the test functions that each start
// from a fresh one.

#include <QTest>
#include <memory>

#include "app/form1.h"

namespace ichi::test {

// Shown and exposed; null if it never came on the screen.
inline std::unique_ptr<Form1> shownWindow() {
  auto f = std::make_unique<Form1>();
  f->show();
  if (!QTest::qWaitForWindowExposed(f.get())) return nullptr;
  return f;
}

// Shown and active, so that keys typed at it reach its focus; null if it
// never became active.
inline std::unique_ptr<Form1> activeWindow() {
  auto f = std::make_unique<Form1>();
  f->show();
  f->activateWindow();
  if (!QTest::qWaitForWindowActive(f.get())) return nullptr;
  return f;
}

}  // namespace ichi::test
