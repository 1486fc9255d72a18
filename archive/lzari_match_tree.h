#pragma once
// The LZARI encoder's match finder: binary search trees over the window, one per first byte, that find
// the longest earlier match of the look-ahead (the nearest one among equals on the search path). Tree
// shape and match choice are those of the reference coder, which the bit stream depends on; only how
// the work is done differs.
//
// Only strings that share the key's first three bytes can match (a match must exceed THRESHOLD = 2
// bytes). In a binary search tree the strings of one prefix sort together, so the highest of them lies
// above all the others, and every search for a key of that prefix passes it; above it nothing matches
// and every step goes the way it goes for any such key. So a search may start right there. Tables name
// that highest node per hashed three-byte prefix, and per hashed two-byte prefix for keys whose
// three-byte prefix is new to the window: no match is possible then, but the walk to the leaf remains.
//
// Most strings are inserted inside a match, where the coder never asks for their own match: only the
// place in the tree counts. That place follows from the key's neighbours in sort order (the right
// link of the lower one when free, else the left link of the higher one), so each node also knows
// its neighbours, and a string that sorts right next to a node at hand is put there without the walk:
// next to the string after the one its match copies, or to the last one inserted with its prefix,
// as repeated and counting data mostly do.

#include <bit>
#include <cstdint>
#include <cstring>

#include "archive/lzari_model.h"

