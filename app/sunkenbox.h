#pragma once
// The text boxes' classic sunken 2-px border (shadow and dark above-left,
// light and face below-right), in place of the style's flat rounded frame.
// The box keeps its frame in Qt's sense, so margins and metrics stay sound.

class QLineEdit;

namespace ichi {

void makeSunken(QLineEdit* box);

}  // namespace ichi
