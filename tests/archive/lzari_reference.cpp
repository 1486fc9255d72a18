/*
 * Packs bytes by sliding-window matching followed by adaptive arithmetic coding, and unpacks them
 * again. Encoding keeps the window's strings in binary search trees, takes the longest match at
 * each step, and codes either a literal or a length plus a distance as a slice of the current
 * interval. Decoding repeats the same model updates in the same order, so both sides must start
 * from the same tables and the same space-filled window. The stream carries no end mark, so the
 * decoder has to be told the unpacked length. A coder object serves one run only, because its
 * buffers, interval and bit masks are never reset.
 */
#include "tests/archive/lzari_reference.h"

#include <memory>

namespace {
constexpr int N = 4096, F = 60, THRESHOLD = 2, NIL = N;
// A range of at most Q4 = 131072 times a count of at most MAX_CUM = 32767 is 4294836224, which
// still fits 32 bits.
constexpr uint32_t M = 15, Q1 = 1u << M, Q2 = 2 * Q1, Q3 = 3 * Q1, Q4 = 4 * Q1, MAX_CUM = Q1 - 1;
// Symbols 0 to 255 are literals and 256 to 313 are match lengths 3 to 60, so a length is coded as
// 253 + length.
constexpr int N_CHAR = 256 - THRESHOLD + F;

struct ReferenceCoder {
  // The extra F - 1 bytes mirror the start of the ring, so a 60-byte comparison from any slot
  // needs no wrap.
  uint8_t text_buf[N + F - 1] = {};
  int match_position = 0, match_length = 0;
  // Slots N + 1 to N + 256 of rson are the tree roots, one per first byte. NIL is a real index, so
  // writes through a missing child land harmlessly in slot N.
  int lson[N + 1] = {}, rson[N + 257] = {}, dad[N + 1] = {};
  int char_to_sym[N_CHAR] = {}, sym_to_char[N_CHAR + 1] = {};
  uint32_t sym_freq[N_CHAR + 1] = {}, sym_cum[N_CHAR + 1] = {}, position_cum[N + 1] = {};
  uint32_t low = 0, high = Q4, value = 0;
  int shifts = 0;
  uint32_t putBuffer = 0, putMask = 128, getBuffer = 0, getMask = 0;
  const uint8_t* input = nullptr;
  uint32_t inputLength = 0, inputCursor = 0;
  std::vector<uint8_t> output;

  int NextByte() { return inputCursor < inputLength ? input[inputCursor++] : -1; }

  void PutBit(int bit) {
    if (bit) putBuffer |= putMask;
    if ((putMask >>= 1) == 0) {
      output.push_back(static_cast<uint8_t>(putBuffer));
      putBuffer = 0;
      putMask = 128;
    }
  }
  void FlushBitBuffer() {
    // Seven zeros complete a started byte but add nothing when the last byte is already full.
    for (int i = 0; i < 7; i++) PutBit(0);
  }
  int GetBit() {
    if ((getMask >>= 1) == 0) {
      getBuffer = inputCursor < inputLength ? input[inputCursor++] : 0;
      getMask = 128;
    }
    return (getBuffer & getMask) != 0;
  }

  void InitTree() {
    for (int i = N + 1; i <= N + 256; i++) rson[i] = NIL;
    for (int i = 0; i < N; i++) dad[i] = NIL;
  }
  // Descends from the root of the string's first byte and leaves the longest match found on the
  // way in match_length and match_position.
  void InsertNode(int r) {
    int cmp = 1;
    const uint8_t* key = &text_buf[r];
    int p = N + 1 + key[0];
    rson[r] = lson[r] = NIL;
    match_length = 0;
    for (;;) {
      if (cmp >= 0) {
        if (rson[p] != NIL) {
          p = rson[p];
        } else {
          rson[p] = r;
          dad[r] = p;
          return;
        }
      } else {
        if (lson[p] != NIL) {
          p = lson[p];
        } else {
          lson[p] = r;
          dad[r] = p;
          return;
        }
      }
      int i;
      for (i = 1; i < F; i++)
        if ((cmp = key[i] - text_buf[p + i]) != 0) break;
      if (i > THRESHOLD) {
        if (i > match_length) {
          match_position = (r - p) & (N - 1);
          if ((match_length = i) >= F) break;
        } else if (i == match_length) {
          int temp = (r - p) & (N - 1);
          // Among equal lengths the nearer one wins, as small distances have the wider slices in
          // position_cum.
          if (temp < match_position) match_position = temp;
        }
      }
    }
    // All 60 bytes are equal, so the new string takes over the old one's place in the tree; the
    // old one would leave the window sooner.
    dad[r] = dad[p];
    lson[r] = lson[p];
    rson[r] = rson[p];
    dad[lson[p]] = r;
    dad[rson[p]] = r;
    if (rson[dad[p]] == p)
      rson[dad[p]] = r;
    else
      lson[dad[p]] = r;
    dad[p] = NIL;
  }
  void DeleteNode(int p) {
    int q;
    if (dad[p] == NIL) return;
    if (rson[p] == NIL) {
      q = lson[p];
    } else if (lson[p] == NIL) {
      q = rson[p];
    } else {
      // With two children, the largest node of the left subtree takes the place of p, which keeps
      // the order.
      q = lson[p];
      if (rson[q] != NIL) {
        do {
          q = rson[q];
        } while (rson[q] != NIL);
        rson[dad[q]] = lson[q];
        dad[lson[q]] = dad[q];
        lson[q] = lson[p];
        dad[lson[p]] = q;
      }
      rson[q] = rson[p];
      dad[rson[p]] = q;
    }
    dad[q] = dad[p];
    if (rson[dad[p]] == p)
      rson[dad[p]] = q;
    else
      lson[dad[p]] = q;
    dad[p] = NIL;
  }

