/*
 * Splits a film into shares that separate processes can record, runs those processes and puts
 * their part files together. RunChunks starts one process per share and waits for them; a process
 * finds its frames with ChunkFrames and writes under the names PartPath gives. JoinParts later
 * finds the parts by that same naming, checks that the set is complete and passes them in chunk
 * order to the joiner of their format. The functions share no state in memory: the index and count
 * travel in the file names, so the parts can come from processes run elsewhere.
 */
#include "tools/capture_chunks.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/music/wav_writer.h"
#include "platform/whole_file.h"
#include "tools/atomic_output.h"
#include "tools/child_process.h"
#include "tools/progress_bar.h"
#include "tools/video_writers.h"

namespace {
constexpr size_t WAV_HEADER_SIZE = 44;   // as EncodeWav writes it
constexpr uintmax_t Y4M_FRAME_MARK = 6;  // "FRAME\n" before each frame's planes

// Chunk 2 of 4 gives ".2-of-4". PartCount parses this form back from the file names, so the two
// must change together.
std::string PartSuffix(Chunk chunk) {
  std::string suffix = ".";
  suffix += std::to_string(chunk.index);
  return suffix + "-of-" + std::to_string(chunk.count);
}

// The chunk count of the parts of `output` present; 0 when there are none or they disagree.
uint32_t PartCount(const std::filesystem::path& output, std::string& error) {
  const std::string prefix = output.filename().string() + ".";
  std::map<uint32_t, uint32_t> found;  // count -> parts of that count
  std::error_code listing;
  // With an error code given, a directory that cannot be opened yields no entries instead of
  // throwing, and ends below as "no parts to join".
  for (const auto& entry : std::filesystem::directory_iterator(output.parent_path(), listing)) {
    const std::string name = entry.path().filename().string();
    unsigned index = 0, count = 0;
    // Must stay unread: sscanf returns 2 for "2-of-4" but 3 for "2-of-4x", which keeps files with
    // a longer name out of the count.
    char rest = 0;
    if (!name.starts_with(prefix) ||
        std::sscanf(name.c_str() + prefix.size(), "%u-of-%u%c", &index, &count, &rest) != 2)
      continue;
    if (index >= 1 && index <= count) ++found[count];
  }
  if (found.empty()) {
    error = output.string() + ": no parts to join (" + output.filename().string() + ".K-of-N)";
    return 0;
  }
  if (found.size() > 1) {
    error = output.string() + ": parts of different chunk counts lie beside it";
    return 0;
  }
  // With only 1-of-3 and 3-of-3 present, `found` is {3: 2}: 2 parts where 3 are needed, so the
  // join is refused.
  const auto [count, parts] = *found.begin();
  if (parts != count) {
    error = output.string() + ": " + std::to_string(parts) + " of " + std::to_string(count) +
            " parts are there; every chunk must have run";
    return 0;
  }
  return count;
}

// The samples of a WAV file EncodeWav wrote, appended to `sound`; false when it is not one at `rate`, or
// when it holds fewer samples than its header says (a part cut short).
bool AppendWavSamples(const std::filesystem::path& path, uint32_t& rate, std::vector<int16_t>& sound) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes) || bytes.size() < WAV_HEADER_SIZE) return false;
  // The sample rate, little-endian at offset 24 of the header: 44 AC 00 00 reads as 0xAC44, 44100.
  // The cast keeps the top byte's shift out of int's sign bit.
  const uint32_t partRate = bytes[24] | bytes[25] << 8 | bytes[26] << 16 | uint32_t(bytes[27]) << 24;
  const size_t samples = (bytes.size() - WAV_HEADER_SIZE) / 2;
  std::vector<int16_t> kept(samples);
  std::memcpy(kept.data(), bytes.data() + WAV_HEADER_SIZE, samples * 2);
  // Encoding the samples again and comparing the whole file checks every header field and the
  // length at once; a stray odd byte fails too. A `rate` of 0 means that no part has been read
  // yet. On failure neither `rate` nor `sound` has been touched.
  if ((rate != 0 && partRate != rate) || EncodeWav(kept.data(), samples / 2, int32_t(partRate)) != bytes)
    return false;
  rate = partRate;
  sound.insert(sound.end(), kept.begin(), kept.end());
  return true;
}

// The first part sets the rate and the others must match it. Their headers are dropped and one is
// made for the whole sound, whose length in stereo frames is half the number of samples.
std::string JoinWav(const std::filesystem::path& output, const std::vector<std::filesystem::path>& parts) {
  uint32_t rate = 0;
  std::vector<int16_t> sound;
  for (const std::filesystem::path& part : parts)
    if (!AppendWavSamples(part, rate, sound))
      return part.string() + ": not a sound part of this capture, or cut short";
  return WriteOutputFile(output, EncodeWav(sound.data(), sound.size() / 2, int32_t(rate)));
}

