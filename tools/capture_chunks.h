#pragma once
// A capture cut into chunks that run anywhere: chunk K of N records its share of the film's frames (a
// whole number of the MP4 writer's pieces, so that every output can be put together exactly) into parts
// beside each output, OUTPUT.K-of-N (a directory for an MP4); PNG frames go straight into their
// directory under their numbers in the film. Joining the parts gives the files a capture in one go
// writes: the same bytes for PNG, Y4M and WAV, and for MP4 the same pieces and sound.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/film_recorder.h"
#include "tools/interruption.h"

struct CaptureOutputs {
  std::optional<std::filesystem::path> png, y4m, mp4, wav;
};

struct Chunk {
  uint32_t index = 1, count = 1;  // chunk K (from 1) of N
};

// "K/N" with 1 <= K <= N.
std::optional<Chunk> ParseChunk(const std::string& text);

// How many MP4 pieces a film of `frames` frames has: the most chunks it can be cut into.
uint64_t FilmPieces(uint64_t frames, uint32_t framesPerSecond);
// The frames of `chunk` among a film's `frames`: the pieces shared out as evenly as they go.
FilmSpan ChunkFrames(uint64_t frames, uint32_t framesPerSecond, Chunk chunk);

// Where a chunk writes its share of `output`.
std::filesystem::path PartPath(const std::filesystem::path& output, Chunk chunk);

// Puts together the parts of every file output (PNG frames need nothing), finding the chunk count from
// the parts present, and removes the parts once every output is joined. Sets `chunks` to the count; an error
// text, empty on success.
std::string JoinParts(const CaptureOutputs& outputs, uint32_t& chunks);

// Removes whatever parts of `count` chunks lie beside the file outputs, and the temporary files of parts
// that were being written.
void RemoveParts(const CaptureOutputs& outputs, uint32_t count);

// Runs "vrn capture ARGS --chunk K/N --quiet" for K = 1 to N at once, each in a process of its own, and
// waits for all of them, counting them off on a progress bar unless `quiet`. When one fails, or an
// interruption is noted, the others are stopped. An error text naming the chunk and how it ended, or the
// interruption; empty when every chunk succeeded.
std::string RunChunks(const std::vector<std::string>& args, uint32_t count, bool quiet,
                      const DeferredInterruption& interruption);
