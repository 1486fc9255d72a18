// Command lines of arbitrary words (the input split at its zero bytes): the player's, and the options
// every vrn content command takes (--data, --world-scale, --key-scale, --mode, --size), then the
// unknown ones. Either parses or reports an error; a size it accepts is one the renderer can make.

#include <cstdlib>
#include <string>
#include <vector>

#include "driver/player_arguments.h"
#include "tools/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back() += static_cast<char>(data[i]);
  }

  std::vector<const char*> argv{"lumavo"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  const PlayerArguments player = ParsePlayerArguments(static_cast<int>(argv.size()), argv.data());
  if ((player.action == PlayerArguments::UNUSABLE) == player.error.empty()) std::abort();

  ArgList list(words);
  const ContentOptions options = TakeContentOptions(list);
  if (!list.failed()) list.RejectUnknownOptions();
  if (!list.failed() &&
      (options.width < 1 || options.width > 8192 || options.height < 1 || options.height > 8192))
    std::abort();
  return 0;
}
