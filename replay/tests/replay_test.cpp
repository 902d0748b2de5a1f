// Replays of recordings: runs recorded once in a real terminal (tmux) replay to the screens the
// terminal showed, the same each time; an edited recording is a divergence at its line; a run
// recorded on the headless host replays to the same screens and sounds.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/headless.h"
#include "console/recording.h"
#include "console/recording_host.h"
#include "console/replay_host.h"
#include "console/run.h"
#include "console/utf8.h"
#include "lorrin/services/system_services.h"
#include "recorded_programs.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fixture's recording: NAME.rec beside its screens, or unpacked from NAME.rec.gz.
fs::path recording_path(const std::string& name) {
  const fs::path plain = fs::path(REPLAY_FIXTURES) / (name + ".rec");
  if (fs::exists(plain)) return plain;
  return fs::path(REPLAY_UNPACKED) / (name + ".rec");
}

// The screens tmux showed: captures ended by "----" lines, rows without trailing blanks.
std::vector<std::string> captures_of(const std::string& name) {
  std::istringstream in(read_file(fs::path(REPLAY_FIXTURES) / (name + ".screens")));
  std::vector<std::string> captures;
  std::string capture;
  std::string line;
  while (std::getline(in, line)) {
    if (line == "----") {
      captures.push_back(capture);
      capture.clear();
    } else {
      capture += line + "\n";
    }
  }
  return captures;
}

// A screen as tmux captures it: each row without its trailing blanks, trailing empty rows cut.
std::string as_captured(const console::Screen& screen) {
  std::string text;
  std::string pending;  // empty rows, kept until a row with text follows
  for (int row = 1; row <= console::screen_rows; ++row) {
    std::string line = screen.row_utf8(row);
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) {
      pending += "\n";
      continue;
    }
    text += pending + line + "\n";
    pending.clear();
  }
  return text;
}

// The terminal shows a 40-column screen with two terminal columns to a cell: the left one of
// each pair is the cell.
std::string narrowed(const std::string& capture) {
  std::string out;
  std::istringstream in(capture);
  std::string line;
  while (std::getline(in, line)) {
    std::string cells;
    bool left = true;
    for (std::size_t i = 0; i < line.size();) {
      const std::size_t length = console::decode_utf8(std::string_view(line).substr(i)).length;
      if (left) cells += line.substr(i, length);
      left = !left;
      i += length;
    }
    cells.erase(cells.find_last_not_of(' ') + 1);
    out += cells + "\n";
  }
  return out;
}

std::string trimmed(std::string capture) {
  while (capture.ends_with("\n")) capture.pop_back();
  if (!capture.empty()) capture += "\n";
  return capture;
}

struct Replayed {
  console::RunResult result;
  bool exact = false;
  std::string divergence;
  std::vector<console::Screen> screens;
  console::Screen final_screen{console::Screen()};
  std::vector<console::ReplaySound> sound;
};

Replayed replay(const console::Recording& recording) {
  // The viewer's recording holds the file system's answers: it replays here, where none of
  // the files it showed are (any question put to this file system would leave the recording).
  Replayed out;
  const replay::RecordedProgram* program = replay::find_program(recording.program);
  EXPECT_NE(program, nullptr) << recording.program;
  if (program == nullptr) return out;
  console::ReplayHost host(recording);
  out.result =
      console::run_program(host, {program->name}, [&] { program->entry(recording.arguments); });
  out.exact = host.consumed_exactly();
  out.divergence = host.divergence();
  out.screens = host.screens();
  out.final_screen = host.final_screen();
  out.sound = host.sound_log();
  return out;
}

console::Recording load(const fs::path& path) {
  std::string error;
  auto recording = console::load_recording(path.string(), error);
  EXPECT_TRUE(recording) << error;
  return recording.value_or(console::Recording{});
}

class Fixture : public ::testing::TestWithParam<std::string> {};

