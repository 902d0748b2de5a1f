// The real viewer in a real terminal (tmux) on a prepared directory: a pattern, a file picked
// from the list, paging, Esc, F5 into a subdirectory, Esc at the prompt; the screen is cleared
// at the end, the terminal modes are as before and the shell is where it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/tmux_session.h"
#include "console/tmux_test.h"

namespace {

using console::testing::lines_of;
using console::testing::TmuxSession;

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

// Full blocks in a capture (with escapes), counted by whether reverse video was on for them.
struct BlockCount {
  int plain = 0;
  int reverse = 0;
};
BlockCount blocks_by_video(const std::string& row) {
  BlockCount count;
  bool reverse = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row.compare(i, 2, "\x1b[") == 0) {
      const auto end = row.find_first_of("ABCDHJKm", i + 2);
      if (end == std::string::npos) break;
      if (row[end] == 'm') {
        std::string parameters = row.substr(i + 2, end - i - 2);
        for (std::size_t start = 0; start <= parameters.size();) {
          const auto stop = std::min(parameters.find(';', start), parameters.size());
          const std::string p = parameters.substr(start, stop - start);
          if (p.empty() || p == "0" || p == "27") reverse = false;
          if (p == "7") reverse = true;
          start = stop + 1;
        }
      }
      i = end;
    } else if (row.compare(i, 3, "\xE2\x96\x88") == 0) {  // U+2588 full block
      ++(reverse ? count.reverse : count.plain);
      i += 2;
    }
  }
  return count;
}

// Without colours the status bar's blocks (0x77 in the monochrome set) show as a monochrome
// adapter shows them, light on black: a solid light bar, its texts in reverse video.
TEST(ViewerMonochromeEndToEnd, StatusBarIsASolidLightBar) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession::Options options;
  options.environment.emplace_back("NO_COLOR=1");
  TmuxSession session(options);
  session.start_program(LORRIN_PATH);
  ASSERT_TRUE(session.wait_for_text("64726Mem")) << session.capture();
  const std::vector<std::string> rows = lines_of(session.capture_with_escapes());
  ASSERT_FALSE(rows.empty());
  const BlockCount blocks = blocks_by_video(rows[0]);
  EXPECT_EQ(blocks.reverse, 0) << rows[0];
  EXPECT_GE(blocks.plain, 40) << rows[0];
  EXPECT_NE(rows[0].find("\x1b[7mF1=Help"), std::string::npos) << rows[0];
  session.send_key("Escape");
  EXPECT_EQ(session.wait_for_exit_status(), 0) << session.capture();
}

// Ctrl+C is a key wherever the viewer reads one: from the lists, at the directory question and
// in the message waits it never ends the program, which goes on to the prompt and leaves by
// Esc alone.
struct CtrlCPlace {
  const char* name;
  // Typed at the prompt (after Ctrl+End empties it), or a function key when it starts with F.
  const char* typed;
  const char* shown;                     // once this shows, Ctrl+C is pressed
  std::vector<const char*> keys_before;  // keys between `shown` and Ctrl+C, waited for in turn
  const char* shown_after;               // the viewer then shows this, still running
};

// The name GoogleTest looks for.
void PrintTo(const CtrlCPlace& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.name;
}

class ViewerCtrlC : public ViewerEndToEnd, public ::testing::WithParamInterface<CtrlCPlace> {};

TEST_P(ViewerCtrlC, IsAKeyThatDoesNotEndTheViewer) {
  const CtrlCPlace& c = GetParam();
  session_->run("cd " + root_.string());
  session_->start_program(LORRIN_PATH);
  ASSERT_TRUE(wait_for("64726Mem")) << session_->capture();
  const std::string_view typed = c.typed;
  if (typed.starts_with("F")) {
    session_->send_key(typed);
  } else {
    session_->send_key("C-End");
    session_->send_text(typed);
    session_->send_key("Enter");
  }
  ASSERT_TRUE(wait_for(c.shown)) << session_->capture();
  for (const char* key : c.keys_before) session_->send_key(key);
  if (!c.keys_before.empty()) {
    ASSERT_TRUE(wait_for("Do you wish to change to this directory? Y")) << session_->capture();
  }
  session_->send_key("C-c");
  ASSERT_TRUE(wait_for(c.shown_after)) << session_->capture();
  EXPECT_EQ(session_->wait_for_exit_status(std::chrono::milliseconds(300)), std::nullopt)
      << session_->capture();
  // Back at the prompt, the list and the messages gone (the question box asks again and takes
  // Esc first).
  if (!c.keys_before.empty()) session_->send_key("Escape");
  ASSERT_TRUE(session_->wait_for_screen([](const std::string& screen) {
    for (const char* gone : {"Do you wish", "Insert disk", "NOT FOUND", "plan.txt", "[-A-]"}) {
      if (screen.find(gone) != std::string::npos) return false;
    }
    return true;
  })) << session_->capture();
  session_->send_key("Escape");
  ASSERT_EQ(session_->wait_for_exit_status(), 0) << session_->capture();
  EXPECT_EQ(session_->stty(), modes_before_);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ViewerCtrlC,
    ::testing::Values(
        // The list ends as for any other key with a character code.
        CtrlCPlace{"file_list", "*.txt", " 2 Files", {}, "File Name:"},
        CtrlCPlace{"directory_list", "F5", " 4 Dirs", {}, "File Name:"},
        // Asked again: the box stays.
        CtrlCPlace{"question",
                   "F5",
                   " 4 Dirs",
                   {"Down", "Down", "Down", "Enter"},
                   "Do you wish to change to this directory? Y"},
        // Drive A holds no diskette: the key the message waits for.
        CtrlCPlace{
            "drive_not_ready", "a:x", "Insert disk, press any key when ready...", {}, "File Name:"},
        // During the two seconds of the message; the prompt then takes the key (a beep).
        CtrlCPlace{"message_pause", "nosuch.txt", "FILE NOT FOUND", {}, "nosuch.txt"}),
    [](const ::testing::TestParamInfo<CtrlCPlace>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
