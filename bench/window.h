#pragma once
// The window a desktop benchmark measures: shown and exposed, or a message
// naming the benchmark that could not show it.

#include <QTest>
#include <cstdio>

#include "app/form1.h"

namespace ichi::bench {

inline bool showWindow(Form1& f, const char* benchmark) {
  f.show();
  if (QTest::qWaitForWindowExposed(&f)) return true;
  std::fprintf(stderr, "%s: the window was never shown\n", benchmark);
  return false;
}

}  // namespace ichi::bench
