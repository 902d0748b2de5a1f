// The real program in a real terminal (tmux): a well from the map to its income statement, and
// F10 to the exit screen with the shell prompt back below it. The seed comes from the real clock,
// so the site is read off the map the terminal shows.
#include <gtest/gtest.h>
#include <signal.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/tmux_session.h"
#include "console/tmux_test.h"

namespace {

using console::testing::lines_of;
using console::testing::TmuxSession;

// The first site label (a letter A-J and a digit) in the map's cell rows.
std::optional<std::string> first_label(const std::string& capture) {
  for (const std::string& line : lines_of(capture)) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const char letter = line[i];
      const char digit = line[i + 1];
      const bool alone =
          (i == 0 || line[i - 1] == ' ') && (i + 2 >= line.size() || line[i + 2] == ' ');
      if (letter >= 'A' && letter <= 'J' && digit >= '0' && digit <= '9' && alone) {
        return std::string{letter, digit};
      }
    }
  }
  return std::nullopt;
}

class PozzlyTerminal : public console::testing::TmuxTest {
 protected:
  void start_to_map() {
    session_->run(std::string(POZZLY_PATH) + "; echo EXIT=$?");
    ASSERT_TRUE(session_->wait_for_text("Would You Like Instructions? <Y/N>"))
        << session_->capture();
    session_->send_key("n");
    ASSERT_TRUE(session_->wait_for_text("Please Pick A Drill Site.")) << session_->capture();
    ASSERT_TRUE(session_->wait_for_text("Strike <F10> To Leave This Game")) << session_->capture();
  }
};

TEST_F(PozzlyTerminal, DrillsASiteFromTheMapToItsIncomeStatement) {
  start_to_map();
  const std::string map = session_->capture();
  EXPECT_NE(map.find("B O O M   C O U N T Y   U S A"), std::string::npos) << map;
  EXPECT_NE(map.find("Cash Assets $1,000,000.00"), std::string::npos) << map;
  EXPECT_NE(map.find("┌─────┬"), std::string::npos) << map;
  const std::optional<std::string> site = first_label(map);
  ASSERT_TRUE(site) << map;

  session_->send_text(*site);
  ASSERT_TRUE(session_->wait_for_text("GEOLOGY REPORT")) << session_->capture();
  ASSERT_TRUE(session_->wait_for_text("Do You Wish To Drill? <Y/N>")) << session_->capture();
  session_->send_key("y");
  ASSERT_TRUE(session_->wait_for_text("Cost To Drill Per Ft : $30.00")) << session_->capture();
  // Either no show (the deeper question) or a show (the fracture question): no to both is a
  // dry hole.
  ASSERT_TRUE(session_->wait_for_text("<Y/N>")) << session_->capture();
  session_->send_key("n");
  ASSERT_TRUE(session_->wait_for_text("***** INCOME STATEMENT *****")) << session_->capture();
  const std::string income = session_->capture();
  EXPECT_NE(income.find("Well # 1"), std::string::npos) << income;
  EXPECT_NE(income.find("Net Profit       -$"), std::string::npos) << income;
  EXPECT_NE(income.find("Strike Any Key To Continue"), std::string::npos) << income;

  session_->send_key("Space");
  ASSERT_TRUE(session_->wait_for_text("Please Pick A Drill Site.")) << session_->capture();
  EXPECT_EQ(session_->capture().find("Cash Assets $1,000,000.00"), std::string::npos);
  session_->send_key("F10");
  ASSERT_TRUE(session_->wait_for_text("Do You Wish To Leave This Game? <Y/N>"));
  session_->send_key("y");
  EXPECT_TRUE(session_->wait_for_text("EXIT=0")) << session_->capture();
}

TEST_F(PozzlyTerminal, F10ThenYesLeavesTheExitScreenAboveThePrompt) {
  start_to_map();
  session_->send_key("F10");
  ASSERT_TRUE(session_->wait_for_text("Do You Wish To Leave This Game? <Y/N>"))
      << session_->capture();
  session_->send_key("y");
  ASSERT_TRUE(session_->wait_for_text("EXIT=0")) << session_->capture();
  const std::string capture = session_->capture();
  const std::vector<std::string> rows = lines_of(capture);
  // The advertisement stands in the terminal's text, in its order, and the shell's output and
  // prompt follow below it (the terminal may have scrolled its top rows away to make room).
  std::size_t next = 0;
  std::size_t notice_row = 0;
  for (const char* text :
       {"Give your hand a rest and order the Burrowback Desk Mouse, the two-key pointing",
        "Only $59.95 (or $49.95 without Doodlewick). We take checks and money orders.",
        "                          Wrenfield Micro Works",
        "       Distribution Encouraged! (Upload this file, make copies for friends.)",
        "      Burrowback and Doodlewick are trademarks of Wrenfield Micro Works."}) {
    bool found = false;
    for (; next < rows.size() && !found; ++next) found = rows[next] == text;
    EXPECT_TRUE(found) << text << "\n" << capture;
    notice_row = next - 1;
  }
  std::size_t exit_row = 0;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rows[row] == "EXIT=0") exit_row = row;
  }
  EXPECT_GT(exit_row, notice_row) << capture;
  std::string prompt;
  for (const std::string& row : rows) {
    if (!row.empty()) prompt = row;
  }
  EXPECT_TRUE(prompt.rfind('$', 0) == 0 || prompt.rfind('#', 0) == 0) << capture;
}

