/*
 * Lets std::to_string write the minus and pads other numbers.
 */
#include "core/numbertext.h"

namespace ichi {

std::string numberText(long long n) {
  std::string digits = std::to_string(n);
  return n < 0 ? digits : ' ' + digits;
}

}  // namespace ichi
