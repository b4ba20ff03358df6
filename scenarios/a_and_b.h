#pragma once
// Walkers A and B on one graph: B sets off ten minutes after A, walks faster
// and catches A up at minute 30, where the two lines cross.

namespace ichi {
class Form1;
namespace scenarios {
void ab1(Form1& f);  // automatic
void ab2(Form1& f);  // manual
}  // namespace scenarios
}  // namespace ichi
