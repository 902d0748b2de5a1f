// The viewer on the headless host in a temporary directory tree of its own: the test builds
// files and directories, scripts keys, takes screens where the viewer waits, and runs it.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/headless.h"
#include "console/screen.h"
#include "console/screen_expect.h"

namespace lorrin::testing {

class ViewerTest : public ::testing::Test {
 protected:
  // A fresh directory, made the current one for the test (the viewer changes directories).
  void SetUp() override;
  void TearDown() override;

  // A file of `bytes` (parent directories made as needed), relative to the tree's root.
  void write_file(const std::string& path, std::string_view bytes) const;
  void make_directory(const std::string& path) const;

  // Keys for the script.
  // Empties the file prompt and types `text` and Enter into it.
  ViewerTest& answer_prompt(std::string_view text);
  ViewerTest& type(std::string_view text);
  ViewerTest& key(int scan_code);
  ViewerTest& keys(int scan_code, int times);
  // The screen when the viewer next waits for a key (kept for the rest of the test).
  const console::Screen& shot();

  // Runs the viewer with the script; returns how it ended (stopped when the script ran out).
  console::RunResult run(std::string_view command_tail = "");

  console::HeadlessHost host_;
  std::filesystem::path root_;

 private:
  std::filesystem::path previous_directory_;
  std::deque<console::Screen> shots_;
};

using console::testing::row_text;
// The screen with the path line (row 7 from column 5) showing "C:\TREE" in place of the
// temporary directory, for golden files.
[[nodiscard]] console::Screen with_tree_path(const console::Screen& screen);
// The attribute of one cell.
[[nodiscard]] int attribute_of(const console::Screen& screen, int row, int column);
// n lines "line 1", "line 2", ... each ending in `line_end`.
[[nodiscard]] std::string numbered_lines(int n, std::string_view line_end = "\r\n");

// Scan codes the viewer reads.
inline constexpr int esc = 1;
inline constexpr int ctrl_end = 117;

}  // namespace lorrin::testing