  void StartModel() {
    sym_cum[N_CHAR] = 0;
    for (int sym = N_CHAR; sym >= 1; sym--) {
      int ch = sym - 1;
      char_to_sym[ch] = sym;
      sym_to_char[sym] = ch;
      sym_freq[sym] = 1;
      sym_cum[sym - 1] = sym_cum[sym] + sym_freq[sym];
    }
    // A sentinel: real frequencies are at least 1, so the search in UpdateModel stops before index
    // 0.
    sym_freq[0] = 0;
    position_cum[N] = 0;
    // The distance weights are fixed and fall from 49 for the nearest to 2 for the farthest.
    for (int i = N; i >= 1; i--) position_cum[i - 1] = position_cum[i] + 10000 / (i + 200);
  }
  void UpdateModel(int sym) {
    int i;
    if (sym_cum[0] >= MAX_CUM) {
      uint32_t c = 0;
      for (i = N_CHAR; i > 0; i--) {
        sym_cum[i] = c;
        // Rounding up keeps each frequency at 1 or more (1 stays 1, 5 becomes 3), so no symbol
        // loses its slice.
        c += (sym_freq[i] = (sym_freq[i] + 1) >> 1);
      }
      sym_cum[0] = c;
    }
    // Moves to the first symbol of equal frequency and swaps with it, so the frequencies stay in
    // descending order after the increment. In a fresh model symbol 66 swaps with symbol 1.
    for (i = sym; sym_freq[i] == sym_freq[i - 1]; i--) {
    }
    if (i < sym) {
      int ch_i = sym_to_char[i], ch_sym = sym_to_char[sym];
      sym_to_char[i] = ch_sym;
      sym_to_char[sym] = ch_i;
      char_to_sym[ch_i] = sym;
      char_to_sym[ch_sym] = i;
    }
    sym_freq[i]++;
    while (--i >= 0) sym_cum[i]++;
  }

  void Output(int bit) {
    PutBit(bit);
    // Bits held back while the interval straddled the middle are the opposite of the one that
    // settles it: two pending and a 0 give 0, 1, 1.
    for (; shifts > 0; shifts--) PutBit(!bit);
  }
  void EncodeInterval(uint32_t hiCum, uint32_t loCum, uint32_t total) {
    uint32_t range = high - low;
    // Both ends are computed from the old low, so high has to come first.
    high = low + (range * hiCum) / total;
    low += (range * loCum) / total;
    for (;;) {
      if (high <= Q2) {
        Output(0);
      } else if (low >= Q2) {
        Output(1);
        low -= Q2;
        high -= Q2;
      } else if (low >= Q1 && high <= Q3) {
        shifts++;
        low -= Q1;
        high -= Q1;
      } else {
        break;
      }
      low += low;
      high += high;
    }
  }
  void EncodeChar(int ch) {
    int sym = char_to_sym[ch];
    EncodeInterval(sym_cum[sym - 1], sym_cum[sym], sym_cum[0]);
    UpdateModel(sym);
  }
  void EncodePosition(int position) {
    EncodeInterval(position_cum[position], position_cum[position + 1], position_cum[0]);
  }
  void EncodeEnd() {
    // After renormalising, the interval contains the whole second or third quarter. The bits 01 or
    // 10 select it, whatever follows them.
    shifts++;
    if (low < Q1)
      Output(0);
    else
      Output(1);
    FlushBitBuffer();
  }

