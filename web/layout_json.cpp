// Prints the layout tables as the page reads them, so that the build can pick
// the font's glyphs from every text the window shows.
#include <iostream>

#include "core/layout.h"

int main() {
  std::cout << ichi::layout::json() << '\n';
  return 0;
}
