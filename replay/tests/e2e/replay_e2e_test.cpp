// Recording and live replay in a real terminal (tmux): a recording replayed in the terminal ends
// on the screen the headless replay ends on; Esc stops it with the terminal restored; a run
// recorded with PCC_RECORD replays headless to the screen the terminal was left with; a run with
// --cast leaves an asciicast v2 file that an independent terminal emulator plays to the screen
// the terminal was left with.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/tmux_test.h"

namespace {

namespace fs = std::filesystem;
using console::testing::lines_of;

constexpr const char* keno_fixture = REPLAY_FIXTURES "/draveno.rec";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The rows of a screen as tmux shows them, without trailing blanks, up to the last one with
// text.
std::vector<std::string> rows_of(const std::string& screen) {
  std::vector<std::string> rows = lines_of(screen);
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// console-replay's last screen for a recording.
std::string headless_final_screen(const std::string& recording) {
  const fs::path out = fs::temp_directory_path() / ("replay-e2e-" + std::to_string(::getpid()));
  const std::string command =
      std::string(CONSOLE_REPLAY_PATH) + " " + recording + " > " + out.string();
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::string text = read_file(out);
  fs::remove(out);
  return text;
}

// The pane's rows above the shell's line with the exit status ("[exit 0]").
std::vector<std::string> rows_above_status(const std::string& capture) {
  std::vector<std::string> rows = rows_of(capture);
  while (!rows.empty() && rows.back().find("[exit ") == std::string::npos) rows.pop_back();
  if (!rows.empty()) rows.pop_back();
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// Whether the rows shown above the exit status are a whole screen that ends as `expected` ends
// (the shell's lines below the program may have scrolled its first rows away).
::testing::AssertionResult ends_as(const std::vector<std::string>& shown,
                                   const std::vector<std::string>& expected) {
  if (shown.size() < 20 || shown.size() > expected.size()) {
    return ::testing::AssertionFailure()
           << shown.size() << " rows shown, " << expected.size() << " expected";
  }
  const auto tail = expected.end() - static_cast<long>(shown.size());
  if (!std::equal(shown.begin(), shown.end(), tail)) {
    return ::testing::AssertionFailure() << "the rows shown are not the expected screen's last";
  }
  return ::testing::AssertionSuccess();
}

class ReplayTerminal : public console::testing::TmuxTest {
 protected:
  // One keno game of one spot (40), then Q: the program ends.
  void play_one_spot_and_quit() {
    ASSERT_TRUE(session_->wait_for_text("Do you want instructions")) << session_->capture();
    session_->send_key("n");
    ASSERT_TRUE(session_->wait_for_text("How many SPOTS")) << session_->capture();
    session_->send_text("1\r");
    ASSERT_TRUE(session_->wait_for_text("Spot #")) << session_->capture();
    session_->send_text("40\r");
    ASSERT_TRUE(session_->wait_for_text("P=Play")) << session_->capture();
    session_->send_key("q");
  }
};

TEST_F(ReplayTerminal, AReplayInTheTerminalEndsOnTheHeadlessReplaysScreen) {
  session_->start_program(std::string(DRAVENO_PATH) + " --replay " + keno_fixture + " --speed 20");
  // Keys typed meanwhile are not the recording's: they change nothing.
  session_->send_keys({"q", "n", "7"});
  ASSERT_EQ(session_->wait_for_exit_status(), 0) << session_->capture();
  EXPECT_TRUE(
      ends_as(rows_above_status(session_->capture()), rows_of(headless_final_screen(keno_fixture))))
      << session_->capture();
  EXPECT_EQ(session_->stty(), modes_before_);
}

TEST_F(ReplayTerminal, EscStopsTheReplayAndRestoresTheTerminal) {
  session_->start_program(std::string(DRAVENO_PATH) + " --replay " + keno_fixture);
  ASSERT_TRUE(session_->wait_for_text("How many SPOTS")) << session_->capture();
  session_->send_key("Escape");
  ASSERT_EQ(session_->wait_for_exit_status(std::chrono::seconds(10)), 0) << session_->capture();
  EXPECT_EQ(session_->capture().find("LANTERNBY"), std::string::npos) << session_->capture();
  EXPECT_EQ(session_->stty(), modes_before_);
}

TEST_F(ReplayTerminal, CtrlCStopsTheReplayWithStatus130) {
  session_->start_program(std::string(DRAVENO_PATH) + " --replay " + keno_fixture);
  ASSERT_TRUE(session_->wait_for_text("How many SPOTS")) << session_->capture();
  session_->send_key("C-c");
  ASSERT_EQ(session_->wait_for_exit_status(std::chrono::seconds(10)), 130) << session_->capture();
  EXPECT_EQ(session_->stty(), modes_before_);
}

TEST_F(ReplayTerminal, ARunRecordedThroughTheVariableReplaysToItsLastScreen) {
  const fs::path recording =
      fs::temp_directory_path() / ("replay-e2e-" + std::to_string(::getpid()) + ".rec");
  session_->start_program("PCC_RECORD=" + recording.string() + " " + DRAVENO_PATH);
  ASSERT_NO_FATAL_FAILURE(play_one_spot_and_quit());
  ASSERT_EQ(session_->wait_for_exit_status(), 0) << session_->capture();
  EXPECT_TRUE(ends_as(rows_above_status(session_->capture()),
                      rows_of(headless_final_screen(recording.string()))))
      << session_->capture();
  // Nothing but the program's inputs: no variable, no path.
  const std::string text = read_file(recording);
  EXPECT_EQ(text.find("PCC_RECORD"), std::string::npos);
  EXPECT_EQ(text.find(recording.filename().string()), std::string::npos);
  EXPECT_EQ(text.find("TERM"), std::string::npos);
  fs::remove(recording);
}

TEST_F(ReplayTerminal, ACastOfARunEndsOnTheTerminalsScreen) {
  const fs::path scratch = fs::temp_directory_path() / ("cast-e2e-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const fs::path cast = scratch / "run.cast";
  session_->start_program(std::string(DRAVENO_PATH) + " --cast " + cast.string());
  ASSERT_NO_FATAL_FAILURE(play_one_spot_and_quit());
  ASSERT_EQ(session_->wait_for_exit_status(), 0) << session_->capture();
  EXPECT_EQ(session_->stty(), modes_before_);
  const std::vector<std::string> shown = rows_above_status(session_->capture());
  ASSERT_GE(shown.size(), 20u) << session_->capture();
  const fs::path rows = scratch / "rows.txt";
  {
    std::ofstream out(rows);
    for (const std::string& row : shown) out << row << "\n";
  }
  const std::string command =
      "/usr/bin/python3 " CAST_CHECK_PATH " --screen " + rows.string() + " " + cast.string();
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  fs::remove_all(scratch);
}

// A cast that cannot be written is refused before the run starts: no game is played for nothing.
TEST(CastOption, APlaceThatCannotHoldACastIsRefusedAtTheStart) {
  const fs::path scratch = fs::temp_directory_path() / ("cast-place-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const fs::path err = scratch / "err.txt";
  for (const fs::path& place : {scratch, scratch / "no" / "such.cast"}) {
    SCOPED_TRACE(place.string());
    const std::string command = std::string(DRAVENO_PATH) + " --cast " + place.string() +
                                " < /dev/null > /dev/null 2> " + err.string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(
        read_file(err).starts_with("draveno: cannot write the cast " + place.string() + ": "))
        << read_file(err);
  }
  fs::remove_all(scratch);
}

}  // namespace
