// The real program in a real terminal (tmux): instructions, a game of three spots, the result, Q;
// the advertisement stays on the screen above the shell's prompt and the terminal is as before.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/tmux_session.h"
#include "console/tmux_test.h"

namespace {

using console::testing::lines_of;
using console::testing::TmuxSession;

class KenoEndToEnd : public console::testing::TmuxTest {
 protected:
  // Types an answer and Enter, then waits for what the game shows next.
  void answer(const std::string& text, const std::string& next) {
    session_->send_text(text);
    session_->send_key("Enter");
    ASSERT_TRUE(session_->wait_for_text(next)) << text << "\n" << session_->capture();
  }
};

TEST_F(KenoEndToEnd, InstructionsAGameOfThreeSpotsAndQuit) {
  session_->run(std::string(DRAVENO_PATH) + "; echo EXIT=$?");
  ASSERT_TRUE(session_->wait_for_text("Do you want instructions (Y/N)?")) << session_->capture();

  session_->send_key("y");
  ASSERT_TRUE(session_->wait_for_text("GOOD LUCK!  Press any key to begin play..."))
      << session_->capture();
  EXPECT_EQ(lines_of(session_->capture()).front(),
            "KENO has the worst odds of any casino game.  The `house' (in this case,");

  session_->send_key("Space");
  ASSERT_TRUE(session_->wait_for_text("How many SPOTS (1-11)?")) << session_->capture();
  // The legend is the board's last row: once it shows, the terminal has drawn all of it.
  ASSERT_TRUE(session_->wait_for_text("your spot    drawn spot    a match")) << session_->capture();
  const std::vector<std::string> board = lines_of(session_->capture());
  ASSERT_GE(board.size(), 25U);
  EXPECT_EQ(board[0], "              ╔════╦════╦════╦════╦════╦════╦════╦════╦════╦════╗");
  EXPECT_EQ(board[1],
            "              ║ 1  ║ 2  ║ 3  ║ 4  ║ 5  ║ 6  ║ 7  ║ 8  ║ 9  ║ 10 ║      GAME");
  EXPECT_EQ(board[9], "                         * * *   V O S K A R I   * * *");
  EXPECT_EQ(board[24], "                      your spot    drawn spot    a match");

  answer("3", "Spot # 1 ?");
  answer("5", "Spot # 2 ?");
  answer("17", "Spot # 3 ?");
  // Twenty numbers with their pauses, then the result.
  answer("42", "Spots matched:");
  ASSERT_TRUE(session_->wait_for_text("P=Play same 3 spots again.")) << session_->capture();
  EXPECT_TRUE(session_->wait_for_text("N=play New spots.       Q=Quit."));

  session_->send_key("q");
  ASSERT_TRUE(session_->wait_for_text("EXIT=0")) << session_->capture();
  const std::vector<std::string> screen = lines_of(session_->capture());
  ASSERT_GE(screen.size(), 24U);
  EXPECT_EQ(screen[0], "                      THE LANTERNBY GUIDE FROM WRENFIELD");
  EXPECT_EQ(screen[13], "                          Post Box 4417, Dept. V");
  EXPECT_EQ(screen[20],
            "       Distribution Encouraged! (Upload this file, make copies for friends.)");
  EXPECT_EQ(screen[22], "      LANTERNBY GUIDE is (c) Wrenfield Micro Works. All rights reserved.");
  EXPECT_EQ(screen[23], "EXIT=0");  // the shell goes on below the advertisement

  EXPECT_EQ(session_->stty(), modes_before_);
  session_->run("echo sh''ell-ok");
  EXPECT_TRUE(session_->wait_for_text("shell-ok")) << session_->capture();
}

// Without colours the legend shows as a monochrome adapter shows it: the spot sample (black on
// a colour) as plain text, the drawn sample (black on white) in reverse video, and the match
// sample blinking as the matches on the board do.
TEST(KenoMonochromeEndToEnd, LegendAsTheAdapterShowsIt) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession::Options options;
  options.environment.emplace_back("NO_COLOR=1");
  TmuxSession session(options);
  session.start_program(DRAVENO_PATH);
  ASSERT_TRUE(session.wait_for_text("Do you want instructions (Y/N)?")) << session.capture();
  session.send_key("n");
  ASSERT_TRUE(session.wait_for_text("How many SPOTS (1-11)?")) << session.capture();
  ASSERT_TRUE(session.wait_for_text("your spot    drawn spot    a match")) << session.capture();

  const std::vector<std::string> rows = lines_of(session.capture_with_escapes());
  ASSERT_GE(rows.size(), 25U);
  const std::string& legend = rows[24];
  // Plain text: no attribute before it.
  EXPECT_NE(legend.substr(0, legend.find("\x1b[")).find(" your spot "), std::string::npos)
      << legend;
  EXPECT_NE(legend.find("\x1b[7m drawn spot "), std::string::npos) << legend;
  EXPECT_NE(legend.find("\x1b[5m a match"), std::string::npos) << legend;

  session.send_key("C-c");
  EXPECT_TRUE(session.wait_for_exit_status().has_value()) << session.capture();
}

}  // namespace