TEST_F(PozzlyTerminal, NoToTheLeaveQuestionGoesOnWithTheGame) {
  start_to_map();
  session_->send_key("F10");
  ASSERT_TRUE(session_->wait_for_text("Do You Wish To Leave This Game? <Y/N>"));
  session_->send_key("n");
  ASSERT_TRUE(session_->wait_for_text("Strike <F10> To Leave This Game")) << session_->capture();
  const std::optional<std::string> site = first_label(session_->capture());
  ASSERT_TRUE(site);
  session_->send_text(*site);
  EXPECT_TRUE(session_->wait_for_text("GEOLOGY REPORT")) << session_->capture();
  session_->send_key("F10");
  ASSERT_TRUE(session_->wait_for_text("Do You Wish To Leave This Game? <Y/N>"));
  session_->send_key("y");
  EXPECT_TRUE(session_->wait_for_text("EXIT=0")) << session_->capture();
}

// Stopped by a signal on a terminal of exactly 25 rows, the map stays where it stood, its title
// on row 1, and the shell goes on where the game's cursor was: after the site question.
// Stopped by a signal, the map stays where it stood and the shell goes on at column 1 of the
// line below the cursor (row 25, in place of the F10 hint): its exit line there scrolls the map
// up by one.
TEST_F(PozzlyTerminal, StoppedBySigtermTheMapStaysAndTheShellGoesOnBelow) {
  start_to_map();
  const std::vector<std::string> map = lines_of(session_->capture());
  ASSERT_GE(map.size(), 25U) << session_->capture();
  EXPECT_EQ(map[0], std::string(25, ' ') + "B O O M   C O U N T Y   U S A");
  EXPECT_EQ(map[23], std::string(27, ' ') + "Please Pick A Drill Site.");
  const int pid = session_->program_pid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(session_->wait_for_text("EXIT=143")) << session_->capture();
  const std::vector<std::string> rows = lines_of(session_->capture());
  ASSERT_GE(rows.size(), 24U) << session_->capture();
  for (std::size_t row = 0; row < 23; ++row) {
    EXPECT_EQ(rows[row], map[row + 1]) << "row " << row + 1 << "\n" << session_->capture();
  }
  EXPECT_EQ(rows[23], "EXIT=143") << session_->capture();
}

// F10 and a key in one write, as pasted text or a key macro sends them: the leave question comes
// first and the key answers it, not the game's question under it.
TEST_F(PozzlyTerminal, AKeySentWithF10AnswersTheLeaveQuestion) {
  start_to_map();
  const std::optional<std::string> site = first_label(session_->capture());
  ASSERT_TRUE(site);
  session_->send_text(*site);
  ASSERT_TRUE(session_->wait_for_text("Do You Wish To Drill? <Y/N>")) << session_->capture();
  session_->send_keys({"F10", "y"});
  ASSERT_TRUE(session_->wait_for_text("EXIT=0")) << session_->capture();
  EXPECT_EQ(session_->capture().find("Cost To Drill Per Ft"), std::string::npos)
      << session_->capture();
}

// On the map a letter sent with F10 goes to the leave question (which ignores it), never into the
// site pick: after no, the pick still waits for its letter.
TEST_F(PozzlyTerminal, ALetterSentWithF10DoesNotPickARow) {
  start_to_map();
  for (const char* letter : {"a", "B", "c", "D", "e"}) {
    SCOPED_TRACE(letter);
    session_->send_keys({"F10", letter});
    ASSERT_TRUE(session_->wait_for_text("Do You Wish To Leave This Game? <Y/N>"))
        << session_->capture();
    session_->send_key("n");
    ASSERT_TRUE(session_->wait_for_text("Strike <F10> To Leave This Game")) << session_->capture();
    const std::vector<std::string> rows = lines_of(session_->capture());
    ASSERT_GE(rows.size(), 24U);
    EXPECT_EQ(rows[23], std::string(27, ' ') + "Please Pick A Drill Site.") << session_->capture();
  }
  session_->send_keys({"F10", "y"});
  EXPECT_TRUE(session_->wait_for_text("EXIT=0")) << session_->capture();
}

}  // namespace
