#pragma once
// How the panel sets a line of text, for every screen: digits in half-em
// cells with their ink centred (the axis labels were spaced with blanks for
// a face whose digits are half an em wide), blanks of 0.315 em, any other
// run as wide as the face sets it. Digits wider than their cell are
// condensed, all by one factor, so that neighbours keep a clear gap; a text
// that would run past the panel's right edge is condensed as a whole to end
// short of it. A front end only measures: it fills TextMetrics from its face.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ichi {

// A glyph's ink across, from its origin: from left (which may be negative)
// to left + width.
struct GlyphInk {
  double left = 0, width = 0;
  double right() const { return left + width; }
};

// What a front end's face measures, at a size in pixels (an em).
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // How far a run of text (UTF-8, no blanks or ASCII digits) advances.
  virtual double advance(std::string_view run, int pixels) = 0;
  // The ink of an ASCII digit.
  virtual GlyphInk digitInk(char digit, int pixels) = 0;
};

// A face of fixed cells, for the core's own tests and for a screen that
// measures nothing: an ASCII character half an em, any other an em; every
// digit's ink from 0.1 to 0.4 em.
class FixedMetrics final : public TextMetrics {
 public:
  double advance(std::string_view run, int pixels) override;
  GlyphInk digitInk(char digit, int pixels) override;
};

// The panel's text size in pixels for a size in points, on every screen.
int panelPixels(double points);

// One piece of a text as painted: in a frame moved to (x, the text's top)
// and scaled by `scale` across, `text` with its left end at `dx` and its
// baseline at the face's ascent. It takes the place from `left` to `right`
// across (a digit its cell), so that a screen painting part of the panel
// can leave out the pieces that do not reach it.
struct TextRun {
  std::string text;
  double x = 0, dx = 0, scale = 1;
  double left = 0, right = 0;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct SetText {
  std::vector<TextRun> runs;
  double end = 0;  // where the text ends across
};

// `text` set from x at `pixels`, ending short of `right` (the panel's right
// edge), measured by `metrics` through a cache of its answers.
class TextSetter {
 public:
  TextSetter();  // with fixed cells until setMetrics
  explicit TextSetter(TextMetrics& metrics) : metrics_(&metrics) {}
  void setMetrics(TextMetrics& metrics);
  SetText set(std::string_view text, double x, int pixels, double right);
  double advance(std::string_view run, int pixels);  // cached

 private:
  struct Digits {
    GlyphInk ink[10];
    double widest = 0;
  };
  const Digits& digits(int pixels);
  // Set with every advance multiplied by `squeeze`.
  SetText lay(std::string_view text, double x, int pixels, double squeeze);
  TextMetrics* metrics_;
  std::map<int, std::map<std::string, double, std::less<>>> advances_;  // by size, then run
  std::size_t cached_ = 0;
  std::map<int, Digits> digits_;
};

}  // namespace ichi
