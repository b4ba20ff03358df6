#pragma once
// Walker A and the bus on one graph: the bus meets A at minutes 16, 40 and 64,
// where A's straight line crosses the bus's zig-zag.

namespace ichi {
class Form1;
namespace scenarios {
void abus1(Form1& f);  // automatic
void abus2(Form1& f);  // manual
}  // namespace scenarios
}  // namespace ichi
