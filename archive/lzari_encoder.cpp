// The LZARI encoder: binary search trees over the window find the longest earlier match of the
// look-ahead (the nearest one among equals on the search path), and the arithmetic coder writes
// literals, match lengths and distances. Tree shape, match choice and coder arithmetic are those of the
// reference coder; only how the work is done differs (word-wide string compares, renormalisation by
// bit counting, bits written in groups).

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

// Eight bytes as a big-endian number: the first byte is the most significant.
uint64_t LoadBigEndian64(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

struct Encoder {
  // The window and its first F - 1 bytes mirrored behind it, plus room for the last word compare to
  // read past the mirror (those bytes lie beyond F and never decide anything).
  uint8_t text[N + F - 1 + 8];
  // A node's children and parent side by side, in 16 bits (node numbers stay below N + 257), so that
  // the trees keep to the first-level cache. Nodes N + 1 + c are the roots of the strings starting with
  // byte c and use only their right child; node NIL absorbs the parent links written for absent
  // children.
  struct Node {
    int16_t lson, rson, dad;
  };
  Node tree[N + 257];
  int32_t matchPosition = 0, matchLength = 0;
  CharacterModel model;
  uint32_t low = 0, high = Q4, shifts = 0;
  BitWriter bits;

  void InitTree() {
    for (int i = N + 1; i <= N + 256; ++i) tree[i].rson = NIL;
    for (int i = 0; i < N; ++i) tree[i].dad = NIL;
  }

  void AttachLeaf(int16_t* link, int32_t r, int32_t parent, int32_t length, int32_t position) {
    *link = static_cast<int16_t>(r);
    tree[r].dad = parent;
    matchLength = length;
    matchPosition = position;
  }

  // Inserts the string at r and leaves in matchLength and matchPosition the longest match met on the
  // way down (the nearest among equally long ones), as the reference does.
  void InsertNode(int32_t r) {
    const uint8_t* key = text + r;
    int32_t p = N + 1 + key[0];
    bool right = true;
    int32_t length = 0, position = 0;
    tree[r].rson = tree[r].lson = NIL;
    for (;;) {
      // Two arms, each with its own exit: a predicted branch lets the next loads start early, where
      // a selected pointer (a conditional move) would make them wait for this compare.
      if (right) {
        if (tree[p].rson == NIL) return AttachLeaf(&tree[p].rson, r, p, length, position);
        p = tree[p].rson;
      } else {
        if (tree[p].lson == NIL) return AttachLeaf(&tree[p].lson, r, p, length, position);
        p = tree[p].lson;
      }
      const uint8_t* node = text + p;
      int32_t i = 1;
      if (key[1] != node[1]) {
        right = key[1] > node[1];  // most steps: decided by the first byte, as early as possible
      } else {
        // As big-endian numbers the words order like the strings, and their first different bit lies
        // in the first different byte.
        uint64_t a, b;
        do {
          ++i;
          a = LoadBigEndian64(key + i);
          b = LoadBigEndian64(node + i);
        } while (a == b && (i += 7) < F);
        if (a != b) {
          i += std::countl_zero(a ^ b) >> 3;
          right = a > b;
        }
      }
      if (i > THRESHOLD) {
        int32_t distance = (r - p) & (N - 1);
        if (i > length) {
          position = distance;
          length = i < F ? i : F;
          if (i >= F) break;
        } else if (i == length && distance < position) {
          position = distance;
        }
      }
    }
    matchLength = F;
    matchPosition = position;
    // A full match: r takes p's place in the tree, p leaves it.
    tree[r].dad = tree[p].dad;
    tree[r].lson = tree[p].lson;
    tree[r].rson = tree[p].rson;
    tree[tree[p].lson].dad = r;
    tree[tree[p].rson].dad = r;
    if (tree[tree[p].dad].rson == p)
      tree[tree[p].dad].rson = r;
    else
      tree[tree[p].dad].lson = r;
    tree[p].dad = NIL;
  }

  void DeleteNode(int32_t p) {
    if (tree[p].dad == NIL) return;
    int32_t q;
    if (tree[p].rson == NIL) {
      q = tree[p].lson;
    } else if (tree[p].lson == NIL) {
      q = tree[p].rson;
    } else {
      q = tree[p].lson;
      if (tree[q].rson != NIL) {
        do q = tree[q].rson;
        while (tree[q].rson != NIL);
        tree[tree[q].dad].rson = tree[q].lson;
        tree[tree[q].lson].dad = tree[q].dad;
        tree[q].lson = tree[p].lson;
        tree[tree[p].lson].dad = q;
      }
      tree[q].rson = tree[p].rson;
      tree[tree[p].rson].dad = q;
    }
    tree[q].dad = tree[p].dad;
    if (tree[tree[p].dad].rson == p)
      tree[tree[p].dad].rson = q;
    else
      tree[tree[p].dad].lson = q;
    tree[p].dad = NIL;
  }

  // Writes `bit`, then the underflow bits held back for it, which are its opposite.
  void Output(uint32_t bit) {
    bits.Put(bit, 1);
    bits.PutRepeated(bit ^ 1, shifts);
    shifts = 0;
  }

  void EncodeInterval(uint32_t hiCum, uint32_t loCum, uint32_t total) {
    uint32_t range = high - low;
    high = low + range * hiCum / total;
    low += range * loCum / total;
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
    uint32_t hiCum = model.total - model.Prefix(sym - 1);
    EncodeInterval(hiCum, hiCum - model.freq[sym], model.total);
    model.Update(sym);
  }

  void EncodePosition(uint32_t position) {
    EncodeInterval(positionModel.cum[position], positionModel.cum[position + 1], positionModel.Total());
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

uint8_t* LzariEncode(const uint8_t* input, uint32_t length, uint32_t* packedLength) {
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