TEST_P(Fixture, ReplaysToTheScreensTheTerminalShowed) {
  const console::Recording recording = load(recording_path(GetParam()));
  const std::vector<std::string> captures = captures_of(GetParam());
  ASSERT_FALSE(captures.empty());
  const Replayed run = replay(recording);
  EXPECT_TRUE(run.exact) << run.divergence;
  EXPECT_EQ(run.result.outcome, console::RunOutcome::ended);
  const auto shows = [](const console::Screen& screen, const std::string& capture) {
    const std::string expected = screen.width() == 40 ? narrowed(capture) : capture;
    return as_captured(screen) == trimmed(expected);
  };
  // The last capture is the screen left standing after the program ended.
  EXPECT_TRUE(shows(run.final_screen, captures.back())) << as_captured(run.final_screen) << "----\n"
                                                        << captures.back();
  // Every screen kept while the game went on was one the replay showed.
  for (std::size_t i = 0; i + 1 < captures.size(); ++i) {
    SCOPED_TRACE("capture " + std::to_string(i + 1));
    EXPECT_TRUE(
        std::any_of(run.screens.begin(), run.screens.end(),
                    [&](const console::Screen& screen) { return shows(screen, captures[i]); }))
        << captures[i];
  }
}

TEST_P(Fixture, ReplaysTheSameTwice) {
  const console::Recording recording = load(recording_path(GetParam()));
  const Replayed first = replay(recording);
  const Replayed second = replay(recording);
  EXPECT_TRUE(first.screens == second.screens);
  EXPECT_TRUE(first.final_screen == second.final_screen);
  EXPECT_TRUE(first.sound == second.sound);
  EXPECT_FALSE(first.screens.empty());
}

TEST_P(Fixture, AKeyTakenOutIsADivergenceAtItsLine) {
  std::string text = read_file(recording_path(GetParam()));
  // Take out the first line with exactly one key.
  std::istringstream in(text);
  std::string edited;
  std::string line;
  int number = 0;
  int removed = 0;
  while (std::getline(in, line)) {
    ++number;
    const bool one_key = line.find(" keys ") != std::string::npos &&
                         line.find(' ', line.find(" keys ") + 6) == std::string::npos;
    if (removed == 0 && one_key) {
      removed = number;
      continue;
    }
    edited += line + "\n";
  }
  ASSERT_GT(removed, 0);
  const auto read = console::parse_recording(edited);
  ASSERT_TRUE(read.recording) << read.error;
  const Replayed run = replay(*read.recording);
  EXPECT_FALSE(run.exact);
  EXPECT_EQ(run.result.outcome, console::RunOutcome::stopped);
  EXPECT_EQ(run.result.exit_status, 1);
  // The program waits on for the key and meets what came after it within a few lines.
  ASSERT_TRUE(run.divergence.starts_with("line ")) << run.divergence;
  const int at = std::stoi(run.divergence.substr(5));
  EXPECT_GE(at, removed) << run.divergence;
  EXPECT_LE(at, removed + 4) << run.divergence;
  EXPECT_NE(run.divergence.find("the program asked for"), std::string::npos) << run.divergence;
}

INSTANTIATE_TEST_SUITE_P(Recorded, Fixture,
                         ::testing::Values("draveno", "kestrum-lost", "kestrum-won", "lorrin",
                                           "pozzly", "tembrel"));

