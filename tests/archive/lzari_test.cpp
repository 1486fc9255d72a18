// The LZARI codec against the reference transcription (same bytes, also for damaged streams) and
// against the properties the archive relies on.

#include "archive/lzari.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "archive/lzari_model.h"
#include "tests/archive/lzari_reference.h"

namespace {
using Bytes = std::vector<uint8_t>;
constexpr size_t WINDOW = 4096;  // the coder's window

// Every encoding in these tests also passes the check that a stream is at most twice its input,
// which makes the stream of an empty input empty.
Bytes Encode(const Bytes& data) {
  uint32_t packedLength = 0;
  std::unique_ptr<uint8_t[]> packed(
      LzariEncode(data.data(), static_cast<uint32_t>(data.size()), &packedLength));
  EXPECT_LE(packedLength, 2 * data.size());
  return Bytes(packed.get(), packed.get() + packedLength);
}

// The codec reports no decoded size, so the caller names the length and exactly that many bytes
// are copied out. A length of 0 must give a null pointer.
Bytes Decode(const Bytes& packed, uint32_t length) {
  std::unique_ptr<uint8_t[]> out(LzariDecode(packed.data(), static_cast<uint32_t>(packed.size()), length));
  if (length == 0) {
    EXPECT_EQ(out, nullptr);
    return {};
  }
  return Bytes(out.get(), out.get() + length);
}

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The fixed seed gives the same bytes on every run. The values stay below `alphabet`, so a small
// one makes matches frequent and 1 gives only zeros.
Bytes Random(size_t size, uint32_t seed, int alphabet = 256) {
  std::mt19937 random(seed);
  Bytes data(size);
  for (uint8_t& b : data) b = static_cast<uint8_t>(random() % alphabet);
  return data;
}

// Text and binary interleaved with repeats at every distance, so that matches of all lengths, ties of
// equal length and the window's wrap all occur.
Bytes Mixed(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes data;
  static const char* words[] = {"Object ", "LoadObject d:\\lumavo\\", "ShadowType 1\r\n", "0.000000 ", "Key ",
                                "\r\n"};
  while (data.size() < size) {
    switch (random() % 4) {
      case 0: {
        std::string word = words[random() % 6];
        data.insert(data.end(), word.begin(), word.end());
        break;
      }
      case 1:
        for (int i = random() % 40; i > 0; --i) data.push_back(static_cast<uint8_t>(random()));
        break;
      case 2:
        if (data.size() > 10) {
          // Distances go up to 4200, a little past the window of 4096, so some repeats are just
          // out of reach.
          size_t distance = 1 + random() % std::min<size_t>(data.size(), 4200);
          // The distance counts from the growing end, so a copy longer than it repeats itself:
          // distance 3 and length 7 turn abc into abcabca.
          for (int i = random() % 80; i > 0; --i) data.push_back(data[data.size() - distance]);
        }
        break;
      case 3:
        data.insert(data.end(), random() % 70, static_cast<uint8_t>(random() % 3 == 0 ? ' ' : random()));
        break;
    }
  }
  // The last piece usually overshoots and is cut here.
  data.resize(size);
  return data;
}

struct Sample {
  const char* name;
  Bytes data;
};

std::vector<Sample> Samples() {
  Bytes everyByte(256 * 20);
  // 7 is odd, so each block of 256 holds every value once, and i / 256 makes the blocks start at
  // 0, 1, 2 and so on.
  for (size_t i = 0; i < everyByte.size(); ++i) everyByte[i] = static_cast<uint8_t>(i * 7 + i / 256);
  // The model's total starts at 314 and grows by one per symbol, so 32453 symbols bring it to the
  // halving limit of 32767. The 90000 random bytes, coded almost wholly as literals, go well past
  // that.
  return {
      {"one byte", {0x41}},
      {"two bytes", {0x00, 0xff}},
      {"leading spaces", Bytes(200, ' ')},
      {"one byte value repeated", Bytes(10000, 0x5a)},
      {"every byte value", everyByte},
      {"text", Text("Some text, and some more text, with some repeats of text: text, text, text.")},
      {"random beyond the window", Random(20000, 1)},
      {"random beyond a halving of the model", Random(90000, 6)},
      {"skewed beyond a halving of the model", Random(200000, 7, 3)},
      {"small alphabet", Random(30000, 2, 4)},
      {"mixed beyond the window", Mixed(50000, 3)},
  };
}

TEST(Lzari, EmptyInputIsAnEmptyStreamAndNothingDecodes) {
  EXPECT_TRUE(Encode({}).empty());
  EXPECT_TRUE(Decode({}, 0).empty());
  // The requested length alone decides, even when there are bytes to read.
  EXPECT_TRUE(Decode({0x12, 0x34}, 0).empty());
}

// The decoder starts by reading 17 bits but the stream has 16, so it depends on zeros being
// supplied past the end. 0x20 would match the prefilled window, but a match is cut to the one byte
// of input and becomes a literal too.
TEST(Lzari, OneByteIsATwoByteStreamThatDecodesWithoutAnythingBehindIt) {
  for (int value : {0x00, 0x20, 0x41, 0xff}) {
    Bytes packed = Encode({static_cast<uint8_t>(value)});
    ASSERT_EQ(packed.size(), 2u);
    EXPECT_EQ(Decode(packed, 1), Bytes{static_cast<uint8_t>(value)});
  }
}

TEST(Lzari, SpacesAtTheStartMatchThePrefilledWindow) {
  // One match of 60 costs about 18 bits; a literal first, as any other byte value needs, about 8 more.
  EXPECT_LE(Encode(Bytes(60, ' ')).size(), 3u);
  // The spaces take four matches of 60. The other run takes a literal, three matches of 60 and one
  // of 59.
  EXPECT_LT(Encode(Bytes(240, ' ')).size(), Encode(Bytes(240, 'x')).size());
  EXPECT_EQ(Decode(Encode(Bytes(240, ' ')), 240), Bytes(240, ' '));
}

TEST(Lzari, ARepeatedByteShrinksToAFewPercent) {
  Bytes run(10000, 0x5a);
  Bytes packed = Encode(run);
  // One literal, 166 matches of 60 and one of 39 make up the run. At about 18 bits a match that
  // would be some 377 bytes, above the limit of 333, so the model has to adapt to pass.
  EXPECT_LT(packed.size(), run.size() / 30);
  EXPECT_EQ(Decode(packed, 10000), run);
}

TEST(Lzari, RandomBytesGrowOnlySlightly) {
  Bytes data = Random(65536, 4);
  // A literal costs about 8.3 bits while all 314 symbols are equally likely, hence some growth;
  // the limit is 2 percent.
  EXPECT_LT(Encode(data).size(), data.size() + data.size() / 50);
}

TEST(Lzari, StreamsMatchTheReferenceAndRoundTrip) {
  for (const Sample& sample : Samples()) {
    SCOPED_TRACE(sample.name);
    const Bytes& data = sample.data;
    Bytes packed = Encode(data);
    // A round trip alone would accept an encoder that picks other matches, so the bytes are
    // compared as well.
    EXPECT_EQ(packed, ReferenceLzariEncode(data.data(), static_cast<uint32_t>(data.size())));
    EXPECT_EQ(Decode(packed, static_cast<uint32_t>(data.size())), data);
  }
}

TEST(Lzari, ManyInputsEncodeLikeTheReference) {
  for (uint32_t seed = 0; seed < 300; ++seed) {
    // The first 100 seeds give every size from 0 to 99, on both sides of the longest match of 60;
    // the others reach 12099.
    size_t size = seed < 100 ? seed : 100 + (seed * 2654435761u) % 12000;
    Bytes data = seed % 3 == 0 ? Random(size, seed, 1 + seed % 256) : Mixed(size, seed);
    Bytes packed = Encode(data);
    ASSERT_EQ(packed, ReferenceLzariEncode(data.data(), static_cast<uint32_t>(size))) << "seed " << seed;
    ASSERT_EQ(Decode(packed, static_cast<uint32_t>(size)), data) << "seed " << seed;
  }
}

// Inputs that make the match trees big and deep, so that searches start below the root at the
// highest node of the key's prefix, and that make those nodes move and leave: shared prefixes of every
// length, trees that grow and shrink again, full matches that replace a node, repeats across the
// window's wrap, and input that ends inside a match.
std::vector<Sample> TreeStressSamples() {
  std::mt19937 random(11);
  auto numberLines = [&](size_t size) {
    Bytes data;
    while (data.size() < size) {
      char line[48];
      int n = std::snprintf(line, sizeof line, "  %d.%06d %d\r\n", int(random() % 3), int(random() % 1000),
                            int(random() % 40));
      data.insert(data.end(), line, line + n);
    }
    data.resize(size);
    return data;
  };
  Bytes turns;  // text that grows the trees, then noise that lets them shrink, again and again
  for (int turn = 0; turn < 12; ++turn) {
    Bytes text = numberLines(3000 + 2000 * (turn % 3));
    turns.insert(turns.end(), text.begin(), text.end());
    Bytes noise = Random(4000 + 1500 * (turn % 4), 100 + turn);
    turns.insert(turns.end(), noise.begin(), noise.end());
  }
  Bytes wrap = Mixed(8000, 12);  // copies from just inside and just beyond the window
  while (wrap.size() < 120000) {
    size_t distance = WINDOW - 70 + random() % 140;
    for (int i = 30 + random() % 60; i > 0; --i) wrap.push_back(wrap[wrap.size() - distance]);
    for (int i = random() % 20; i > 0; --i) wrap.push_back(static_cast<uint8_t>('0' + random() % 10));
  }
  Bytes runs;  // runs longer than the longest match, of a few values, between short other bytes
  while (runs.size() < 100000) {
    runs.insert(runs.end(), 50 + random() % 150, static_cast<uint8_t>(" 0a"[random() % 3]));
    for (int i = random() % 6; i > 0; --i) runs.push_back(static_cast<uint8_t>(random()));
  }
  Bytes endsInAMatch = numberLines(20000);
  endsInAMatch.insert(endsInAMatch.end(), endsInAMatch.end() - 3000, endsInAMatch.end() - 3000 + 130);
  return {
      {"lines of numbers", numberLines(150000)},  {"text and noise in turns", turns},
      {"repeats across the window's wrap", wrap}, {"runs beyond the longest match", runs},
      {"two letters", Random(150000, 13, 2)},     {"input that ends inside a match", endsInAMatch},
  };
}

TEST(Lzari, InputsThatStressTheMatchTreesEncodeLikeTheReference) {
  for (const Sample& sample : TreeStressSamples()) {
    SCOPED_TRACE(sample.name);
    const Bytes& data = sample.data;
    Bytes packed = Encode(data);
    EXPECT_EQ(packed, ReferenceLzariEncode(data.data(), static_cast<uint32_t>(data.size())));
    EXPECT_EQ(Decode(packed, static_cast<uint32_t>(data.size())), data);
  }
}

// Any bits decode to some symbol, so damage shows up as different output and not as an error. Both
// decoders must agree on that output.
TEST(Lzari, DamagedStreamsDecodeLikeTheReference) {
  for (uint32_t seed = 0; seed < 200; ++seed) {
    Bytes stream = seed % 2 ? Random(seed % 64, seed) : Encode(Mixed(3000, seed));
    // Even seeds make 1 + seed odd, so the mask is never zero and the byte always changes.
    if (seed % 2 == 0 && !stream.empty()) stream[seed % stream.size()] ^= static_cast<uint8_t>(1 + seed);
    // Up to 9000 bytes are asked of streams packed from 3000, which also covers decoding past the
    // end.
    uint32_t length = 1 + (seed * 7919) % 9000;
    ASSERT_EQ(Decode(stream, length),
              ReferenceLzariDecode(stream.data(), static_cast<uint32_t>(stream.size()), length))
        << "seed " << seed;
  }
}

TEST(Lzari, BytesBehindTheStreamDoNotChangeTheOutput) {
  for (const Sample& sample : Samples()) {
    SCOPED_TRACE(sample.name);
    Bytes packed = Encode(sample.data);
    uint32_t length = static_cast<uint32_t>(sample.data.size());
    for (uint8_t filler : {0x00, 0xff, 0x55}) {
      Bytes followed = packed;
      // The decoder holds 17 bits ahead of what it has decoded, so 8 bytes more than cover all it
      // can see behind the stream.
      followed.insert(followed.end(), 8, filler);
      EXPECT_EQ(Decode(followed, length), sample.data);
    }
  }
}

TEST(Lzari, OutputStopsAtTheRequestedLength) {
  Bytes data = Mixed(5000, 9);
  Bytes packed = Encode(data);
  // 61 is one more than the longest match, and 4999 stops one byte short of the end.
  for (uint32_t length : {1u, 2u, 61u, 4999u}) {
    EXPECT_EQ(Decode(packed, length), Bytes(data.begin(), data.begin() + length));
  }
  // Asking for more than was packed decodes on into what the zeros behind the stream say.
  EXPECT_EQ(Decode(packed, 7000).size(), 7000u);
}

TEST(Lzari, TheExpansionBoundHoldsForTheMostCompressibleInputs) {
  for (const Bytes& data : {Bytes(1 << 20, 0), Bytes(1 << 20, ' '), Random(1 << 20, 5, 2)}) {
    EXPECT_LE(data.size(), LzariMaxUnpackedSize(static_cast<uint32_t>(Encode(data).size())));
  }
}
// The interval doubled one bit at a time, as the published coder does it.
uint32_t RenormaliseBitByBit(uint32_t* low, uint32_t* high) {
  uint32_t shifts = 0;
  for (;; ++shifts) {
    if (*high <= lzari::Q2) {
    } else if (*low >= lzari::Q2) {
      *low -= lzari::Q2, *high -= lzari::Q2;
    } else if (*low >= lzari::Q1 && *high <= lzari::Q3) {
      *low -= lzari::Q1, *high -= lzari::Q1;
    } else {
      return shifts;
    }
    *low *= 2, *high *= 2;
  }
}

TEST(Lzari, RenormalisationCountsTheShiftsOfTheBitByBitLoop) {
  std::mt19937 random(11);
  std::vector<std::pair<uint32_t, uint32_t>> intervals = {
      {0, lzari::Q4},                  // nothing to do
      {0, 1},                          // one value: all 17 bits shift out
      {lzari::Q2 - 1, lzari::Q2 + 1},  // straddles the middle at the narrowest
      {lzari::Q1, lzari::Q3},          // the middle half exactly: one underflow step
      {lzari::Q2 - 3, lzari::Q2 + 2},  // underflow runs down to the last bits
      {lzari::Q4 - 2, lzari::Q4},      // the top end
      {0x04fff, 0x05001},              // four shared bits, then twelve underflow steps
  };
  for (uint32_t low = 0; low < lzari::Q4; low += 97)
    for (uint32_t width : {1u, 2u, 3u, 17u, 1000u, 1u + static_cast<uint32_t>(random() % (lzari::Q4 - low))})
      if (low + width <= lzari::Q4) intervals.emplace_back(low, low + width);
  for (auto [low, high] : intervals) {
    uint32_t expectedLow = low, expectedHigh = high;
    uint32_t expectedShifts = RenormaliseBitByBit(&expectedLow, &expectedHigh);
    uint32_t gotLow = low, gotHigh = high;
    lzari::Renormalisation step = lzari::Renormalise(&gotLow, &gotHigh);
    ASSERT_EQ(step.halves + step.middles, expectedShifts) << low << ".." << high;
    ASSERT_EQ(gotLow, expectedLow) << low << ".." << high;
    ASSERT_EQ(gotHigh, expectedHigh) << low << ".." << high;
  }
}
}  // namespace
