#pragma once
// One minute of an object's schedule. Pure: the schedules return it.

namespace ichi {

struct Position {
  double top;  // marker top on the road map
  double y;    // graph y (top - 24)
  int d;       // metres from the station
};

}  // namespace ichi
