#pragma once
// The files of the show, held under their archive keys ("d:/lumavo/objects/tunnel.lwo") until they
// are written to a staging directory, where each key becomes a path ("STAGING/d:/lumavo/objects/...")
// that `vrn archive create -C STAGING` stores under the key again.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace show {

class ShowFiles {
 public:
  void Add(const std::string& key, std::vector<uint8_t> bytes);
  void Add(const std::string& key, const std::string& text);
  bool Has(const std::string& key) const { return files_.count(key) != 0; }
  // Writes every file; returns false (with a message on stderr) when one cannot be written.
  bool WriteTo(const std::filesystem::path& staging) const;
  const std::map<std::string, std::vector<uint8_t>>& Files() const { return files_; }

 private:
  std::map<std::string, std::vector<uint8_t>> files_;
};

// The name scene and object files use for an archive key: LightWave on Windows writes backslashes.
std::string ContentName(const std::string& key);

}  // namespace show
