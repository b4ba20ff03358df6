#pragma once
// What a problem file and the editor's form share: reading a number as a
// teacher writes it, and the checks of a problem with their messages. A file
// is JSON, so its messages may name the field ("road"); the form's never
// do, and name the line of a point instead of its place in the list.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/problem.h"

namespace ichi::check {

enum class Voice { File, Form };

// Why a text is not a number the program can use.
enum class NumberWhy { None, NotNumber, ZeroDenominator, TooFine, TooBig, TooSmall };

struct NumberRead {
  Rational value;
  NumberWhy why = NumberWhy::None;
};

// Full-width digits, signs, point and slash as their ASCII forms, the
// ideographic space as a blank; everything else as it is.
std::string foldNumberText(std::string_view utf8);

// A decimal ("12.5", "-3", "1e3", ".5") or a fraction ("190/3", "-3/4"),
// blanks around it, full-width forms too. TooBig and TooSmall say which way
// a number lies beyond anything a problem can hold.
NumberRead readNumberText(std::string_view text);

// A text as a message may quote it: at most a few characters, what cannot
// be seen written as U+XXXX.
std::string shown(std::string_view utf8);

// How messages name where something is: a file by the point's place in
// its list, the form by the line it is on.
struct Places {
  Voice voice = Voice::File;
  const std::array<std::vector<std::size_t>, 3>* lineOf = nullptr;  // the form's: each point's line, from 1
  // "の 3 番目の点" or "の点の 5 行目": point k (from 0) of traveller i.
  std::string point(std::size_t i, std::size_t k) const;
};
Places filePlaces();

std::string titleLabel(Voice v);
std::string roadLabel(Voice v);
std::string minutesLabel(Voice v);
// "2 人目", with "（Ｂさん）" once the name is known to be good.
std::string who(std::size_t i, std::string_view name);

// "" or what is wrong: a title, a name, a number of the head or of a point.
std::string titleProblem(std::string_view title, Voice v);
std::string nameProblem(std::size_t i, std::string_view name, Voice v);
// `label` is roadLabel() or minutesLabel(); text is what was written, for the message.
std::string headNumberProblem(const std::string& label, bool isRoad, const NumberRead& n, std::string_view text);
// A point's minute or metres that did not read; `at` names the point.
std::string pointNumberProblem(const std::string& at, bool isMinute, const NumberRead& n, std::string_view text,
                               Rational span, Rational road);

// The optional texts: the statement, the map's two ends, the clock's caption.
enum class Extra { Text, Top, Bottom, Clock };
std::string extraLabel(Extra e, Voice v);
// "" or what is wrong with one as written; an empty one is wrong here (a
// field that is not set is not checked). Only the statement may break lines.
std::string extraProblem(Extra e, std::string_view s, Voice v);
// Those a problem sets, and its two ends told apart.
std::string extrasProblem(const Problem& p, Voice v);

// The head (road and span), one traveller, and the whole problem, as read.
std::string headProblem(const Problem& p, Voice v);
std::string travellerProblem(const Problem& p, std::size_t i, const Places& places);
std::string problemProblem(const Problem& p, const Places& places);

}  // namespace ichi::check