// The viewer's recording with one answer of its file system edited: the replay stops at that
// line and says what the viewer asked.
TEST(ViewerRecording, AnEditedFileSystemAnswerStopsTheReplayAtItsLine) {
  struct Case {
    std::string line_start;  // the first line that begins so (after its time) is edited
    std::string from;
    std::string to;
    std::string divergence;
  };
  const Case cases[] = {
      {"fs find-files", "*.TXT", "*.DOC",
       "next; the program asked the file system \"find-files *.TXT\""},
      {"fs open-listed", "NOTES.TXT 3851", "NOTES.TXT big",
       "the recorded answer to \"open-listed - NOTES.TXT\" is not a size or \"no\""},
      {"fs read 9", "read 90001 ok", "read 2 ok",
       "next; the program asked the file system \"read 90001\""},
      {"fs ready", "ready 1", "ready 1 1", "the recorded answer to \"ready\" has 2 fields"},
      {"fs directory", "fs directory ", "now ",
       "); the program asked for the file "
       "system's answer to \"directory\""},
  };
  const std::string text = read_file(recording_path("lorrin"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line_start);
    std::istringstream in(text);
    std::string edited;
    std::string line;
    int number = 0;
    int changed = 0;
    while (std::getline(in, line)) {
      ++number;
      const std::size_t after_time = line.find(' ') + 1;
      if (changed == 0 && line.compare(after_time, c.line_start.size(), c.line_start) == 0) {
        const std::size_t at = line.find(c.from);
        ASSERT_NE(at, std::string::npos) << line;
        line.replace(at, c.from.size(), c.to);
        if (c.to == "now ") line = line.substr(0, line.find("now ") + 3);
        changed = number;
      }
      edited += line + "\n";
    }
    ASSERT_GT(changed, 0);
    const auto read = console::parse_recording(edited);
    ASSERT_TRUE(read.recording) << read.error;
    const Replayed run = replay(*read.recording);
    EXPECT_EQ(run.result.exit_status, 1);
    EXPECT_TRUE(run.divergence.starts_with("line " + std::to_string(changed) + ": "))
        << run.divergence;
    EXPECT_NE(run.divergence.find(c.divergence), std::string::npos) << run.divergence;
  }
}

