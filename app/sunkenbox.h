#pragma once
// The text boxes' classic sunken 2-px border (shadow and dark above-left,
// light and face below-right), in place of the style's flat rounded frame.
// The box keeps its frame in Qt's sense, so margins and metrics stay sound.

class QLineEdit;

namespace ichi {

void makeSunken(QLineEdit* box);

// Keeps every character of the box's text in view inside the border: a text
// written into the box that is wider than the box in the face at hand is
// narrowed (to half its width at most), and set in the box's own font again
// once it fits.
void keepTextWhole(QLineEdit* box);

}  // namespace ichi
