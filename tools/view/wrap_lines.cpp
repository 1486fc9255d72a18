/*
 * Wraps text in two stages: WrapLines splits it at its line breaks, and WrapLine breaks each piece
 * to the column limit, both filling one list.
 */
#include "tools/view/wrap_lines.h"

#include <algorithm>

namespace {
void WrapLine(std::string_view line, size_t columns, std::vector<std::string>& lines) {
  if (line.empty()) {
    lines.emplace_back();
    return;
  }
  while (!line.empty()) {
    if (line.size() <= columns) {
      lines.emplace_back(line);
      return;
    }
    // The last space at which the part before it fits; none (or only leading ones): the word is cut.
    size_t cut = line.rfind(' ', columns);
    const size_t text = line.find_first_not_of(' ');
    const bool wordCut = cut == std::string_view::npos || cut < text;
    if (wordCut) cut = columns;
    std::string_view head = line.substr(0, cut);
    if (!wordCut) head = head.substr(0, head.find_last_not_of(' ') + 1);
    lines.emplace_back(head);
    line.remove_prefix(cut);
    // When only spaces are left the search gives npos, and min turns that into the whole rest.
    if (!wordCut) line.remove_prefix(std::min(line.size(), line.find_first_not_of(' ')));
  }
}
}  // namespace

std::vector<std::string> WrapLines(std::string_view text, size_t columns) {
  // With 0 columns a cut word would remove nothing and WrapLine would never end.
  columns = std::max<size_t>(columns, 1);
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    WrapLine(text.substr(0, end), columns, lines);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}
