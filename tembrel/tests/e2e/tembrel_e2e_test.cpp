// The real program in a real terminal (tmux): the 40-column layout (every cell two terminal
// columns wide), one bowler, a few balls released by keys, then Esc during a roll to the
// advertisement; afterwards the terminal types as before and its modes are as they were.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/child_process.h"
#include "console/pty_terminal.h"
#include "console/tmux_session.h"
#include "console/tmux_test.h"

namespace {

using console::testing::TmuxSession;

// All 25 rows of a capture, the empty ones at the end included.
std::vector<std::string> screen_rows(const std::string& capture) {
  std::vector<std::string> lines = console::testing::lines_of(capture);
  lines.resize(std::max<std::size_t>(lines.size(), 25));
  return lines;
}

// A 40-column text as the terminal shows it: each character followed by the blank of its
// doubled cell (the terminal's trailing blanks are not captured).
std::string doubled(std::string_view text) {
  std::string out;
  for (const char c : text) {
    out += c;
    out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The marks on the bowler's sheet row (the cells of columns 10-39, taken from every second
// terminal column) without the separators and blanks.
std::string marks_of(const std::string& capture) {
  const std::string row = screen_rows(capture)[2];
  std::string marks;
  for (std::size_t i = 18; i < row.size(); i += 2) {
    const char c = row[i];
    if (c == 'X' || c == '/' || (c >= '0' && c <= '9')) marks += c;
  }
  return marks;
}

bool aiming(const std::string& capture) {
  const std::vector<std::string> lines = screen_rows(capture);
  for (std::size_t row = 15; row <= 23; ++row) {
    if (lines[row].rfind('O', 0) == 0) return true;
  }
  return false;
}

class TembrelTerminal : public console::testing::TmuxTest {
 protected:
  bool wait_until(const std::function<bool(const std::string&)>& test) {
    return session_->wait_for_screen(test);
  }

  // From the bowler-count question to the score sheet: one bowler whose name is typed as `typed`
  // and echoed as `shown`, difficulty 60.
  void one_bowler_named(const std::string& typed, const std::string& shown) {
    session_->send_key("1");
    ASSERT_TRUE(session_->wait_for_text(doubled("Bowler 1's name:? "))) << session_->capture();
    session_->send_text(typed);
    ASSERT_TRUE(session_->wait_for_text(doubled("Bowler 1's name:? " + shown)))
        << session_->capture();
    session_->send_key("Enter");
    ASSERT_TRUE(session_->wait_for_text(doubled("Difficulty Level (0-60).")))
        << session_->capture();
    session_->send_text("60");
    session_->send_key("Enter");
    ASSERT_TRUE(session_->wait_for_text(doubled("1  2  3  4  5  6  7  8  9  10")))
        << session_->capture();
    EXPECT_TRUE(session_->wait_for_text(doubled(shown + ":"))) << session_->capture();
  }
};

TEST_F(TembrelTerminal, OneBowlerAFewBallsThenEscDuringARoll) {
  session_->start_program(TEMBREL_PATH);
  ASSERT_TRUE(session_->wait_for_text(doubled("KALLOWMERIDAN!!"))) << session_->capture();
  const std::vector<std::string> title = screen_rows(session_->capture());
  EXPECT_EQ(title[6], std::string(22, ' ') + doubled("KALLOWMERIDAN!!"));
  EXPECT_EQ(title[11], std::string(12, ' ') + doubled("How many bowlers? (1-4):"));

  // Caps Lock is on inside the game: every letter is echoed in capitals (a terminal cannot tell
  // Shift from the user's own Caps Lock).
  ASSERT_NO_FATAL_FAILURE(one_bowler_named("anN", "ANN"));

  // Three balls, each released by a key once the ball runs in column 1; each leaves its mark.
  for (int ball = 1; ball <= 3; ++ball) {
    const std::size_t marks_before = marks_of(session_->capture()).size();
    ASSERT_TRUE(wait_until(aiming)) << session_->capture();
    session_->send_key("Space");
    ASSERT_TRUE(wait_until([&](const std::string& screen) {
      return marks_of(screen).size() > marks_before;
    })) << session_->capture();
  }
  const std::string sheet = session_->capture();
  EXPECT_GE(marks_of(sheet).size(), 3U) << sheet;

  // Esc while the ball rolls: the advertisement, back in 80 columns.
  ASSERT_TRUE(wait_until(aiming)) << session_->capture();
  session_->send_keys({"Space", "Escape"});
  ASSERT_EQ(session_->wait_for_exit_status(), std::optional<int>(0)) << session_->capture();
  const std::vector<std::string> advert = screen_rows(session_->capture());
  EXPECT_EQ(advert[0], "                      THE LANTERNBY GUIDE FROM WRENFIELD");
  EXPECT_EQ(advert[13], "                          Post Box 4417, Dept. T");
  EXPECT_EQ(advert[20],
            "       Distribution Encouraged! (Upload this file, make copies for friends.)");

  // The terminal types as before: lower case stays lower case, and the modes are unchanged.
  EXPECT_EQ(session_->stty(), modes_before_);
  session_->run("echo typed-in-lower''case");
  EXPECT_TRUE(session_->wait_for_text("typed-in-lowercase")) << session_->capture();
}

// The rolling ball in a capture: its row (0-based) and terminal column, or -1, -1 while it is not
// on the lane beyond column 1.
std::pair<int, int> rolling_ball(const std::string& capture) {
  const std::vector<std::string> lines = screen_rows(capture);
  for (int row = 15; row <= 23; ++row) {
    const std::string& line = lines[static_cast<std::size_t>(row)];
    const auto at = line.find('O', 1);
    if (at != std::string::npos) return {row, static_cast<int>(at)};
  }
  return {-1, -1};
}

// With the game's Caps Lock on, a terminal's letters all arrive in capitals, whether the user
// typed them with Shift, with a Caps Lock of their own, or neither: the name "aB" is "AB", and
// the "P" typed while the ball rolls pauses it until the next key.
TEST_F(TembrelTerminal, CapsLockGivesCapitalsAndPPausesTheRoll) {
  session_->start_program(TEMBREL_PATH);
  ASSERT_TRUE(session_->wait_for_text(doubled("How many bowlers? (1-4):"))) << session_->capture();
  ASSERT_NO_FATAL_FAILURE(one_bowler_named("aB", "AB"));

  ASSERT_TRUE(wait_until(aiming)) << session_->capture();
  session_->send_keys({"Space", "P"});
  // A roll takes well under a second; paused, the ball stands still short of the pins and no
  // mark comes, however long one looks.
  ASSERT_TRUE(wait_until([](const std::string& screen) { return rolling_ball(screen).first >= 0; }))
      << session_->capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const std::string paused = session_->capture();
  EXPECT_EQ(marks_of(paused), "") << paused;
  const auto [row, column] = rolling_ball(paused);
  EXPECT_LT(column, 2 * 34) << paused;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(rolling_ball(session_->capture()), std::make_pair(row, column));
  // Any key goes on with the roll, to its mark.
  session_->send_key("x");
  EXPECT_TRUE(wait_until([](const std::string& screen) { return marks_of(screen).size() == 1; }))
      << session_->capture();
  session_->send_key("C-c");
  EXPECT_TRUE(session_->wait_for_exit_status().has_value()) << session_->capture();
}

// The bytes of the title screen on a terminal of the xterm family: with double-width lines
// (PCC_DOUBLE_WIDTH=1) each of the 25 rows is made one (ESC # 6) and the texts are sent without
// spacing blanks; with 0, each cell is its glyph and a blank, as on any other terminal.
TEST(TembrelBytes, TitleInDoubleWidthLinesOrSpacedCells) {
  for (const char* forced : {"1", "0"}) {
    SCOPED_TRACE(std::string("PCC_DOUBLE_WIDTH=") + forced);
    console::testing::PtyTerminal pty;
    const auto env = console::testing::environment_with(
        {{"TERM", "xterm-256color"}, {"PCC_SOUND_DEVICE", "none"}, {"PCC_DOUBLE_WIDTH", forced}});
    const pid_t pid =
        console::testing::spawn({TEMBREL_PATH}, env, pty.slave(), pty.slave(), pty.slave(), true);
    ASSERT_GT(pid, 0);
    const bool doubled = std::string(forced) == "1";
    const std::string question = doubled ? "How many bowlers? (1-4):" : "H o w   m a n y";
    EXPECT_TRUE(pty.wait_for(question));
    const std::string out = pty.settled_output();
    std::size_t rows = 0;
    for (auto at = out.find("\x1b#6"); at != std::string::npos; at = out.find("\x1b#6", at + 1)) {
      ++rows;
    }
    if (doubled) {
      EXPECT_EQ(rows, 25U);
      EXPECT_NE(out.find("KALLOWMERIDAN!!"), std::string::npos);
      EXPECT_EQ(out.find("K A L L O W"), std::string::npos);
    } else {
      EXPECT_EQ(rows, 0U);
      EXPECT_NE(out.find("K A L L O W M E R I D A N ! !"), std::string::npos);
    }
    kill(pid, SIGTERM);
    EXPECT_TRUE(console::testing::wait_exit(pid, std::chrono::seconds(10)).has_value());
  }
}

}  // namespace