// The viewer recorded on the headless host over a small tree, which is then removed: the replay
// shows the same screens, the file's lines included, from the recording alone.
TEST(ViewerRecording, ARunReplaysWithoutItsFiles) {
  const fs::path root = fs::temp_directory_path() / ("viewer-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "DOCS");
  std::ofstream(root / "DOCS" / "Alpha.txt") << "first line of alpha\r\n\tsecond line\r\n";
  std::ofstream(root / "DOCS" / "Beta.txt") << "beta\n";
  const fs::path previous = fs::current_path();
  ASSERT_TRUE(lorrin::set_drive_root(root.string()));
  fs::current_path(root);
  console::HeadlessHost headless;
  headless.type("DOCS\\*.TXT\r", std::chrono::milliseconds(100))
      .type("\r", std::chrono::milliseconds(500))
      .type("\x1b", std::chrono::milliseconds(500))
      .type("DOCS\\missing.txt\r", std::chrono::milliseconds(500))
      .type("\x1b", std::chrono::milliseconds(1500))
      .type("\x1b", std::chrono::milliseconds(500));
  console::FrameRecorder frames(headless);
  std::string text;
  {
    console::RecordingHost recorder(frames, "lorrin", "");
    const replay::RecordedProgram* program = replay::find_program("lorrin");
    ASSERT_NE(program, nullptr);
    (void)console::run_program(recorder, {"lorrin"}, [&] { program->entry(""); });
    text = recorder.text();
  }
  fs::current_path(previous);
  lorrin::set_drive_root("/");
  fs::remove_all(root);
  // Only the drive C: view of paths went in.
  EXPECT_EQ(text.find(root.string()), std::string::npos);
  EXPECT_NE(text.find(" fs find-files DOCS\\x5C*.TXT Alpha.txt Beta.txt\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find(" fs read 90001 ok first\\x20line\\x20of\\x20alpha\\x0D\\x0A\\x09second"),
            std::string::npos)
      << text;

  const auto read = console::parse_recording(text);
  ASSERT_TRUE(read.recording) << read.error;
  const Replayed run = replay(*read.recording);
  EXPECT_TRUE(run.exact) << run.divergence;
  EXPECT_TRUE(run.final_screen == headless.screen());
  EXPECT_TRUE(run.screens == frames.frames);
  const bool showed_alpha =
      std::any_of(run.screens.begin(), run.screens.end(), [](const console::Screen& screen) {
        return as_captured(screen).find("first line of alpha") != std::string::npos;
      });
  EXPECT_TRUE(showed_alpha);
}

// A depth-charge game up to its board, left with Ctrl+C, on the headless host with the
// recording host in front of it, replays to the same screens and the same sound queue.
TEST(RecordingHost, AHeadlessRunReplaysToTheSameScreensAndSounds) {
  console::HeadlessHost headless;
  headless.type("bob\r", std::chrono::milliseconds(100)).type("n", std::chrono::seconds(1));
  headless.interrupt(std::chrono::seconds(3));
  console::FrameRecorder frames(headless);
  console::RecordingHost recorder(frames, "kestrum", "");
  const replay::RecordedProgram* program = replay::find_program("kestrum");
  ASSERT_NE(program, nullptr);
  const auto result = console::run_program(recorder, {"kestrum"}, [&] { program->entry(""); });
  ASSERT_EQ(result.stop_reason, "interrupted");
  ASSERT_TRUE(recorder.text().ends_with(" end\n"));

  const auto read = console::parse_recording(recorder.text());
  ASSERT_TRUE(read.recording) << read.error;
  const Replayed run = replay(*read.recording);
  EXPECT_TRUE(run.exact) << run.divergence;
  EXPECT_EQ(run.result.stop_reason, "interrupted");
  EXPECT_TRUE(run.final_screen == headless.screen());
  EXPECT_TRUE(run.screens == frames.frames);
  std::vector<std::pair<int, int>> queued;
  for (const auto& entry : headless.sound_log())
    queued.emplace_back(entry.frequency_hz, entry.units);
  std::vector<std::pair<int, int>> replayed;
  for (const auto& entry : run.sound) {
    if (entry.kind == console::ReplaySound::Kind::tone) {
      replayed.emplace_back(entry.frequency_hz, entry.units);
    }
  }
  // The headless log holds what sounded: the queue up to Ctrl+C, which cut the last tone short.
  ASSERT_FALSE(queued.empty());
  ASSERT_GE(replayed.size(), queued.size());
  const std::size_t whole = queued.size() - 1;
  EXPECT_TRUE(
      std::equal(queued.begin(), queued.begin() + static_cast<long>(whole), replayed.begin()));
  EXPECT_EQ(replayed[whole].first, queued[whole].first);
}

TEST(RecordingHost, WritesOnlyToARegularFile) {
  console::HeadlessHost headless;
  const fs::path scratch = fs::temp_directory_path() / ("record-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const fs::path fifo = scratch / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& path : {scratch, fifo, fs::path("/dev/null"), scratch / "no" / "such"}) {
    SCOPED_TRACE(path.string());
    std::string error;
    EXPECT_EQ(console::RecordingHost::open(headless, path.string(), "kestrum", "", error), nullptr);
    EXPECT_TRUE(error.starts_with("cannot write the recording " + path.string() + ": ")) << error;
  }
  // A file that is there is emptied and holds the header at once.
  const fs::path file = scratch / "run.rec";
  std::ofstream(file) << "old text that is longer than the header of a recording, to be gone\n";
  std::string error;
  auto recorder = console::RecordingHost::open(headless, file.string(), "kestrum", "", error);
  ASSERT_NE(recorder, nullptr) << error;
  EXPECT_EQ(read_file(file), "pcc-recording 2\nprogram kestrum " PCC_VERSION "\n");
  recorder.reset();
  fs::remove_all(scratch);
}

TEST(ReplayHost, ARecordingOfAnotherRunIsADivergenceNamingTheLine) {
  const auto read =
      console::parse_recording("pcc-recording 1\nprogram draveno 1.0.0\n0 adapter 7\n3 keys c27\n");
  ASSERT_TRUE(read.recording) << read.error;
  const Replayed run = replay(*read.recording);
  EXPECT_EQ(run.result.exit_status, 1);
  EXPECT_TRUE(run.divergence.starts_with("line ")) << run.divergence;
  EXPECT_NE(run.divergence.find("the program asked for"), std::string::npos) << run.divergence;
}

TEST(ReplayHost, ARecordingCutShortEndsTheReplayAfterItsLastLine) {
  const auto read = console::parse_recording("pcc-recording 1\nprogram kestrum 1.0.0\n0 none 5\n");
  ASSERT_TRUE(read.recording) << read.error;
  const Replayed run = replay(*read.recording);
  EXPECT_EQ(run.result.exit_status, 1);
  EXPECT_TRUE(run.divergence.starts_with("line 4: the recording ends; the program asked for"))
      << run.divergence;
}

}  // namespace
