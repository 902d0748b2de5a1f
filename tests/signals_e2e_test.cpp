// Every program stopped from outside at each kind of place it can be in: a key wait, a line
// input, an animation or a timed pause, the viewer's prompt, view, help screen, lists, question
// box and message pause. Each (program, place, signal) must end with exit status 128 + the
// signal's number, write nothing to standard error, give the terminal its modes back exactly,
// and leave the last screen standing. SIGHUP comes the way a user sends it: the terminal itself
// goes (the tmux pane is killed).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/tmux_session.h"

namespace {

using console::testing::TmuxSession;
using namespace std::chrono_literals;

// One step on the way to a place: keys by their tmux names, a literal text, or a wait until
// the pane shows a text.
struct Move {
  enum class Kind { key, text, wait } kind;
  std::string value;
};
Move key(std::string name) {
  return {Move::Kind::key, std::move(name)};
}
Move text(std::string typed) {
  return {Move::Kind::text, std::move(typed)};
}
Move wait(std::string shown) {
  return {Move::Kind::wait, std::move(shown)};
}

struct Place {
  const char* name;
  const char* program;
  std::vector<Move> moves;
  // The last move's keys start something that runs for a while (an animation, a pause): the
  // signal comes once the program has read them.
  bool signal_after_reads = false;
  // Shown on the last screen after the end (compared without blanks, so that the 40-column
  // layout's doubled cells count too) and, when set, not shown: the place was not left.
  std::string standing;
  std::string not_reached;
};

struct Signal {
  const char* name;
  int number;
};

struct Case {
  Place place;
  Signal signal;
};

// The name GoogleTest looks for.
void PrintTo(const Case& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.place.name << "_" << c.signal.name;
}

std::string without_blanks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SignalEndToEnd : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    std::string pattern = (std::filesystem::temp_directory_path() / "pcc-signal-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The viewer's tree: two text files, a subdirectory and a file too large to load.
    std::ofstream notes(root_ / "notes.txt", std::ios::binary);
    for (int i = 1; i <= 60; ++i) notes << "notes line " << i << "\r\n";
    std::ofstream(root_ / "plan.txt", std::ios::binary) << "the plan\r\n";
    std::ofstream(root_ / "big.log", std::ios::binary) << std::string(90'001, 'x');
    std::filesystem::create_directory(root_ / "docs");
    std::filesystem::create_directory(root_ / "run");
  }
  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path root_;
};

TEST_P(SignalEndToEnd, ExitsWith128PlusTheSignalAndRestoresTheTerminal) {
  const Case& c = GetParam();
  TmuxSession session;
  ASSERT_EQ(session.pane_size(), "80x25");
  const std::string modes_before = session.stty();
  const std::filesystem::path errors = root_ / "run" / "stderr";
  const std::filesystem::path status = root_ / "run" / "status";
  session.run("cd " + root_.string() + " && clear");
  // A wrapper outlives the terminal's hang-up (it only notes the signal) and writes down the
  // program's exit status; the program itself starts with every signal at its default. After a
  // hang-up the kernel sends SIGCONT too, which cancels the stop with which the sanitizer's leak
  // check at exit halts the program to look at it, and that check then waits for ever: with a
  // hang-up the leak check is off (the other signals keep it).
  const std::string leak_check = c.signal.number == SIGHUP
                                     ? "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
                                     : "";
  session.run(leak_check + "sh -c 'trap : HUP; \"$0\" 2>\"$1\"; echo $? >\"$2\"' " +
              std::string(c.place.program) + " " + errors.string() + " " + status.string());
  const int wrapper = session.program_pid();
  ASSERT_GT(wrapper, 0);
  const int pid = TmuxSession::child_of(wrapper);
  ASSERT_GT(pid, 0);

  long long read_before = 0;
  for (const Move& move : c.place.moves) {
    switch (move.kind) {
      case Move::Kind::key:
        read_before = TmuxSession::bytes_read(pid);
        session.send_key(move.value);
        break;
      case Move::Kind::text:
        read_before = TmuxSession::bytes_read(pid);
        session.send_text(move.value);
        break;
      case Move::Kind::wait:
        ASSERT_TRUE(session.wait_for_screen([&](const std::string& screen) {
          return without_blanks(screen).find(without_blanks(move.value)) != std::string::npos;
        })) << move.value
            << "\n"
            << session.capture();
        break;
    }
  }
  if (c.place.signal_after_reads) {
    // Every key of the last move taken: the program is in what they started.
    ASSERT_TRUE(TmuxSession::wait_for_reads(pid, read_before + 1)) << session.capture();
  }

  if (c.signal.number == SIGHUP) {
    session.kill_pane();
  } else {
    ASSERT_EQ(kill(pid, c.signal.number), 0);
  }
  ASSERT_TRUE(TmuxSession::wait_for_exit(pid)) << session.capture();
  std::string exit_status;
  const auto end = std::chrono::steady_clock::now() + TmuxSession::patience;
  while ((exit_status = read_file(status)).empty() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(exit_status, std::to_string(128 + c.signal.number) + "\n");
  EXPECT_EQ(read_file(errors), "");
  if (c.signal.number == SIGHUP) return;  // no terminal left to look at

  EXPECT_EQ(session.stty(), modes_before);
  const std::string screen = without_blanks(session.capture());
  EXPECT_NE(screen.find(without_blanks(c.place.standing)), std::string::npos) << session.capture();
  if (!c.place.not_reached.empty()) {
    EXPECT_EQ(screen.find(without_blanks(c.place.not_reached)), std::string::npos)
        << session.capture();
  }
}

// The viewer starts on the prompt with "*.*" in its field; Ctrl+End empties it.
std::vector<Move> viewer_typing(std::string typed, std::string shown) {
  return {wait("64726Mem"), key("C-End"), text(std::move(typed)), key("Enter"),
          wait(std::move(shown))};
}

std::vector<Place> places() {
  std::vector<Place> all{
      {"viewer_prompt", LORRIN_PATH, {wait("64726Mem")}, false, "File Name:", ""},
      {"viewer_view", LORRIN_PATH, viewer_typing("notes.txt", "notes line 23"), false,
       "notes line 23", ""},
      {"viewer_help",
       LORRIN_PATH,
       {wait("64726Mem"), key("F1"), wait("Help Screen")},
       false,
       "Help Screen",
       ""},
      {"viewer_file_list", LORRIN_PATH, viewer_typing("*.txt", " 2 Files"), false, "plan.txt", ""},
      // "..", [-A-], [-B-], DOCS, RUN: DOCS is the fourth entry.
      {"viewer_question",
       LORRIN_PATH,
       {wait("64726Mem"), key("F5"), wait(" 5 Dirs"), key("Down"), key("Down"), key("Down"),
        key("Enter"), wait("Do you wish to change to this directory? Y")},
       false,
       "Do you wish to change to this directory?",
       ""},
      // Three seconds of "FILE IS TOO LARGE!".
      {"viewer_message_pause", LORRIN_PATH, viewer_typing("big.log", "FILE IS TOO LARGE!"), false,
       "FILE IS TOO LARGE!", ""},
      {"pozzly_key_wait",
       POZZLY_PATH,
       {wait("Would You Like Instructions? <Y/N>"), key("n"), wait("Please Pick A Drill Site."),
        wait("Strike <F10> To Leave This Game")},
       false,
       "Please Pick A Drill Site.",
       ""},
      {"kestrum_key_wait",
       KESTRUM_PATH,
       {wait("What Is Your First Name Captain?"), text("ahab"), key("Enter"),
        wait("Would You Like Instructions? <Y/N>"), key("n"), wait("Choose a level 1, 2, or 3")},
       false,
       "Choose a level 1, 2, or 3",
       ""},
      // The charge flies for a little under a second.
      {"kestrum_throw",
       KESTRUM_PATH,
       {wait("What Is Your First Name Captain?"), text("ahab"), key("Enter"),
        wait("Would You Like Instructions? <Y/N>"), key("n"), wait("Choose a level 1, 2, or 3"),
        key("1"), wait("Choose a quadrant A thru X"), key("a")},
       true,
       "Choose a quadrant A thru X",
       "Choose a level"},
      // After the third charge of a volley, the periscope and the torpedo's launch and run.
      {"kestrum_torpedo",
       KESTRUM_PATH,
       {wait("What Is Your First Name Captain?"), text("ahab"), key("Enter"),
        wait("Would You Like Instructions? <Y/N>"), key("n"), wait("Choose a level 1, 2, or 3"),
        key("1"), wait("Choose a quadrant"), key("a"), wait("Choose a level"), key("1"),
        wait("Choose a quadrant"), key("a"), wait("Choose a level"), key("1"),
        wait("Choose a quadrant"), key("a"), wait("-40 ──")},
       false,
       "-40 ──",
       "Torpedo"},
      {"tembrel_line_input",
       TEMBREL_PATH,
       {wait("KALLOWMERIDAN!!"), key("1"), wait("Bowler 1's name:?")},
       false,
       "Bowler 1's name:?",
       ""},
      // The ball released from the lane's edge rolls on to the pins.
      {"tembrel_roll",
       TEMBREL_PATH,
       {wait("KALLOWMERIDAN!!"), key("1"), wait("Bowler 1's name:?"), text("ann"), key("Enter"),
        wait("Difficulty Level (0-60)."), text("60"), key("Enter"),
        wait("1  2  3  4  5  6  7  8  9  10"), key("Space")},
       true,
       "1  2  3  4  5  6  7  8  9  10",
       ""},
      {"draveno_key_wait",
       DRAVENO_PATH,
       {wait("Do you want instructions (Y/N)?")},
       false,
       "Do you want instructions (Y/N)?",
       ""},
      // Twenty numbers drawn with a pause after each.
      {"draveno_draw",
       DRAVENO_PATH,
       {wait("Do you want instructions (Y/N)?"), key("n"), wait("How many SPOTS (1-11)?"),
        wait("your spot    drawn spot    a match"), text("1"), key("Enter"), wait("Spot # 1 ?"),
        text("42"), key("Enter")},
       true,
       "Drawing numbers...",
       "Spots matched:"},
  };
  return all;
}

std::vector<Case> cases() {
  const std::vector<Signal> signals{
      {"sigterm", SIGTERM}, {"sighup", SIGHUP}, {"sigint", SIGINT}, {"sigquit", SIGQUIT}};
  std::vector<Case> all;
  for (const Place& place : places()) {
    for (const Signal& signal : signals) all.push_back({place, signal});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Places, SignalEndToEnd, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& param_info) {
                           return std::string(param_info.param.place.name) + "_" +
                                  param_info.param.signal.name;
                         });

}  // namespace
