// Breaking the log's messages into the lines of a narrow pane.

#include "tools/view/wrap_lines.h"

#include <gtest/gtest.h>

namespace {
// One row of the table: wrapping `text` at `columns` has to give exactly `lines`, and `what` is
// printed only when it does not.
struct WrapCase {
  const char* what;
  const char* text;
  size_t columns;
  std::vector<std::string> lines;
};

// A break ends a line and does not start another, so "a\n\nb\n" gives three lines, not four. In
// "one two three" at 8 columns, "one two" takes 7 and adding " three" would make 13, so the break
// falls at the second space.
const WrapCase WRAP_CASES[] = {
    {"an empty text has no line", "", 10, {}},
    {"a line that fits stays whole", "load failed", 11, {"load failed"}},
    {"the text's own breaks stay, empty lines too", "a\n\nb\n", 10, {"a", "", "b"}},
    {"a lone break is one empty line", "\n", 10, {""}},
    {"breaks at the last space that lets the line fit", "one two three", 8, {"one two", "three"}},
    {"a space right after a full line breaks there", "abcd efg", 4, {"abcd", "efg"}},
    {"the spaces at a break go", "one    two   ", 5, {"one", "two"}},
    {"spaces inside a line stay", "a  b c", 4, {"a  b", "c"}},
    {"a word longer than a line is cut where it is full", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
    {"a long word starts on a line of its own", "ab cdefghij", 4, {"ab", "cdef", "ghij"}},
    {"an indented word too long for the rest is cut", "  indented word", 8, {"  indent", "ed word"}},
    {"each own line wraps apart", "aaa bbb\nccc ddd", 5, {"aaa", "bbb", "ccc", "ddd"}},
    {"no column counts as one", "ab", 0, {"a", "b"}},
};

TEST(WrapLinesTest, BreaksAtWordsAndCutsOverlongOnes) {
  for (const WrapCase& c : WRAP_CASES) EXPECT_EQ(WrapLines(c.text, c.columns), c.lines) << c.what;
}

TEST(WrapLinesTest, NoLineIsLongerThanThePaneAndNoLetterIsLost) {
  // The path with its colon is 31 characters long, one more than the widest pane tried, so cutting
  // inside a word is exercised at each width.
  const std::string text =
      "group 2: d:\\lumavo\\objects\\test\\red.lwo: no such object in the data; "
      "the scene plays on without it\n  and an indented second line with a_very_long_identifier_name";
  // Starts at 1 because zero columns wrap as one, which would break the length check.
  for (size_t columns = 1; columns <= 30; ++columns) {
    std::string letters;
    for (const std::string& line : WrapLines(text, columns)) {
      EXPECT_LE(line.size(), columns) << line;
      // Spaces are left out of the comparison since wrapping may drop them at a break; the other
      // characters must all return in their order.
      for (char c : line)
        if (c != ' ') letters += c;
    }
    std::string expected;
    for (char c : text)
      if (c != ' ' && c != '\n') expected += c;
    EXPECT_EQ(letters, expected) << "at " << columns << " columns";
  }
}
}  // namespace
