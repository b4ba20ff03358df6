#pragma once
// How a number is shown in a box or printed on the graph panel: one leading
// blank before a number that is not negative, the minus sign in its place
// otherwise (" 0", " 4000", "-5"). Only whole numbers are ever shown.

#include <string>

namespace ichi {

std::string numberText(long long n);

}  // namespace ichi
