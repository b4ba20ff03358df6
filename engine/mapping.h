#pragma once
// The three views of one position: minutes and metres, the marker's top on the
// road map, and the point on the graph panel. Pure and constexpr.

namespace ichi {

// Graph x of minute m: minute 0 at x = 70, 5 px per minute.
constexpr double graphX(int m) { return 5.0 * m + 70.0; }

// Graph y of a marker top: the road's park end (top 64) is the 4000 m line
// (y = 40), its station end (top 464) the time axis (y = 440).
constexpr double graphY(double markerTop) { return markerTop - 24.0; }

// Marker top for a distance from the station in metres.
constexpr double markerTop(double metres) { return 464.0 - metres / 10.0; }

// Window-side guide line height: the marker's vertical centre.
constexpr double markerCentreY(double y) { return y + 49.0; }

}  // namespace ichi