// One header (every part has the same), then the frames of every part in order, copied as they are.
std::string JoinY4m(const std::filesystem::path& output, const std::vector<std::filesystem::path>& parts) {
  // Commit at the end is reached only when every part has passed its checks and been copied; each
  // earlier return leaves without it.
  AtomicOutput out(output);
  std::string header;
  std::vector<char> buffer(1 << 20);
  for (const std::filesystem::path& part : parts) {
    std::ifstream in(part, std::ios::binary);
    std::string partHeader;
    if (!std::getline(in, partHeader) || !partHeader.starts_with("YUV4MPEG2 "))
      return part.string() + ": not a YUV4MPEG2 part";
    // getline dropped the newline. It is needed again for the header's size on disk, used below,
    // and for the copy written to the output.
    partHeader += '\n';
    unsigned width = 0, height = 0;
    std::error_code sized;
    const uintmax_t bytes = std::filesystem::file_size(part, sized);
    if (std::sscanf(partHeader.c_str(), "YUV4MPEG2 W%u H%u", &width, &height) != 2 || sized)
      return part.string() + ": not a YUV4MPEG2 part";
    // A 4:2:0 frame is one full plane and two of half width and height, rounded up. For 640x480: 6
    // + 307200 + 2 * 320 * 240 = 460806 bytes.
    const uintmax_t frameBytes =
        Y4M_FRAME_MARK + uintmax_t{width} * height + 2 * uintmax_t{(width + 1) / 2} * ((height + 1) / 2);
    if ((bytes - partHeader.size()) % frameBytes != 0) return part.string() + ": cut short inside a frame";
    if (header.empty()) {
      header = partHeader;
      out.Write(header.data(), header.size());
    } else if (partHeader != header) {
      return part.string() + ": frames of another size or rate than " + parts.front().string();
    }
    // The last read falls short and fails, yet gcount() still tells how much arrived, so the tail
    // is written as well. After 2.5 MiB the next read gets nothing and the loop ends.
    while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
      if (!out.Write(buffer.data(), size_t(in.gcount()))) return out.error();
    if (in.bad()) return FileError(part.string(), "cannot be read", errno);
  }
  return out.Commit() ? std::string() : out.error();
}

// Every part is read and checked before the output is opened. Video pieces and sound are gathered
// in the same chunk order, which keeps them in step.
std::string JoinMp4(const std::filesystem::path& output, const std::vector<std::filesystem::path>& parts) {
  std::vector<std::filesystem::path> pieces;
  uint32_t rate = 0;
  std::vector<int16_t> sound;
  for (const std::filesystem::path& part : parts) {
    const std::vector<std::filesystem::path> partPieces = Mp4Pieces(part);
    if (partPieces.empty() || !AppendWavSamples(part / MP4_PART_SOUND, rate, sound))
      return part.string() + ": not an MP4 part of a capture";
    pieces.insert(pieces.end(), partPieces.begin(), partPieces.end());
  }
  AtomicOutput out(output);
  if (!out.ok()) return out.error();
  const std::filesystem::path work = output.string() + ".joining";
  std::error_code ignored;
  std::filesystem::create_directories(work, ignored);
  // The result is held back so that the work directory goes away whether muxing succeeded or not.
  std::string failure = MuxMp4(pieces, EncodeWav(sound.data(), sound.size() / 2, int32_t(rate)), work, out);
  std::filesystem::remove_all(work, ignored);
  return failure;
}
}  // namespace

std::optional<Chunk> ParseChunk(const std::string& text) {
  unsigned index = 0, count = 0;
  char rest = 0;
  // "2/4x" gives 3 conversions and is refused, as are "0/4" and "5/4". The range check also rules
  // out a count of 0, by which ChunkFrames would divide.
  if (std::sscanf(text.c_str(), "%u/%u%c", &index, &count, &rest) != 2 || index < 1 || index > count)
    return std::nullopt;
  return Chunk{index, count};
}

uint64_t FilmPieces(uint64_t frames, uint32_t framesPerSecond) {
  const uint64_t pieceFrames = Mp4PieceFrames(framesPerSecond);
  // Rounds up, as the last piece may be short: with 60 frames to a piece, 150 frames make (150 +
  // 59) / 60 = 3 pieces.
  return (frames + pieceFrames - 1) / pieceFrames;
}

FilmSpan ChunkFrames(uint64_t frames, uint32_t framesPerSecond, Chunk chunk) {
  const uint64_t pieces = FilmPieces(frames, framesPerSecond), pieceFrames = Mp4PieceFrames(framesPerSecond);
  // The division must come before the multiplication, so that a boundary falls on a whole piece.
  // For 150 frames in 3 pieces of 60 and 2 chunks, the boundaries are 0, 3 / 2 * 60 = 60 and
  // min(150, 180) = 150. Neighbours share a boundary, so no frame is lost or recorded twice.
  const auto boundary = [&](uint64_t k) { return std::min(frames, k * pieces / chunk.count * pieceFrames); };
  return {boundary(chunk.index - 1), boundary(chunk.index)};
}

