// vrn stopped half way: by Ctrl-C, by kill, or by one of the chunks of a capture failing. The outputs are
// left as they were before the run, no temporary file or part of a chunk is left beside them, and a
// failure says which chunk failed and how.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/capture/run_vrn.h"
#include "tests/player/test_show.h"

namespace {
namespace fs = std::filesystem;
const std::string OLD = "the output of an earlier run";

std::vector<std::string> FilesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  return names;
}

// Whether a temporary file whose name starts with `prefix` lies in `directory` or below, waiting up to a
// minute for one to appear.
bool TemporaryAppears(const fs::path& directory, const std::string& prefix) {
  for (int tries = 0; tries < 60000; ++tries) {
    std::error_code error;  // directories come and go meanwhile
    for (fs::recursive_directory_iterator at(directory, error), end; !error && at != end;
         at.increment(error)) {
      const std::string name = at->path().filename().string();
      if (name.starts_with(prefix) && name.ends_with(".part")) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The processes `parent` started that still run.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::ifstream list("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
  std::vector<pid_t> children;
  for (pid_t child = 0; list >> child;) children.push_back(child);
  return children;
}

// The one of `chunks` that runs chunk `chunk` ("K/N").
pid_t ChunkProcess(const std::vector<pid_t>& chunks, const std::string& chunk) {
  for (pid_t process : chunks) {
    std::ifstream file("/proc/" + std::to_string(process) + "/cmdline");
    std::vector<std::string> args;
    for (std::string arg; std::getline(file, arg, '\0');) args.push_back(arg);
    for (size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == "--chunk" && args[i + 1] == chunk) return process;
  }
  return -1;
}

struct InterruptionFaultsTest : testing::Test {
  TestShow show;
  fs::path root = TestDirectory("interrupted");
  fs::path out = root / "out";
  ~InterruptionFaultsTest() override { fs::remove_all(root); }

  // A capture long enough to be stopped half way: the whole show, each small frame drawn 16 times over.
  std::vector<std::string> Capture(const char* filmOption = "--y4m", const char* film = "film.y4m") const {
    const std::string data = show.archive().string(), sound = (out / "sound.wav").string();
    return {"capture",       "--data", data,       "--partial",           "--quiet", "--size", "160x120",
            "--supersample", "4",      filmOption, (out / film).string(), "--wav",   sound};
  }
};

TEST_F(InterruptionFaultsTest, AnInterruptedRunLeavesTheOutputsAsTheyWere) {
  std::string noise(24 << 20, '\0');  // packs slowly and not small
  for (size_t i = 0, state = 1; i < noise.size(); ++i)
    noise[i] = char((state = state * 1103515245 + 12345) >> 16);
  fs::create_directories(root / "inputs");
  std::ofstream(root / "inputs/noise.bin", std::ios::binary) << noise;
  const std::string archive = (root / "noise.klx").string();
  ASSERT_EQ(RunVrn({"archive", "create", archive, "-C", root.string(), "inputs"}).status, 0);

  std::vector<std::string> jobs = Capture();
  jobs.insert(jobs.end(), {"--jobs", "3"});
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* temporary;  // what the temporary file that shows the run under way starts with
    int signal;
    bool group;                        // sent to the whole process group, as Ctrl-C in a terminal is
    const char* earlier = "film.y4m";  // the output there before the run
  };
  std::vector<Case> cases = {
      {"archive create",
       {"archive", "create", (out / "film.y4m").string(), "-C", root.string(), "inputs"},
       ".film.y4m.",
       SIGINT,
       true},
      // The directories it made go too.
      {"archive extract",
       {"archive", "extract", archive, "-C", (out / "new/tree").string()},
       ".noise.bin.",
       SIGTERM,
       false},
      {"capture killed", Capture(), ".film.y4m.", SIGTERM, false},
      {"capture, terminal closed", Capture(), ".film.y4m.", SIGHUP, false},
      {"capture --jobs killed", jobs, ".film.y4m.1-of-3.", SIGTERM, false},
      {"capture --jobs, Ctrl-C", jobs, ".film.y4m.2-of-3.", SIGINT, true},
  };
  if (std::system("command -v ffmpeg >/dev/null 2>&1") == 0) {
    // The film's pieces, which ffmpeg writes, go as well.
    cases.push_back(
        {"capture --mp4 killed", Capture("--mp4", "film.mp4"), ".film.mp4.", SIGTERM, false, "film.mp4"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out);
    fs::create_directories(out);
    std::ofstream(out / c.earlier) << OLD;
    const StartedVrn started = StartVrn(c.args);
    ASSERT_TRUE(TemporaryAppears(out, c.temporary));
    kill(started.pid, SIGSTOP);  // held where it is, so that the signal comes half way for sure
    const std::vector<pid_t> chunks = ChildrenOf(started.pid);
    kill(c.group ? -started.pid : started.pid, c.signal);
    kill(started.pid, SIGCONT);
    const VrnResult result = FinishVrn(started);
    EXPECT_EQ(result.signal, c.signal) << result.status << " " << result.errors;
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{c.earlier});
    std::ifstream kept(out / c.earlier);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), OLD);
    for (pid_t chunk : chunks) EXPECT_NE(kill(chunk, 0), 0) << "chunk " << chunk << " still runs";
  }
}

TEST_F(InterruptionFaultsTest, AFailingChunkStopsTheOthersAndNamesItself) {
  std::vector<std::string> args = Capture();
  args.insert(args.end(), {"--jobs", "3"});
  // Chunk 2 cannot write its part: a directory stands where the part goes.
  fs::create_directories(out / "film.y4m.2-of-3");
  const VrnResult refused = RunVrn(args);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("film.y4m.2-of-3: exists and is not a regular file"), std::string::npos)
      << refused.errors;
  EXPECT_NE(refused.errors.find("vrn capture: chunk 2 of 3 failed (exit status 1)"), std::string::npos)
      << refused.errors;
  EXPECT_EQ(FilesIn(out), std::vector<std::string>{});

  // Chunk 3 is killed half way.
  const StartedVrn started = StartVrn(args);
  ASSERT_TRUE(TemporaryAppears(out, ".film.y4m.3-of-3."));
  kill(started.pid, SIGSTOP);
  const std::vector<pid_t> chunks = ChildrenOf(started.pid);
  const pid_t third = ChunkProcess(chunks, "3/3");
  ASSERT_GT(third, 0);
  kill(third, SIGKILL);
  kill(started.pid, SIGCONT);
  const VrnResult killed = FinishVrn(started);
  EXPECT_EQ(killed.status, 1);
  EXPECT_NE(killed.errors.find("vrn capture: chunk 3 of 3 failed (killed by signal 9, Killed)"),
            std::string::npos)
      << killed.errors;
  EXPECT_EQ(FilesIn(out), std::vector<std::string>{});
  for (pid_t chunk : chunks) EXPECT_NE(kill(chunk, 0), 0) << "chunk " << chunk << " still runs";
}
}  // namespace
