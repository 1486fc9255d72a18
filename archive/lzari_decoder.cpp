// The LZARI decoder. It follows the reference decoder's arithmetic exactly, also on damaged streams,
// but keeps only value - low (all the decisions depend on), renormalises by bit counting, reads bits in
// groups, and copies matches straight from the output instead of through a ring buffer.

#include <bit>
#include <cstring>

#include "archive/lzari.h"
#include "archive/lzari_model.h"

namespace {
using namespace lzari;

// Delivers the stream's bits most significant first; past the end of the stream every bit is 0.
struct BitReader {
  const uint8_t* in;
  const uint8_t* end;
  uint64_t ahead = 0;  // the next `count` bits, highest first
  uint32_t count = 0;

  BitReader(const uint8_t* packed, uint32_t length) : in(packed), end(packed + length) {}

  uint32_t Take(uint32_t n) {  // n <= 17
    if (end - in >= 8) {       // tops up to 56 or more bits with one load, whether or not they are needed
      uint64_t word;
      std::memcpy(&word, in, sizeof word);
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
      ahead |= word >> count;
      in += (63 - count) >> 3;
      count |= 56;
    } else {
      *this = TopUpNearTheEnd(*this);
    }
    uint32_t bits = static_cast<uint32_t>((ahead >> 1) >> (63 - n));  // two shifts: n may be 0
    ahead <<= n;
    count -= n;
    return bits;
  }

  // Out of line and on a copy: the rare path would otherwise crowd the decoding loop's registers, or
  // keep the reader in memory.
  [[gnu::noinline]] static BitReader TopUpNearTheEnd(BitReader bits) {
    for (; bits.count <= 56; bits.count += 8)
      bits.ahead |= uint64_t{bits.in != bits.end ? *bits.in++ : uint8_t{0}} << (56 - bits.count);
    return bits;
  }
};

// The coder's own state, apart from the model, so that it can stay in registers.
struct Decoder {
  BitReader bits;
  uint32_t low = 0, high = Q4;
  uint32_t offset;  // value - low of the reference decoder, modulo 2^32 like its arithmetic

  Decoder(const uint8_t* packed, uint32_t length) : bits(packed, length) { offset = bits.Take(M + 2); }

  // Narrows the interval to [loCum, hiCum) of the total that `divide` divides by and renormalises,
  // reading the bits shifted in.
  template <typename Divide>
  void Narrow(uint32_t range, uint32_t hiCum, uint32_t loCum, Divide divide) {
    uint32_t lowStep = divide(range * loCum);
    high = low + divide(range * hiCum);
    low += lowStep;
    offset -= lowStep;
    Renormalisation step = Renormalise(&low, &high);
    uint32_t shifted = step.halves + step.middles;
    offset = (offset << shifted) + bits.Take(shifted);
  }

  uint32_t DecodeChar(CharacterModel& model) {
    uint32_t range = high - low;
    uint32_t sym = model.Find(((offset + 1) * model.Total() - 1) / range);
    Narrow(range, model.Cum(sym - 1), model.Cum(sym),
           [&model](uint32_t n) { return model.perTotal.Divide(n); });
    uint32_t ch = model.symToChar[sym];
    model.Update(sym);
    return ch;
  }

  uint32_t DecodePosition() {
    uint32_t range = high - low, total = POSITION_MODEL.Total();
    uint32_t position = POSITION_MODEL.Find(((offset + 1) * total - 1) / range);
    Narrow(range, POSITION_MODEL.cum[position], POSITION_MODEL.cum[position + 1],
           [](uint32_t n) { return n / POSITION_MODEL.Total(); });
    return position;
  }
};

// Before the first output byte the window holds F unwritten (zero) bytes and then N - F spaces;
// `back` (1..N) counts back from output byte 0.
uint8_t InitialWindowByte(uint32_t back) {
  return back <= N - F ? ' ' : 0;
}

// Writes out[from..stop - 1] as the copy of what lies `distance` bytes back. Kept out of the
// decoding loop, whose coder state then fits in registers.
[[gnu::noinline]] void CopyMatch(uint8_t* out, uint32_t from, uint32_t stop, uint32_t distance) {
  uint32_t count = from;
  if (distance <= count) {
    const uint8_t* source = out + count - distance;  // may overlap what is being written: byte by byte
    for (uint8_t* to = out + count; count < stop; ++count) *to++ = *source++;
  } else {
    for (; count < stop; ++count)
      out[count] = count >= distance ? out[count - distance] : InitialWindowByte(distance - count);
  }
}
}  // namespace

// Flattened: each clone gets the whole loop, the model's steps included, built for its processors and
// with the coder state in registers throughout; only the rare paths stay out of line.
[[gnu::flatten]] LZARI_TARGET_CLONES uint8_t* LzariDecode(const uint8_t* packed, uint32_t packedLength,
                                                          uint32_t length) {
  if (length == 0) return nullptr;
  uint8_t* out = new uint8_t[length];
  Decoder decoder(packed, packedLength);
  CharacterModel model;
  model.Start();
  uint32_t count = 0;
  while (count < length) {
    uint32_t c = decoder.DecodeChar(model);
    if (c < 256) {
      out[count++] = static_cast<uint8_t>(c);
      continue;
    }
    uint32_t distance = decoder.DecodePosition() + 1;
    uint32_t matchLength = c - 255 + THRESHOLD;
    if (matchLength > length - count) matchLength = length - count;
    CopyMatch(out, count, count + matchLength, distance);
    count += matchLength;
  }
  return out;
}
