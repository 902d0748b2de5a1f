// The real viewer in a real terminal (tmux) on a prepared directory: a pattern, a file picked
// from the list, paging, Esc, F5 into a subdirectory, Esc at the prompt; the screen is cleared
// at the end, the terminal modes are as before and the shell is where it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/tmux_session.h"
#include "console/tmux_test.h"

namespace {

using console::testing::lines_of;

class ViewerEndToEnd : public console::testing::TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (IsSkipped()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "lorrin-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::ofstream notes(root_ / "notes.txt", std::ios::binary);
    for (int i = 1; i <= 60; ++i) notes << "notes line " << i << "\r\n";
    std::ofstream plan(root_ / "plan.txt", std::ios::binary);
    plan << "the plan\n";
    std::filesystem::create_directory(root_ / "docs");
    std::ofstream(root_ / "docs" / "inside.txt") << "inside\n";
  }
  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }

  bool wait_for(std::string_view text) { return session_->wait_for_text(text); }

  std::filesystem::path root_;
};

TEST_F(ViewerEndToEnd, PatternPickPageBrowseAndLeave) {
  session_->run("cd " + root_.string());
  session_->start_program(LORRIN_PATH);
  ASSERT_TRUE(wait_for("64726Mem")) << session_->capture();
  EXPECT_NE(session_->capture().find("File Name:"), std::string::npos);

  // Ctrl+End empties the field from the cursor on; then the pattern.
  session_->send_key("C-End");
  session_->send_text("*.txt");
  session_->send_key("Enter");
  ASSERT_TRUE(wait_for(" 2 Files")) << session_->capture();
  EXPECT_NE(session_->capture().find("notes.txt"), std::string::npos);
  EXPECT_NE(session_->capture().find("plan.txt"), std::string::npos);

  session_->send_key("Enter");  // the first entry, notes.txt
  ASSERT_TRUE(wait_for("notes line 23")) << session_->capture();
  std::vector<std::string> page = lines_of(session_->capture());
  ASSERT_GE(page.size(), 2U);
  EXPECT_EQ(page[0], "");  // index 0 of the store is never written
  EXPECT_EQ(page[1], "notes line 1");

  session_->send_key("PageDown");
  ASSERT_TRUE(wait_for("notes line 47")) << session_->capture();
  page = lines_of(session_->capture());
  EXPECT_EQ(page[0], "notes line 24");

  session_->send_key("Escape");
  ASSERT_TRUE(wait_for("64726Mem")) << session_->capture();

  session_->send_key("F5");
  ASSERT_TRUE(wait_for(" 4 Dirs")) << session_->capture();
  // "..", [-A-], [-B-], DOCS: the subdirectory is the fourth entry.
  session_->send_keys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(wait_for("Do you wish to change to this directory? Y")) << session_->capture();
  session_->send_key("Enter");
  ASSERT_TRUE(wait_for("\\DOCS")) << session_->capture();

  session_->send_key("Escape");
  ASSERT_EQ(session_->wait_for_exit_status(), 0) << session_->capture();
  // The screen was cleared: only the shell's exit line and prompt are left.
  const std::vector<std::string> after = lines_of(session_->capture());
  for (const std::string& line : after) {
    EXPECT_EQ(line.find("ilename="), std::string::npos) << line;
  }
  EXPECT_EQ(session_->stty(), modes_before_);
  // The program's directory changed, not the shell's.
  session_->run("echo wd=$(pwd)");
  EXPECT_TRUE(wait_for("wd=" + root_.string())) << session_->capture();
}

}  // namespace
