// Prints the layout tables as the page reads them, so that the build can pick
// the font's glyphs from every text the window shows; with --help-text, the help
// text instead, in both its forms.
#include <cstring>
#include <iostream>

#include "core/help.h"
#include "core/layout.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help-text") == 0) {
    const ichi::Problem& start = ichi::defaultProblem();  // the problem the page opens with
    std::cout << ichi::helpText(start, false) << ichi::helpText(start, true);
    return 0;
  }
  std::cout << ichi::layout::json() << '\n';
  return 0;
}