std::filesystem::path PartPath(const std::filesystem::path& output, Chunk chunk) {
  return output.string() + PartSuffix(chunk);
}

namespace {
// A chunk that was killed leaves the temporary file of its part as well.
void RemoveParts(const std::filesystem::path& output, uint32_t count) {
  std::error_code ignored;
  for (uint32_t k = 1; k <= count; ++k) {
    std::filesystem::remove_all(PartPath(output, {k, count}), ignored);
    RemoveTemporariesOf(PartPath(output, {k, count}));
  }
}
}  // namespace

std::string JoinParts(const CaptureOutputs& outputs, uint32_t& chunks) {
  using Joiner = std::string (*)(const std::filesystem::path&, const std::vector<std::filesystem::path>&);
  // PNG is left out, so a join of PNG alone succeeds with `chunks` at 0 and removes nothing.
  const std::pair<const std::optional<std::filesystem::path>*, Joiner> files[] = {
      {&outputs.y4m, JoinY4m}, {&outputs.mp4, JoinMp4}, {&outputs.wav, JoinWav}};
  chunks = 0;
  for (const auto& [output, join] : files) {
    if (!*output) continue;
    std::string error;
    const uint32_t count = PartCount(**output, error);
    if (count == 0) return error;
    if (chunks != 0 && count != chunks) return (*output)->string() + ": parts of another chunk count";
    chunks = count;
    std::vector<std::filesystem::path> parts;
    // The paths are built from K rather than taken from the directory listing, whose order is
    // unspecified; the joiners append in the order given.
    for (uint32_t k = 1; k <= count; ++k) parts.push_back(PartPath(**output, {k, count}));
    if (std::string failure = join(**output, parts); !failure.empty()) return failure;
  }
  // Only now: a join that fails on one output can be run again once its parts are whole.
  RemoveParts(outputs, chunks);
  return {};
}

void RemoveParts(const CaptureOutputs& outputs, uint32_t count) {
  for (const auto& output : {outputs.y4m, outputs.mp4, outputs.wav})
    if (output) RemoveParts(*output, count);
}

std::string RunChunks(const std::vector<std::string>& args, uint32_t count, bool quiet,
                      const DeferredInterruption& interruption) {
  std::vector<pid_t> running;  // -1 once a chunk has ended (or could not start)
  for (uint32_t k = 1; k <= count; ++k) {
    std::vector<std::string> all = {"vrn", "capture"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--chunk", std::to_string(k) + "/" + std::to_string(count), "--quiet"});
    // /proc/self/exe is the running program itself, whatever the PATH says. Only standard output
    // is silenced, so a chunk's error messages still reach the user.
    running.push_back(StartProcess("/proc/self/exe", all, nullptr, true));
  }
  // The first failure, or the interruption, stops the chunks still running: the capture has failed.
  std::string failure;
  // Keeps the first reason only: the chunks stopped here then end by SIGTERM and would otherwise
  // report themselves as failures. A `k` of 0 marks a reason that belongs to no chunk.
  const auto fail = [&](uint32_t k, const std::string& why) {
    if (!failure.empty()) return;
    failure = k ? "chunk " + std::to_string(k) + " of " + std::to_string(count) + " " + why : why;
    // The test for a positive pid matters, as kill with -1 would signal every process the user may
    // signal.
    for (pid_t chunk : running)
      if (chunk > 0) kill(chunk, SIGTERM);
  };
  for (uint32_t k = 1; k <= count; ++k)
    if (running[k - 1] < 0) fail(k, "cannot be started");
  ProgressBar progress(count, "chunks", quiet);
  uint64_t done = 0;
  // Goes on after a failure too, until the stopped chunks have been waited for and none is left
  // running or as a zombie.
  while (std::any_of(running.begin(), running.end(), [](pid_t chunk) { return chunk > 0; })) {
    bool ended = false;
    for (uint32_t k = 1; k <= count; ++k) {
      int status = 0;
      pid_t& chunk = running[k - 1];
      if (chunk <= 0 || waitpid(chunk, &status, WNOHANG) != chunk) continue;
      // Cleared before fail() can run: once waited for, the pid may belong to another process and
      // must not be signalled.
      chunk = -1;
      ended = true;
      progress.Update(++done);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(k, "failed (" + ProcessEnd(status) + ")");
    }
    if (const int signal = interruption.noted())
      fail(0, std::string("interrupted (") + strsignal(signal) + ")");
    // Waits only after a pass that found no chunk ended; otherwise the loop condition is checked
    // again at once, as the last one may be done.
    if (!ended) interruption.WaitForSignal();
  }
  return failure;
}
