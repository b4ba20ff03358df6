#pragma once
// A problem as a file: JSON in UTF-8, the same for files, links and tests.
//
//   {"title": "公園と駅", "road": 4000, "minutes": 80,
//    "travellers": [
//      {"name": "Ａさん", "points": [[0, 4000], [80, 0]]},
//      {"name": "Ｂさん", "points": [[0, 4000], [10, 4000], ["190/3", 0]]},
//      {"name": "バス", "points": [[0, 0], [20, 4000], ...]}]}
//
// and, each optional: "text" (the statement, plain text), "places"
// ({"top": "家", "bottom": "学校"}: the ends at the road's metres and at 0)
// and "clock" (what the minutes count, 「9 時からの時間」).
//
// A number is a JSON number or a string: "190/3", "12.5"; full-width digits
// and signs ("４５", "－３／４") read as their ASCII forms. Whatever comes in
// is checked fully; what is wrong comes back as one Japanese sentence that
// names the field, the traveller and the point, and nothing is half-read.
// Names, titles and the optional texts may not hold what cannot be seen
// (format characters such as U+200B and U+202E, control characters; the
// statement alone may break its lines) nor be blanks alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/problem.h"

namespace ichi {

// What a problem may hold. The bounds keep every sum and product of the
// program's exact arithmetic inside 64 bits.
inline constexpr std::size_t kMaxProblemBytes = 64 * 1024;
inline constexpr int kMaxJsonDepth = 16;
inline constexpr std::size_t kMaxPoints = 100;  // per traveller
inline constexpr std::size_t kMaxNameChars = 4;  // code points
inline constexpr std::size_t kMaxTitleChars = 40;
inline constexpr std::int64_t kMaxRoad = 100000;   // metres
inline constexpr std::int64_t kMaxMinutes = 1000;  // the span, whole minutes
inline constexpr std::int64_t kMaxDenominator = 1000;
// The optional fields: the statement (line breaks allowed), the names of the
// map's two ends and the clock's caption, in code points.
inline constexpr std::size_t kMaxTextChars = 400;
inline constexpr std::size_t kMaxPlaceChars = 6;
inline constexpr std::size_t kMaxClockChars = 20;

struct ProblemOrError {
  std::optional<Problem> problem;  // set exactly when error is empty
  std::string error;               // Japanese, one line
};

ProblemOrError readProblem(std::string_view utf8);

// A problem in a link (the text after "#problem=": the file's UTF-8 in
// base64url, padding optional), or held by a handed-out page when `heldByPage`.
// A link cut short says so, in words that tell the teacher what to do.
ProblemOrError readProblemLink(std::string_view base64url, bool heldByPage = false);
// The text after "#problem=" that readProblemLink reads back: the file in
// base64url without padding.
std::string writeProblemLink(const Problem& p);

// What to say of a file of this many bytes, over the limit; for a front end
// that reads no more of a file than the limit and knows its size.
std::string oversizedMessage(std::uint64_t bytes);
// And of a link (or a handed-out page's problem) that holds more than the
// limit: a page can tell from the link's length, before it decodes it.
std::string oversizedLinkMessage(bool heldByPage = false);

// "" when the problem is one the program can show; otherwise what is wrong,
// in the words readProblem uses.
std::string checkProblem(const Problem& p);

// The file of a problem; readProblem gives the same problem back.
std::string writeProblem(const Problem& p);

// The strict reader under readProblem, for any JSON document (of any size,
// nested no deeper than a file may be): "" and the document in `out`, or
// what is wrong and where, as a file's message says it.
std::string readJson(std::string_view utf8, json::Value& out);

// How a number is written in a file: 4000, -5, "190/3".
std::string numberJson(Rational r);
// And in a message or a form: 4000, -5, 190/3.
std::string fractionText(Rational r);
// A number as a form or a file's string holds it ("12.5", "190/3", "４５"),
// within the bounds of what is read; nothing when it is not one.
std::optional<Rational> readNumberText(std::string_view text);

}  // namespace ichi