namespace lzari {

// Bytes as a big-endian number: the first byte is the most significant, so numbers order like strings
// and the first different bit of two of them lies in their first different byte.
inline uint64_t LoadBigEndian64(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

inline uint16_t LoadBigEndian16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

struct MatchTree {
  // The window and its first F - 1 bytes mirrored behind it, plus room for the last word compare to
  // read past the mirror (those bytes lie beyond F and never decide anything).
  uint8_t text[N + F - 1 + 8];

  // A link to a child node carries bytes 1 and 2 of the child's string. A step down the tree then
  // needs one load: when those bytes differ from the key's, they give the direction of the next step,
  // and the match is too short to count. The copies never go stale: a string's first F bytes are never
  // overwritten while its node is in a tree, because the window only writes at the look-ahead's end.
  struct Link {
    int16_t node;
    uint16_t head;
  };
  Link son[N + 257][2];  // son[p][0] left, son[p][1] right; roots N + 1 + c use only the right link
  int16_t dad[N + 1];    // dad[NIL] absorbs the parent links written for absent children
  // The nodes before and after each in its tree's sort order, or NIL; the NIL entry absorbs writes.
  struct Neighbours {
    int16_t lower, higher;
  };
  Neighbours order[N + 1];

  // Per hashed prefix, the highest node of one of the prefixes that share the slot, or NIL. A slot
  // never names a node outside the tree, and a node knows which slots name it (NAMED) and whether it
  // is still the only one of its prefix (ALONE, so that its leaving needs no search for the next): the
  // upkeep on deletion then touches the node's own flags, not the tables.
  static constexpr uint32_t TOP_BITS = 14;
  int16_t topOf[2][1 << TOP_BITS];  // [0]: two-byte prefixes, [1]: three-byte prefixes
  // Per hashed prefix, the node inserted last with one of the prefixes that share the slot and
  // remembered; it may have left the tree since, or sort far from the next key: both are checked.
  static constexpr uint32_t LAST_BITS = 12;
  int16_t lastOf[2][1 << LAST_BITS];
  static constexpr uint8_t NAMED = 1, ALONE = 4;  // shifted left by the table index
  uint8_t flags[N];
  // The slots serve only trees big enough for a walk from the root to cost more than their upkeep;
  // the nodes of other trees have no flags.
  static constexpr uint16_t SERVED_FROM = 128, SERVED_UNTIL = 32;
  uint16_t treeSize[256];
  bool served[256];

  int32_t matchPosition = 0, matchLength = 0;

  void Start() {
    for (int i = N + 1; i <= N + 256; ++i) son[i][1].node = NIL;
    for (int i = 0; i < N; ++i) {
      dad[i] = NIL;
      flags[i] = 0;
    }
    for (auto& table : topOf)
      for (int16_t& top : table) top = NIL;
    for (auto& table : lastOf)
      for (int16_t& last : table) last = NIL;
    for (int c = 0; c < 256; ++c) {
      treeSize[c] = 0;
      served[c] = false;
    }
  }

  // Inserts the string at r and leaves in matchLength and matchPosition the longest match met on the
  // way down (the nearest among equally long ones), as the reference does.
  [[gnu::always_inline]] void Insert(int32_t r) {
    if (served[text[r]])
      Insert<true>(r);
    else
      Insert<false>(r);
  }

  // Inserts the string at r where the coder does not need its match, so matchLength and
  // matchPosition become undefined; `near` is a node that may sort next to it: inside a match, the one
  // after the node the match copies.
  [[gnu::always_inline]] void InsertUnmatched(int32_t r, int32_t near) {
    if (served[text[r]])
      InsertUnmatched<true>(r, near);
    else
      InsertUnmatched<false>(r, near);
  }

  // Takes p out of the tree. The node that then holds p's place may become the highest of its
  // prefixes; if p was the highest of its own, the next one is found below.
  [[gnu::always_inline]] void Delete(int32_t p) {
    if (dad[p] == NIL) return;
    order[order[p].lower].higher = order[p].higher;
    order[order[p].higher].lower = order[p].lower;
    if (served[text[p]])
      Delete<true>(p);
    else
      Delete<false>(p);
  }

 private:
  // A prefix's highest node that the search does not learn: it starts below it, or no slot serves it.
  static constexpr int32_t UNKNOWN = -1;

  template <bool SERVED>
  [[gnu::always_inline]] void InsertUnmatched(int32_t r, int32_t near) {
    if (!InsertBeside<SERVED>(r, near) && !InsertBeside<SERVED>(r, lastOf[1][SlotIndex<3, LAST_BITS>(r)]) &&
        !InsertBeside<SERVED>(r, lastOf[0][SlotIndex<2, LAST_BITS>(r)]))
      Insert<SERVED>(r);
  }

  template <bool SERVED>
  [[gnu::always_inline]] void Insert(int32_t r) {
    const uint8_t* key = text + r;
    const uint16_t keyHead = LoadBigEndian16(key + 1);
    const int tree = key[0];
    // The highest nodes of the key's prefixes; NIL while the search has not met them.
    int16_t* slot2 = nullptr;
    int16_t* slot3 = nullptr;
    int32_t top2 = UNKNOWN, top3 = UNKNOWN;
    int32_t p = N + 1 + tree;
    if constexpr (SERVED) {
      slot2 = &Slot<2>(r);
      slot3 = &Slot<3>(r);
      top2 = *slot2;
      top3 = *slot3;
      if (top3 != NIL && SamePrefix<3>(top3, r)) {
        p = top3;
        if (top2 == NIL || !SamePrefix<2>(top2, r)) top2 = UNKNOWN;
      } else {
        top3 = NIL;
        if (top2 != NIL && SamePrefix<2>(top2, r))
          p = top2;
        else
          top2 = NIL;
      }
    }
    int right = 1;
    // The best match so far as one number: its length, then the nearer of equally long ones.
    uint32_t best = 0;
    const uint64_t keyWord = LoadBigEndian64(key + 3);
    // One step at node p, whose bytes 1 and 2 are `head`: the direction on, and the match when the
    // first three bytes agree. True when all F bytes agree.
    auto visit = [&](uint16_t head) __attribute__((always_inline)) {
      if (head != keyHead) {
        if (SERVED && top2 == NIL && (head >> 8) == key[1]) top2 = p;
        right = keyHead > head;
        return false;
      }
      if (SERVED && top2 == NIL) top2 = p;
      if (SERVED && top3 == NIL) top3 = p;
      // Bytes 0 to 2 agree: compare on from byte 3, eight at a time.
      const uint8_t* node = text + p;
      int32_t i = 3;
      uint64_t a = keyWord, b = LoadBigEndian64(node + 3);
      while (a == b && (i += 8) < F) {
        a = LoadBigEndian64(key + i);
        b = LoadBigEndian64(node + i);
      }
      if (a != b) {
        i += std::countl_zero(a ^ b) >> 3;
        right = a > b;
      }
      const uint32_t distance = (r - p) & (N - 1);
      const uint32_t score = static_cast<uint32_t>(i) << 12 | (N - 1 - distance);
      best = score > best ? score : best;
      return i >= F;
    };
    bool full = p < N && visit(LoadBigEndian16(text + p + 1));
    while (!full) {
      // Both links of p in one load that waits only for p; this step's compare then picks one.
      uint64_t links;
      std::memcpy(&links, son[p], sizeof links);
      if constexpr (std::endian::native == std::endian::big) links = links << 32 | links >> 32;
      const uint32_t picked = static_cast<uint32_t>(links >> (right * 32));
      Link next;
      std::memcpy(&next, &picked, sizeof next);
      if (next.node == NIL) {
        int32_t lower = NIL, higher = NIL;
        if (p < N) {
          lower = right ? p : order[p].lower;
          higher = right ? order[p].higher : p;
        }
        // A string that begins a new three-byte prefix in a small tree is remembered only when it
        // has company: in data that does not repeat, the record would cost more than it saves.
        const bool remember = SERVED || (best >> 12) > THRESHOLD;
        Attach<SERVED>(r, p, right, lower, higher, slot2, top2, slot3, top3, remember);
        matchLength = static_cast<int32_t>(best >> 12);
        matchPosition = static_cast<int32_t>(N - 1 - (best & (N - 1)));
        return;
      }
      p = next.node;
      full = visit(next.head);
    }
    // A full match: r takes p's place in the tree and in the tables, p leaves both.
    if constexpr (SERVED) {
      flags[r] = flags[p];
      flags[p] = 0;
      if (*slot2 == p) *slot2 = static_cast<int16_t>(r);
      if (*slot3 == p) *slot3 = static_cast<int16_t>(r);
      if (top2 != UNKNOWN) Name<0>(slot2, top2 == p ? r : top2, *slot2);
      Name<1>(slot3, top3 == p ? r : top3, *slot3);
    }
    matchLength = F;
    matchPosition = (r - p) & (N - 1);
    order[r] = order[p];
    order[order[p].lower].higher = static_cast<int16_t>(r);
    order[order[p].higher].lower = static_cast<int16_t>(r);
    Inserted(r);
    int32_t parent = dad[p];
    dad[r] = static_cast<int16_t>(parent);
    son[r][0] = son[p][0];
    son[r][1] = son[p][1];
    dad[Child(p, 0)] = static_cast<int16_t>(r);
    dad[Child(p, 1)] = static_cast<int16_t>(r);
    SetChild(parent, Side(parent, p), r);
    dad[p] = NIL;
  }

  // Hangs r, which sorts between `lower` and `higher`, at link `side` of p, and keeps the slots as the
  // walk to there leaves them.
  template <bool SERVED>
  [[gnu::always_inline]] void Attach(int32_t r, int32_t p, int side, int32_t lower, int32_t higher,
                                     int16_t* slot2, int32_t top2, int16_t* slot3, int32_t top3,
                                     bool remember = true) {
    son[r][0].node = son[r][1].node = NIL;
    son[p][side] = {static_cast<int16_t>(r), LoadBigEndian16(text + r + 1)};
    dad[r] = static_cast<int16_t>(p);
    order[r] = {static_cast<int16_t>(lower), static_cast<int16_t>(higher)};
    order[lower].higher = static_cast<int16_t>(r);
    order[higher].lower = static_cast<int16_t>(r);
    if (remember) Inserted(r);
    const int tree = text[r];
    ++treeSize[tree];
    if constexpr (SERVED) {
      if (top2 != UNKNOWN) Joined<0>(slot2, top2, r);
      Joined<1>(slot3, top3, r);
    } else if (treeSize[tree] >= SERVED_FROM) {
      Serve(tree);
    }
  }

  void Inserted(int32_t r) {
    lastOf[0][SlotIndex<2, LAST_BITS>(r)] = static_cast<int16_t>(r);
    lastOf[1][SlotIndex<3, LAST_BITS>(r)] = static_cast<int16_t>(r);
  }

  // Which way the string at a sorts against the one at b, of the same tree, in their first F bytes.
  struct Order {
    bool higher, same;
  };
  Order Compare(int32_t a, int32_t b) const {
    for (int32_t i = 1; i < F; i += 8) {
      const uint64_t x = LoadBigEndian64(text + a + i), y = LoadBigEndian64(text + b + i);
      if (x != y) return {x > y, i + (std::countl_zero(x ^ y) >> 3) >= F};
    }
    return {false, true};
  }

  // Inserts r next to `finger` when that is one of r's neighbours in sort order; false, and nothing
  // changed, when it is not, when r matches a node in full (the walk replaces it) or when the walk
  // would meet the highest node of one of r's prefixes that no slot names.
  template <bool SERVED>
  [[gnu::always_inline]] bool InsertBeside(int32_t r, int32_t finger) {
    if (finger == NIL || dad[finger] == NIL || text[finger] != text[r]) return false;
    const Order order0 = Compare(r, finger);
    if (order0.same) return false;
    int32_t lower = finger, higher = finger;
    if (order0.higher) {
      higher = order[finger].higher;
      if (higher != NIL) {
        const Order o = Compare(r, higher);
        if (o.same || o.higher) return false;
      }
    } else {
      lower = order[finger].lower;
      if (lower != NIL) {
        const Order o = Compare(r, lower);
        if (o.same || !o.higher) return false;
      }
    }
    int16_t* slot2 = nullptr;
    int16_t* slot3 = nullptr;
    int32_t top2 = UNKNOWN, top3 = UNKNOWN;
    if constexpr (SERVED) {
      slot2 = &Slot<2>(r);
      slot3 = &Slot<3>(r);
      auto neighbourShares = [&](auto same) {
        return (lower != NIL && same(lower)) || (higher != NIL && same(higher));
      };
      const bool named2 = *slot2 != NIL && SamePrefix<2>(*slot2, r);
      if (*slot3 != NIL && SamePrefix<3>(*slot3, r)) {
        top3 = *slot3;
        top2 = named2 ? *slot2 : UNKNOWN;
      } else {
        // The walk would take the highest node of the prefix it meets; here only an empty prefix is known.
        if (neighbourShares([&](int32_t x) { return SamePrefix<3>(x, r); })) return false;
        top3 = NIL;
        if (named2)
          top2 = *slot2;
        else if (neighbourShares([&](int32_t x) { return SamePrefix<2>(x, r); }))
          return false;
        else
          top2 = NIL;
      }
    }
    if (lower != NIL && Child(lower, 1) == NIL)
      Attach<SERVED>(r, lower, 1, lower, higher, slot2, top2, slot3, top3);
    else
      Attach<SERVED>(r, higher, 0, lower, higher, slot2, top2, slot3, top3);
    return true;
  }

  template <bool SERVED>
  [[gnu::always_inline]] void Delete(int32_t p) {
    // q takes p's place; the rest of p's prefix then lies in the subtree at `rest`, on the side of it
    // away from `restSide`.
    int32_t q, rest;
    int restSide = 0;
    if (Child(p, 1) == NIL) {
      q = rest = Child(p, 0);
      restSide = 1;
    } else if (Child(p, 0) == NIL) {
      q = rest = Child(p, 1);
    } else {
      rest = Child(p, 1);
      q = Child(p, 0);
      if (Child(q, 1) != NIL) {
        // q moves up above the nodes on the way down to it. Those of its prefix end that way, so if
        // the highest of them is among them, it is the last there that a slot names: q takes its place.
        int32_t lastNamed[2] = {NIL, NIL};
        do {
          if (SERVED && flags[q] & NAMED) lastNamed[0] = q;
          if (SERVED && flags[q] & NAMED << 1) lastNamed[1] = q;
          q = Child(q, 1);
        } while (Child(q, 1) != NIL);
        if constexpr (SERVED) {
          if (lastNamed[0] != NIL && SamePrefix<2>(lastNamed[0], q)) Moved<0>(lastNamed[0], q);
          if (lastNamed[1] != NIL && SamePrefix<3>(lastNamed[1], q)) Moved<1>(lastNamed[1], q);
        }
        son[dad[q]][1] = son[q][0];
        dad[Child(q, 0)] = dad[q];
        son[q][0] = son[p][0];
        dad[Child(p, 0)] = static_cast<int16_t>(q);
      }
      son[q][1] = son[p][1];
      dad[Child(p, 1)] = static_cast<int16_t>(q);
    }
    if constexpr (SERVED) {
      if (flags[p] & NAMED) Left<2, 0>(p, q, rest, restSide);
      if (flags[p] & NAMED << 1) Left<3, 1>(p, q, rest, restSide);
      flags[p] = 0;
    }
    int32_t parent = dad[p];
    dad[q] = static_cast<int16_t>(parent);
    SetChild(parent, Side(parent, p), q);
    dad[p] = NIL;
    const int tree = text[p];
    if (--treeSize[tree] < SERVED_UNTIL && SERVED) Unserve(tree);
  }

  int32_t Child(int32_t p, int side) const { return son[p][side].node; }
  void SetChild(int32_t p, int side, int32_t child) {
    son[p][side] = {static_cast<int16_t>(child), LoadBigEndian16(text + child + 1)};
  }
  // The side of p on which child hangs.
  int Side(int32_t p, int32_t child) const { return Child(p, 1) == child ? 1 : 0; }

  // The first k bytes of the string at p, as a number.
  template <int k>
  uint32_t Prefix(int32_t p) const {
    if constexpr (k == 2) return LoadBigEndian16(text + p);
    return uint32_t{text[p]} << 16 | LoadBigEndian16(text + p + 1);
  }
  template <int k>
  bool SamePrefix(int32_t a, int32_t b) const {
    return Prefix<k>(a) == Prefix<k>(b);
  }
  template <int k, uint32_t BITS = TOP_BITS>
  uint32_t SlotIndex(int32_t p) const {
    return (Prefix<k>(p) * 2654435761u) >> (32 - BITS);
  }
  template <int k>
  int16_t& Slot(int32_t p) {
    return topOf[k - 2][SlotIndex<k>(p)];
  }

  // Names in the slots the highest node of every prefix of a tree, where a slot is free, and serves the
  // tree from then on. A node comes before those below it, so the first of a prefix is its highest.
  void Serve(int tree) {
    int16_t pending[N];
    int n = 0;
    for (int32_t x = Child(N + 1 + tree, 1); x != NIL || n > 0; x = n > 0 ? pending[--n] : NIL) {
      if (x == NIL) continue;
      for (int t = 0; t < 2; ++t) {
        int16_t& slot = t == 0 ? Slot<2>(x) : Slot<3>(x);
        if (slot == NIL) {
          slot = static_cast<int16_t>(x);
          flags[x] |= NAMED << t;
        }
      }
      if (Child(x, 1) != NIL) pending[n++] = son[x][1].node;
      if (Child(x, 0) != NIL) pending[n++] = son[x][0].node;
    }
    served[tree] = true;
  }

  void Unserve(int tree) {
    int16_t pending[N];
    int n = 0;
    for (int32_t x = Child(N + 1 + tree, 1); x != NIL || n > 0; x = n > 0 ? pending[--n] : NIL) {
      if (x == NIL) continue;
      if (flags[x] & NAMED) Slot<2>(x) = NIL;
      if (flags[x] & NAMED << 1) Slot<3>(x) = NIL;
      flags[x] = 0;
      if (Child(x, 1) != NIL) pending[n++] = son[x][1].node;
      if (Child(x, 0) != NIL) pending[n++] = son[x][0].node;
    }
    served[tree] = false;
  }

  // Makes *slot (of table t) name `top` instead of `old`.
  template <int t>
  void Name(int16_t* slot, int32_t top, int32_t old) {
    if (top == old) return;
    if (old != NIL) flags[old] &= static_cast<uint8_t>(~((NAMED | ALONE) << t));
    if (top != NIL) flags[top] |= NAMED << t;
    *slot = static_cast<int16_t>(top);
  }

  // r joined its prefix as a leaf below `top`, or as its only node when top is NIL.
  template <int t>
  void Joined(int16_t* slot, int32_t top, int32_t r) {
    if (top == NIL) {
      Name<t>(slot, r, *slot);
      flags[r] |= ALONE << t;
    } else {
      Name<t>(slot, top, *slot);
      flags[top] &= static_cast<uint8_t>(~(ALONE << t));
    }
  }

  // q moved up above `top`, the node its slot of table t names: q is now the highest of its prefix.
  template <int t>
  void Moved(int32_t top, int32_t q) {
    Name<t>(&Slot<t + 2>(q), q, top);
  }

  // p, which its slot of table t names, leaves the tree: the slot names the next highest of p's prefix,
  // which is q if it has the prefix, else the first node with it on the path from `rest` that keeps to
  // `side` (the others there sort beyond the prefix).
  template <int k, int t>
  void Left(int32_t p, int32_t q, int32_t rest, int side) {
    int32_t next = NIL;
    if (!(flags[p] & ALONE << t)) {
      if (q != NIL && SamePrefix<k>(q, p)) {
        next = q;
      } else {
        while (rest != NIL && !SamePrefix<k>(rest, p)) rest = Child(rest, side);
        next = rest;
      }
    }
    Name<t>(&Slot<k>(p), next, p);
  }
};

}  // namespace lzari
