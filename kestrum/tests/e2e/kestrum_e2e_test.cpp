// The real program in a real terminal (tmux): the name, the title, one charge on a chosen cell,
// and F10 then Y to the advertisement, which stays above the shell's prompt with the terminal's
// modes as they were. The submarine hides where the real clock puts it, so the charged cell
// shows either a star or a blank.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "console/tmux_session.h"
#include "console/tmux_test.h"

namespace {

using console::testing::lines_of;

// The cell at (row, column), counted from 1, of a captured screen (UTF-8 lines).
std::string cell_at(const std::string& capture, int row, int column) {
  const std::vector<std::string> rows = lines_of(capture);
  if (row > static_cast<int>(rows.size())) return " ";
  const std::string& line = rows[static_cast<std::size_t>(row - 1)];
  int at = 1;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    if (at == column) return line.substr(i, length);
    i += length;
    ++at;
  }
  return " ";
}

class KestrumTerminal : public console::testing::TmuxTest {};

TEST_F(KestrumTerminal, NameTitleOneChargeThenF10AndYesLeavesTheAdvertisement) {
  session_->start_program(KESTRUM_PATH);
  ASSERT_TRUE(session_->wait_for_text("What Is Your First Name Captain?")) << session_->capture();
  session_->send_text("hornblower");
  ASSERT_TRUE(session_->wait_for_text("Captain? HORNBLOW")) << session_->capture();
  session_->send_key("Enter");
  ASSERT_TRUE(session_->wait_for_text("T O R V A L M E S H")) << session_->capture();
  ASSERT_TRUE(session_->wait_for_text("Would You Like Instructions? <Y/N>"));
  session_->send_key("n");
  ASSERT_TRUE(session_->wait_for_text("Choose a level 1, 2, or 3 and strike corresponding key"))
      << session_->capture();
  const std::string board = session_->capture();
  EXPECT_NE(board.find("Strike <F10> To Leave This Game"), std::string::npos) << board;
  EXPECT_NE(board.find("L      LEVEL 2"), std::string::npos) << board;
  // Quadrant O of level 2: row 16, column 34.
  ASSERT_EQ(cell_at(board, 16, 34), "O") << board;

  session_->send_key("2");
  ASSERT_TRUE(session_->wait_for_text("Choose a quadrant A thru X and strike corresponding key"))
      << session_->capture();
  session_->send_key("o");
  // The charge falls for a little under a second; then the level question comes back.
  std::string cell;
  const bool changed = session_->wait_for_screen([&](const std::string& screen) {
    cell = cell_at(screen, 16, 34);
    return screen.find("Choose a level") != std::string::npos && (cell == "☼" || cell == " ");
  });
  EXPECT_TRUE(changed) << cell << "\n" << session_->capture();
  // The rest of the board is as it was.
  EXPECT_EQ(cell_at(session_->capture(), 16, 24), "N");
  EXPECT_EQ(cell_at(session_->capture(), 16, 44), "P");

  session_->send_key("F10");
  ASSERT_TRUE(session_->wait_for_text("Do You Wish To Leave This Game? <Y/N>"))
      << session_->capture();
  session_->send_key("y");
  ASSERT_EQ(session_->wait_for_exit_status(), 0) << session_->capture();
  const std::string capture = session_->capture();
  EXPECT_NE(capture.find("Distribution Encouraged! (Upload this file, make copies for friends.)"),
            std::string::npos)
      << capture;
  EXPECT_NE(capture.find("Dept. K"), std::string::npos) << capture;
  EXPECT_EQ(session_->stty(), modes_before_);
}

// After a stop the shell's prompt comes at column 1 of the line below the program's cursor, not
// inside the game's text: below the level question on row 24, and below the leave-game question
// on row 25 (the terminal scrolled once for it). The shell prints the exit status there first.
TEST_F(KestrumTerminal, AfterAStopThePromptComesBelowTheCursor) {
  struct Case {
    const char* name;
    bool leave_question;  // stopped at the F10 question on row 25, else at the level question
    bool ctrl_c;          // Ctrl+C, else SIGTERM
    const char* status_line;
  };
  for (const Case& c : {Case{"SIGTERM at the level question", false, false, "[exit 143]"},
                        Case{"Ctrl+C at the level question", false, true, "[exit 130]"},
                        Case{"SIGTERM at the leave question", true, false, "[exit 143]"}}) {
    SCOPED_TRACE(c.name);
    session_->clear();
    session_->start_program(KESTRUM_PATH);
    ASSERT_TRUE(session_->wait_for_text("What Is Your First Name Captain?")) << session_->capture();
    session_->send_text("nemo");
    session_->send_key("Enter");
    ASSERT_TRUE(session_->wait_for_text("Would You Like Instructions? <Y/N>"));
    session_->send_key("n");
    const std::string level = "Choose a level 1, 2, or 3 and strike corresponding key";
    const std::string leave = "Do You Wish To Leave This Game? <Y/N>";
    ASSERT_TRUE(session_->wait_for_text(level)) << session_->capture();
    if (c.leave_question) {
      session_->send_key("F10");
      ASSERT_TRUE(session_->wait_for_text(leave)) << session_->capture();
    }
    if (c.ctrl_c) {
      session_->send_key("C-c");
    } else {
      const int pid = session_->program_pid();
      ASSERT_GT(pid, 0);
      kill(pid, SIGTERM);
    }
    ASSERT_TRUE(session_->wait_for_text(c.status_line)) << session_->capture();
    const std::vector<std::string> rows = lines_of(session_->capture());
    const auto status = std::find(rows.begin(), rows.end(), c.status_line);
    ASSERT_NE(status, rows.end()) << session_->capture();
    ASSERT_NE(status, rows.begin());
    const std::string& above = *(status - 1);
    const std::string& question = c.leave_question ? leave : level;
    EXPECT_GE(above.size(), question.size());
    EXPECT_EQ(above.substr(above.size() - std::min(above.size(), question.size())), question)
        << session_->capture();
    EXPECT_EQ(session_->stty(), modes_before_);
  }
}

}  // namespace
