// The LZARI encoder: the match tree finds the longest earlier match of the look-ahead, and the
// arithmetic coder writes literals, match lengths and distances. Coder arithmetic is the reference
// coder's; only how the work is done differs: renormalisation by bit counting, bits written in groups.

#include <cstring>

#include "archive/lzari.h"
#include "archive/lzari_match_tree.h"
#include "archive/lzari_model.h"

namespace {
using namespace lzari;

// Collects bits most significant first and stores every completed byte.
struct BitWriter {
  uint8_t* out = nullptr;
  uint64_t pending = 0;  // the low `count` bits are not stored yet
  uint32_t count = 0;

  void Put(uint32_t bits, uint32_t n) {  // n <= 32
    pending = (pending << n) | bits;
    count += n;
    while (count >= 8) {
      count -= 8;
      *out++ = static_cast<uint8_t>(pending >> count);
    }
  }
  void PutRepeated(uint32_t bit, uint32_t n) {
    for (; n >= 32; n -= 32) Put(bit ? ~0u : 0u, 32);
    Put(bit ? (1u << n) - 1 : 0u, n);
  }
  // The reference ends with seven zero bits: they complete a started byte and write nothing else.
  void Finish() {
    if (count != 0) *out++ = static_cast<uint8_t>(pending << (8 - count));
  }
};

struct Encoder {
  MatchTree tree;
  CharacterModel model;
  uint32_t low = 0, high = Q4, shifts = 0;
  BitWriter bits;

  // Writes `bit`, then the underflow bits held back for it, which are its opposite.
  void Output(uint32_t bit) {
    bits.Put(bit, 1);
    bits.PutRepeated(bit ^ 1, shifts);
    shifts = 0;
  }

  template <typename Divide>
  void EncodeInterval(uint32_t hiCum, uint32_t loCum, Divide divide) {
    uint32_t range = high - low;
    high = low + divide(range * hiCum);
    low += divide(range * loCum);
    uint32_t before = low;
    Renormalisation step = Renormalise(&low, &high);
    if (step.halves != 0) {
      uint32_t out = before >> (17 - step.halves);  // the bits shifted out, first one highest
      Output(out >> (step.halves - 1));
      bits.Put(out & ((1u << (step.halves - 1)) - 1), step.halves - 1);
    }
    shifts += step.middles;
  }

  [[gnu::always_inline]] void EncodeChar(uint32_t ch) {
    uint32_t sym = model.charToSym[ch];
    EncodeInterval(model.Cum(sym - 1), model.Cum(sym),
                   [this](uint32_t n) { return model.perTotal.Divide(n); });
    model.Update(sym);
  }

  void EncodePosition(uint32_t position) {
    EncodeInterval(POSITION_MODEL.cum[position], POSITION_MODEL.cum[position + 1],
                   [](uint32_t n) { return n / POSITION_MODEL.Total(); });
  }

  void EncodeEnd() {
    ++shifts;
    Output(low < Q1 ? 0 : 1);
    bits.Finish();
  }

  // Always inlined, so that each processor clone of LzariEncode has its own: called, it is compiled
  // once, for the baseline processor, and the x86-64-v3 clone runs that.
  [[gnu::always_inline]] void Encode(const uint8_t* input, uint32_t length) {
    const uint8_t* end = input + length;
    uint8_t* text = tree.text;
    model.Start();
    tree.Start();
    int32_t s = 0, r = N - F;
    std::memset(text, ' ', r);
    int32_t len = 0;
    for (; len < F && input != end; ++len) text[r + len] = *input++;
    for (int32_t i = 1; i <= F; ++i) tree.Insert(r - i);
    tree.Insert(r);
    while (len > 0) {
      int32_t matchLength = tree.matchLength > len ? len : tree.matchLength;
      if (matchLength <= THRESHOLD) {
        matchLength = 1;
        EncodeChar(text[r]);
      } else {
        EncodeChar(255 - THRESHOLD + matchLength);
        EncodePosition(tree.matchPosition - 1);
      }
      const int32_t distance = tree.matchPosition;
      for (int32_t i = 0; i < matchLength; ++i) {
        tree.Delete(s);
        if (input != end) {
          uint8_t c = *input++;
          text[s] = c;
          if (s < F - 1) text[s + N] = c;
        } else {
          --len;  // the input has run out: the look-ahead shrinks
        }
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        if (len == 0) continue;
        if (i + 1 < matchLength)
          tree.InsertUnmatched(r, (r - distance) & (N - 1));  // only the last string's match is coded
        else
          tree.Insert(r);
      }
    }
    EncodeEnd();
  }
};
}  // namespace

LZARI_TARGET_CLONES uint8_t* LzariEncode(const uint8_t* input, uint32_t length, uint32_t* packedLength) {
  // The bits shifted out never exceed log2 of the total narrowing of the interval. Each symbol narrows
  // it by less than 2^16 (the interval exceeds 2^15 and each count is at least 1 in less than 2^15),
  // the first by less than 2^9, and there are at most as many symbols as input bytes (a distance
  // comes with a match of 3 or more). With the two closing bits the stream fits in 2 * length bytes.
  uint8_t* out = new uint8_t[2 * size_t{length}];
  *packedLength = 0;
  if (length == 0) return out;
  Encoder* encoder = new Encoder();  // zero-filled, like the reference's static arrays
  encoder->bits.out = out;
  encoder->Encode(input, length);
  *packedLength = static_cast<uint32_t>(encoder->bits.out - out);
  delete encoder;
  return out;
}
