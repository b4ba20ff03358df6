#pragma once
// A prediction handed in as a link, and the class's links read at once.
//
// The link is the page's address with "#problem=<the problem's file in
// base64url>&predict=<the prediction>". The prediction's text is short and
// versioned:
//
//   1.<key>.<line>.<line>        up to three lines
//   <line> = m_d-m_d-…           whole minutes, metres from the station
//
// e.g. "1.5c2e09a1.0_4000-80_0": version 1, the problem's key (8 hex digits
// of a hash of its file, so that a link of another problem is known), one
// line from 0 分・4000 m to 80 分・0 m. Metres are on the snap, or the road's
// end (written "1000/3" where that is a fraction). The reader takes exactly
// what the writer writes and nothing else; everything is checked before any
// of it is used, and what is wrong comes back as one Japanese sentence.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/prediction.h"
#include "core/problem.h"

namespace ichi::predict {

inline constexpr std::size_t kMaxLinkChars = 2048;           // the text after "predict="
inline constexpr std::size_t kMaxPastedLineBytes = 100000;   // a whole link, its problem included
inline constexpr std::size_t kMaxClassLinks = 60;
inline constexpr std::size_t kMaxClassBytes = kMaxClassLinks * kMaxPastedLineBytes;

// 8 hex digits: FNV-1a of the problem's file as writeProblem writes it.
std::string problemKey(const Problem& p);

// The text after "predict=", of the lines with two points or more.
std::string writeLink(const Problem& p, std::span<const Line> lines);
// "#problem=…&predict=…": what goes after the page's address.
std::string linkFragment(const Problem& p, std::span<const Line> lines);

struct LinesOrError {
  std::optional<std::vector<Line>> lines;  // set exactly when error is empty
  std::string error;                       // Japanese, one line
};

// The text after "predict=", for the problem on the screen.
LinesOrError readLink(const Problem& p, std::string_view text);
// A link as pasted: the page's address with its "#…", or the part from "#"
// on, or "predict=…" alone. A link of another problem is refused with the
// title its "problem=" carries.
LinesOrError readPastedLink(const Problem& p, std::string_view line);

// みんなの予想: links pasted one a line, blank lines passed over, at most
// kMaxClassLinks; the good ones' lines, messages for the rest by their line
// numbers, and where the predicted lines cross, counted in bands of
// minutes. The bands are the finer grid's minute step wide (5 分 on the
// built-in problem; the grid's own step where half of it is no whole
// minute), centred on its lines: 「30 分ごろ」 counts from 27.5 up to 32.5.
struct ClassPredictions {
  struct Pupil {
    int line = 0;  // in the pasted text, from 1
    std::vector<Line> lines;
  };
  struct Band {
    Rational from, to, centre;  // from <= minute < to (the last band takes the span's end too)
    std::string label;          // 「30 分ごろ」
    int count = 0;              // crossings in it, over the whole class
  };
  std::vector<Pupil> pupils;
  std::vector<std::string> messages;  // 「3 行目：ほかの問題「…」の予想です」, in line order
  std::int64_t bandMinutes = 0;
  std::vector<Band> bands;  // from 0 分 to the span, empty ones too
  int withoutCrossing = 0;  // good predictions whose lines never cross
};
ClassPredictions readClass(const Problem& p, std::string_view pasted);

// What the screen shows of it, one line each, as plain text: how many
// predictions are laid over the graph, the table of crossings by band
// (「30 分ごろ　4」, the bands with none left out) with those that never
// cross, then each refused line's message.
std::vector<std::string> summary(const ClassPredictions& c);

// Every pupil's lines as polylines in panel pixels, for the overlay.
std::vector<std::vector<Point>> overlay(const Scale& s, const ClassPredictions& c);

}  // namespace ichi::predict
