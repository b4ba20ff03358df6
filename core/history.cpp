/*
 * Packs the difference between two snapshots into bytes and unpacks it to step back. push encodes
 * both snapshots field by field, compares the encodings and stores a mask followed by the older
 * bytes of the fields that changed; pop takes the newest entry and overwrites just those fields in
 * the snapshot it is given. Both walk the fields through eachField, so its order fixes what each
 * mask bit and byte position means, and Writer and Reader must change together.
 */
#include "core/history.h"

#include <cmath>
#include <cstring>

namespace ichi {
namespace {

// A snapshot's fields in a fixed order, one bit each in an entry's mask.
template <class F>
void eachField(Snapshot& s, F&& f) {
  // The walk makes 3 + 28 + 4 + 8 + 6 + 3 + 3 = 55 visits, and a new field must keep that within
  // the mask's 64 bits.
  for (double& v : s.top) f(v);
  for (auto& g : s.guide)
    for (double& v : g) f(v);
  for (std::string& t : s.text) f(t);
  for (auto& p : s.place)
    for (int& v : p) f(v);
  for (Point& p : s.prev) {
    f(p.x);
    f(p.y);
  }
  for (std::int64_t& m : s.prevMinute) f(m);
  f(s.minute);
  f(s.phase);
  f(s.marks);
}

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
  void varint(std::uint64_t v) {
    // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes AC 02.
    while (v >= 0x80) {
      out_.push_back(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    out_.push_back(static_cast<std::uint8_t>(v));
  }
  // The sign goes to the lowest bit so that small negatives stay short: 0, -1, 1, -2 become 0, 1,
  // 2, 3.
  void value(std::int64_t v) { varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
  // Without this overload an int would convert equally well to int64_t or double, and the call
  // would be ambiguous.
  void value(int v) { value(static_cast<std::int64_t>(v)); }
  void value(double v) {
    // Whole and half pixels in two bytes; anything else escapes to eight.
    const double twice = v * 2;
    // 20.5 doubles to 41 and is stored as 29 00. -32768 is left out because its bits, 0x8000, are
    // the escape mark.
    if (twice == std::floor(twice) && twice > -32768 && twice <= 32767) {
      const auto h = static_cast<std::uint16_t>(static_cast<std::int16_t>(twice));
      out_.push_back(static_cast<std::uint8_t>(h));
      out_.push_back(static_cast<std::uint8_t>(h >> 8));
      return;
    }
    out_.push_back(0x00);
    out_.push_back(0x80);
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  void value(const std::string& s) {
    varint(s.size());
    out_.insert(out_.end(), s.begin(), s.end());
  }

 private:
  std::vector<std::uint8_t>& out_;
};

class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& in) : in_(in) {}
  std::uint64_t varint() {
    std::uint64_t v = 0;
    for (int shift = 0; at_ < in_.size(); shift += 7) {
      const std::uint8_t b = in_[at_++];
      v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    return v;
  }
  void read(std::int64_t& v) {
    const std::uint64_t z = varint();
    // Undoes the sign folding: 3 gives 1 ^ -1 = -2.
    v = static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
  }
  void read(int& v) {
    std::int64_t w;
    read(w);
    v = static_cast<int>(w);
  }
  void read(double& v) {
    const auto h = static_cast<std::uint16_t>(in_[at_] | (in_[at_ + 1] << 8));
    at_ += 2;
    if (h != 0x8000) {
      v = static_cast<std::int16_t>(h) / 2.0;
      return;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(in_[at_++]) << (8 * i);
    std::memcpy(&v, &bits, sizeof v);
  }
  void read(std::string& s) {
    const std::size_t n = varint();
    s.assign(in_.begin() + static_cast<std::ptrdiff_t>(at_), in_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
  }

 private:
  const std::vector<std::uint8_t>& in_;
  std::size_t at_ = 0;
};

}  // namespace

void History::push(const Snapshot& before, const Snapshot& after) {
  // The mask first, then the older value of each field that differs.
  Snapshot b = before, a = after;
  std::vector<std::vector<std::uint8_t>> olds, news;
  eachField(b, [&](auto& v) {
    olds.emplace_back();
    Writer(olds.back()).value(v);
  });
  eachField(a, [&](auto& v) {
    news.emplace_back();
    Writer(news.back()).value(v);
  });
  std::uint64_t mask = 0;
  std::vector<std::uint8_t> values;
  // Equal snapshots leave the mask 0 and still store a one-byte entry, so that step can be taken
  // back too.
  for (std::size_t k = 0; k < olds.size(); ++k)
    if (olds[k] != news[k]) {
      mask |= std::uint64_t{1} << k;
      values.insert(values.end(), olds[k].begin(), olds[k].end());
    }
  std::vector<std::uint8_t> entry;
  Writer(entry).varint(mask);
  entry.insert(entry.end(), values.begin(), values.end());
  entries_.push_back(std::move(entry));
}

bool History::pop(Snapshot& now) {
  if (entries_.empty()) return false;
  // Moved out before pop_back, since Reader keeps only a reference to the bytes.
  const std::vector<std::uint8_t> entry = std::move(entries_.back());
  entries_.pop_back();
  Reader r(entry);
  const std::uint64_t mask = r.varint();
  int k = 0;
  eachField(now, [&](auto& v) {
    // A skipped field has no bytes in the entry, but k must still advance past it.
    if (mask & (std::uint64_t{1} << k)) r.read(v);
    ++k;
  });
  return true;
}

void History::clear() { entries_.clear(); }

std::size_t History::bytes() const {
  std::size_t n = 0;
  for (const auto& e : entries_) n += e.size();
  return n;
}

}  // namespace ichi
