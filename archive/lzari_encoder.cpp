// The LZARI encoder: binary search trees over the window find the longest earlier match of the
// look-ahead (the nearest one among equals on the search path), and the arithmetic coder writes
// literals, match lengths and distances. Tree shape, match choice and coder arithmetic are those of the
// reference coder; only how the work is done differs: the first bytes of each string copied into the
// tree links, word-wide compares of the rest, renormalisation by bit counting, bits written in groups.

#include <cstring>

#include "archive/lzari.h"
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

// Bytes as a big-endian number: the first byte is the most significant, so numbers order like strings
// and the first different bit of two of them lies in their first different byte.
uint64_t LoadBigEndian64(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

uint16_t LoadBigEndian16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

struct Encoder {
  // The window and its first F - 1 bytes mirrored behind it, plus room for the last word compare to
  // read past the mirror (those bytes lie beyond F and never decide anything).
  uint8_t text[N + F - 1 + 8];

  // A link to a child node carries bytes 1 and 2 of the child's string. A step down the tree then
  // needs one load: when those bytes differ from the key's, they give the direction of the next step,
  // and the match is too short to count (it must exceed THRESHOLD = 2 bytes). The copies never go
  // stale: a string's first F bytes are never overwritten while its node is in a tree, because the
  // window only writes at the look-ahead's end.
  struct Link {
    int16_t node;
    uint16_t head;
  };
  Link son[N + 257][2];  // son[p][0] left, son[p][1] right; roots N + 1 + c use only the right link
  int16_t dad[N + 1];    // dad[NIL] absorbs the parent links written for absent children
  int32_t matchPosition = 0, matchLength = 0;
  CharacterModel model;
  uint32_t low = 0, high = Q4, shifts = 0;
  BitWriter bits;

  int32_t Child(int32_t p, int side) const { return son[p][side].node; }
  void SetChild(int32_t p, int side, int32_t child) {
    son[p][side] = {static_cast<int16_t>(child), LoadBigEndian16(text + child + 1)};
  }
  // The side of p on which child hangs.
  int Side(int32_t p, int32_t child) const { return Child(p, 1) == child ? 1 : 0; }

  void InitTree() {
    for (int i = N + 1; i <= N + 256; ++i) son[i][1].node = NIL;
    for (int i = 0; i < N; ++i) dad[i] = NIL;
  }

  void AttachLeaf(Link* link, int32_t r, uint16_t head, int32_t parent, int32_t length, int32_t position) {
    *link = {static_cast<int16_t>(r), head};
    dad[r] = static_cast<int16_t>(parent);
    matchLength = length;
    matchPosition = position;
  }

  // Inserts the string at r and leaves in matchLength and matchPosition the longest match met on the
  // way down (the nearest among equally long ones), as the reference does.
  void InsertNode(int32_t r) {
    const uint8_t* key = text + r;
    const uint16_t keyHead = LoadBigEndian16(key + 1);
    int32_t p = N + 1 + key[0];
    int right = 1;
    int32_t length = 0, position = 0;
    son[r][0].node = son[r][1].node = NIL;
    for (;;) {
      // Both links of p in one load that waits only for p; this step's compare then picks one.
      uint64_t links;
      std::memcpy(&links, son[p], sizeof links);
      if constexpr (std::endian::native == std::endian::big) links = links << 32 | links >> 32;
      const uint32_t picked = static_cast<uint32_t>(links >> (right * 32));
      Link next;
      std::memcpy(&next, &picked, sizeof next);
      if (next.node == NIL) return AttachLeaf(&son[p][right], r, keyHead, p, length, position);
      p = next.node;
      if (next.head != keyHead) {
        right = keyHead > next.head;
        continue;
      }
      // Bytes 0 to 2 agree: compare on from byte 3, eight at a time.
      const uint8_t* node = text + p;
      int32_t i = 3;
      uint64_t a, b;
      while ((a = LoadBigEndian64(key + i)) == (b = LoadBigEndian64(node + i)) && (i += 8) < F) {
      }
      if (a != b) {
        i += std::countl_zero(a ^ b) >> 3;
        right = a > b;
      }
      int32_t distance = (r - p) & (N - 1);
      if (i >= F) {
        position = distance;
        break;
      }
      if (i > length) {
        length = i;
        position = distance;
      } else if (i == length && distance < position) {
        position = distance;
      }
    }
    matchLength = F;
    matchPosition = position;
    // A full match: r takes p's place in the tree, p leaves it.
    int32_t parent = dad[p];
    dad[r] = static_cast<int16_t>(parent);
    son[r][0] = son[p][0];
    son[r][1] = son[p][1];
    dad[Child(p, 0)] = static_cast<int16_t>(r);
    dad[Child(p, 1)] = static_cast<int16_t>(r);
    SetChild(parent, Side(parent, p), r);
    dad[p] = NIL;
  }

  void DeleteNode(int32_t p) {
    if (dad[p] == NIL) return;
    int32_t q;
    if (Child(p, 1) == NIL) {
      q = Child(p, 0);
    } else if (Child(p, 0) == NIL) {
      q = Child(p, 1);
    } else {
      q = Child(p, 0);
      if (Child(q, 1) != NIL) {
        do q = Child(q, 1);
        while (Child(q, 1) != NIL);
        son[dad[q]][1] = son[q][0];
        dad[Child(q, 0)] = dad[q];
        son[q][0] = son[p][0];
        dad[Child(p, 0)] = static_cast<int16_t>(q);
      }
      son[q][1] = son[p][1];
      dad[Child(p, 1)] = static_cast<int16_t>(q);
    }
    int32_t parent = dad[p];
    dad[q] = static_cast<int16_t>(parent);
    SetChild(parent, Side(parent, p), q);
    dad[p] = NIL;
  }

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

  void EncodeChar(uint32_t ch) {
    uint32_t sym = model.charToSym[ch];
    EncodeInterval(model.Cum(sym - 1), model.Cum(sym),
                   [this](uint32_t n) { return model.perTotal.Divide(n); });
    model.Update(sym);
  }

  void EncodePosition(uint32_t position) {
    EncodeInterval(positionModel.cum[position], positionModel.cum[position + 1],
                   [](uint32_t n) { return n / positionModel.Total(); });
  }

  void EncodeEnd() {
    ++shifts;
    Output(low < Q1 ? 0 : 1);
    bits.Finish();
  }

  void Encode(const uint8_t* input, uint32_t length) {
    const uint8_t* end = input + length;
    model.Start();
    InitTree();
    int32_t s = 0, r = N - F;
    std::memset(text, ' ', r);
    int32_t len = 0;
    for (; len < F && input != end; ++len) text[r + len] = *input++;
    for (int32_t i = 1; i <= F; ++i) InsertNode(r - i);
    InsertNode(r);
    while (len > 0) {
      if (matchLength > len) matchLength = len;
      if (matchLength <= THRESHOLD) {
        matchLength = 1;
        EncodeChar(text[r]);
      } else {
        EncodeChar(255 - THRESHOLD + matchLength);
        EncodePosition(matchPosition - 1);
      }
      int32_t last = matchLength, i = 0;
      for (; i < last && input != end; ++i) {
        DeleteNode(s);
        uint8_t c = *input++;
        text[s] = c;
        if (s < F - 1) text[s + N] = c;
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        InsertNode(r);
      }
      for (; i < last; ++i) {  // the input has run out: the look-ahead shrinks
        DeleteNode(s);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        if (--len != 0) InsertNode(r);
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