  int BinarySearchSym(uint32_t x) {
    int i = 1, j = N_CHAR;
    while (i < j) {
      int k = (i + j) / 2;
      if (sym_cum[k] > x)
        i = k + 1;
      else
        j = k;
    }
    // The smallest i with sym_cum[i] <= x, which is the symbol whose slice holds x.
    return i;
  }
  int BinarySearchPos(uint32_t x) {
    int i = 1, j = N;
    while (i < j) {
      int k = (i + j) / 2;
      if (position_cum[k] > x)
        i = k + 1;
      else
        j = k;
    }
    return i - 1;
  }
  void StartDecode() {
    // 17 bits, since the interval spans Q4 = 2^17.
    for (uint32_t i = 0; i < M + 2; i++) value = 2 * value + GetBit();
  }
  // Takes the same steps as EncodeInterval, with value moved along with the bounds and one new bit
  // read per doubling.
  void Renormalise() {
    for (;;) {
      if (low >= Q2) {
        value -= Q2;
        low -= Q2;
        high -= Q2;
      } else if (low >= Q1 && high <= Q3) {
        value -= Q1;
        low -= Q1;
        high -= Q1;
      } else if (high > Q2) {
        break;
      }
      low += low;
      high += high;
      value = 2 * value + GetBit();
    }
  }
  int DecodeChar() {
    uint32_t range = high - low;
    int sym = BinarySearchSym(((value - low + 1) * sym_cum[0] - 1) / range);
    high = low + (range * sym_cum[sym - 1]) / sym_cum[0];
    low += (range * sym_cum[sym]) / sym_cum[0];
    Renormalise();
    // Read before UpdateModel, which may swap this entry.
    int ch = sym_to_char[sym];
    UpdateModel(sym);
    return ch;
  }
  int DecodePosition() {
    uint32_t range = high - low;
    int position = BinarySearchPos(((value - low + 1) * position_cum[0] - 1) / range);
    high = low + (range * position_cum[position]) / position_cum[0];
    low += (range * position_cum[position + 1]) / position_cum[0];
    Renormalise();
    return position;
  }

  void Encode() {
    int i, c, len, r, s, last_match_length;
    StartModel();
    InitTree();
    s = 0;
    r = N - F;
    for (i = s; i < r; i++) text_buf[i] = ' ';
    for (len = 0; len < F && (c = NextByte()) != -1; len++) text_buf[r + len] = static_cast<uint8_t>(c);
    // The spaces before the first byte are entered too, so input that starts with spaces can match
    // at once.
    for (i = 1; i <= F; i++) InsertNode(r - i);
    InsertNode(r);
    do {
      // What lies behind the end of the input is not data, so a match must not reach into it.
      if (match_length > len) match_length = len;
      if (match_length <= THRESHOLD) {
        match_length = 1;
        EncodeChar(text_buf[r]);
      } else {
        EncodeChar(255 - THRESHOLD + match_length);
        EncodePosition(match_position - 1);
      }
      last_match_length = match_length;
      for (i = 0; i < last_match_length && (c = NextByte()) != -1; i++) {
        // The string at s leaves the tree before its bytes change, otherwise later comparisons
        // would go through a misplaced node.
        DeleteNode(s);
        text_buf[s] = static_cast<uint8_t>(c);
        if (s < F - 1) text_buf[s + N] = static_cast<uint8_t>(c);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        InsertNode(r);
      }
      // The input has ended: the window still moves over the rest of the match, but len shrinks
      // until nothing is left to code.
      while (i++ < last_match_length) {
        DeleteNode(s);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        if (--len) InsertNode(r);
      }
    } while (len > 0);
    EncodeEnd();
  }

  void Decode(uint32_t textsize) {
    StartDecode();
    StartModel();
    for (int i = 0; i < N - F; i++) text_buf[i] = ' ';
    int r = N - F;
    for (uint32_t count = 0; count < textsize;) {
      int c = DecodeChar();
      if (c < 256) {
        output.push_back(static_cast<uint8_t>(c));
        text_buf[r++] = static_cast<uint8_t>(c);
        r &= (N - 1);
        count++;
      } else {
        int i = (r - DecodePosition() - 1) & (N - 1);
        int j = c - 255 + THRESHOLD;
        // Copies byte by byte because source and target may overlap: distance 1 repeats the last
        // byte. The count check cuts a match that would pass textsize.
        for (int k = 0; k < j && count < textsize; k++) {
          c = text_buf[(i + k) & (N - 1)];
          output.push_back(static_cast<uint8_t>(c));
          text_buf[r++] = static_cast<uint8_t>(c);
          r &= (N - 1);
          count++;
        }
      }
    }
  }
};
}  // namespace

std::vector<uint8_t> ReferenceLzariEncode(const uint8_t* input, uint32_t length) {
  if (length == 0) return {};
  // On the heap, as the tables take about 75 KB.
  auto coder = std::make_unique<ReferenceCoder>();
  coder->input = input;
  coder->inputLength = length;
  coder->output.reserve(2 * size_t{length});
  coder->Encode();
  return std::move(coder->output);
}

std::vector<uint8_t> ReferenceLzariDecode(const uint8_t* packed, uint32_t packedLength, uint32_t length) {
  if (length == 0) return {};
  auto coder = std::make_unique<ReferenceCoder>();
  coder->input = packed;
  coder->inputLength = packedLength;
  coder->output.reserve(length);
  coder->Decode(length);
  return std::move(coder->output);
}
