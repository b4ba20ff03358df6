#include "core/textruns.h"

#include <algorithm>
#include <cmath>

namespace ichi {

double FixedMetrics::advance(std::string_view run, int pixels) {
  double w = 0;
  for (const char ch : run) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) w += pixels * 0.5;
    else if (c >= 0xC0) w += pixels;  // a lead byte: one wide character
  }
  return w;
}

GlyphInk FixedMetrics::digitInk(char, int pixels) { return {pixels * 0.1, pixels * 0.3}; }

TextSetter::TextSetter() {
  static FixedMetrics fixed;
  metrics_ = &fixed;
}

int panelPixels(double points) { return static_cast<int>(std::lround(points * 4.0 / 3.0)); }

void TextSetter::setMetrics(TextMetrics& metrics) {
  if (metrics_ == &metrics) return;
  metrics_ = &metrics;
  advances_.clear();
  cached_ = 0;
  digits_.clear();
}

double TextSetter::advance(std::string_view run, int pixels) {
  auto& bySize = advances_[pixels];
  if (auto it = bySize.find(run); it != bySize.end()) return it->second;
  // Runs are short (digits and blanks split them), but keep the cache small.
  if (++cached_ > 4096) {
    for (auto& [size, runs] : advances_) runs.clear();
    cached_ = 1;
  }
  const double a = metrics_->advance(run, pixels);
  bySize.emplace(std::string(run), a);
  return a;
}

const TextSetter::Digits& TextSetter::digits(int pixels) {
  auto it = digits_.find(pixels);
  if (it != digits_.end()) return it->second;
  Digits d;
  for (int k = 0; k < 10; ++k) {
    d.ink[k] = metrics_->digitInk(static_cast<char>('0' + k), pixels);
    d.widest = std::max(d.widest, d.ink[k].width);
  }
  return digits_.emplace(pixels, d).first->second;
}

SetText TextSetter::set(std::string_view text, double x, int pixels, double right) {
  const double gap = std::max(2.0, pixels * 0.08);
  const double limit = right - gap;
  SetText out = lay(text, x, pixels, 1.0);
  // A text that would run past the right edge is condensed as a whole, its
  // digits and blanks too, to end a gap short of it: a long answer's end
  // stays on the panel.
  if (out.end > limit && limit > x) out = lay(text, x, pixels, (limit - x) / (out.end - x));
  return out;
}

SetText TextSetter::lay(std::string_view text, double x, int pixels, double squeeze) {
  SetText out;
  const double em = pixels, cell = em * 0.5, gap = std::max(2.0, em * 0.08);
  const Digits& d = digits(pixels);
  const double digitScale = d.widest > cell - gap ? (cell - gap) / d.widest : 1.0;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == ' ') {
      x += em * 0.315 * squeeze;
      ++i;
    } else if (isDigit(c)) {
      const GlyphInk& ink = d.ink[c - '0'];
      const double w = cell * squeeze;
      out.runs.push_back({std::string(1, c), x + w / 2, -(ink.left + ink.right()) / 2, digitScale * squeeze, x, x + w});
      x += w;
      ++i;
    } else {
      // Split at ASCII blanks and digits only: no byte of a longer UTF-8
      // character is one, and every run takes at least one byte.
      std::size_t j = i;
      while (j < text.size() && text[j] != ' ' && !isDigit(text[j])) ++j;
      const std::string_view run = text.substr(i, j - i);
      const double a = advance(run, pixels) * squeeze;
      out.runs.push_back({std::string(run), x, 0, squeeze, x, x + a});
      x += a;
      i = j;
    }
  }
  out.end = x;
  return out;
}

}  // namespace ichi
