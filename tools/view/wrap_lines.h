#pragma once
// Text broken into lines of at most a given number of characters (the head-up font is monospaced), for
// panes narrower than their messages.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// `text`'s own line breaks are kept, and each of its lines is broken at the last space that lets the
// part before it fit; the spaces at a break go, and a word longer than a whole line is cut where the
// line is full. An empty text gives no line, an empty line of it an empty one. `columns` below 1 counts
// as 1.
std::vector<std::string> WrapLines(std::string_view text, size_t columns);
