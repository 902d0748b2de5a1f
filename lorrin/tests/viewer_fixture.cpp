/*
 * Gives each test a temporary directory as its current one, queues scripted input on a headless
 * host, and hands that host to the viewer. The script methods only add steps to host_, so files
 * and keys must be in place before run() plays them. Screens asked for with shot() are kept in
 * shots_, to be read after run() returns. The free functions prepare screens and text for
 * comparison.
 */
#include "viewer_fixture.h"

#include <cstdlib>
#include <fstream>

#include "console/keyboard.h"
#include "lorrin/lorrin.h"
#include "lorrin/services/system_services.h"

namespace lorrin::testing {

void ViewerTest::SetUp() {
  previous_directory_ = std::filesystem::current_path();
  // mkdtemp writes the unique name over the X's in place, so it needs a writable buffer, and root_
  // is taken from it afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "lorrin-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  std::filesystem::current_path(root_);
  // Longer than every pause of the viewer, which counts as idle once the script has run out.
  host_.set_idle_limit(std::chrono::seconds(10));
}

void ViewerTest::TearDown() {
  // A test may have put drive C: on its tree.
  EXPECT_TRUE(set_drive_root("/"));
  // Leaves the tree before it is deleted, since it was the current directory.
  std::filesystem::current_path(previous_directory_);
  std::error_code ignored;
  // Unreadable test files and directories get their permissions back so they can go.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           root_, std::filesystem::directory_options::skip_permission_denied, ignored)) {
    // The iterator enters a directory only when it advances, so a locked one is opened here before
    // its contents are due.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(root_, ignored);
}

void ViewerTest::write_file(const std::string& path, std::string_view bytes) const {
  const std::filesystem::path full = root_ / path;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ViewerTest::make_directory(const std::string& path) const {
  std::filesystem::create_directories(root_ / path);
}

ViewerTest& ViewerTest::answer_prompt(std::string_view text) {
  key(ctrl_end);
  type(text);
  return type("\r");
}

ViewerTest& ViewerTest::type(std::string_view text) {
  host_.type(text);
  return *this;
}

ViewerTest& ViewerTest::key(int scan_code) {
  host_.extended(scan_code);
  return *this;
}

ViewerTest& ViewerTest::keys(int scan_code, int times) {
  for (int i = 0; i < times; ++i) key(scan_code);
  return *this;
}

// A deque keeps earlier references valid as it grows at the end, so a test can hold several shots.
const console::Screen& ViewerTest::shot() {
  shots_.emplace_back();
  host_.snapshot(shots_.back());
  return shots_.back();
}

console::RunResult ViewerTest::run(std::string_view command_tail) {
  const std::string tail(command_tail);
  return console::run_headless(
      host_, [&tail] { lorrin::run(tail); }, "lorrin");
}

console::Screen with_tree_path(const console::Screen& screen) {
  console::Screen masked = screen;
  std::string text = "C:\\TREE";
  // Seven characters of path and 64 blanks cover columns 5 to 75; attributes stay as they were.
  text.resize(71, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    masked.at(7, 5 + static_cast<int>(i)).code = static_cast<std::uint8_t>(text[i]);
  }
  return masked;
}

int attribute_of(const console::Screen& screen, int row, int column) {
  return screen.at(row, column).attribute;
}

std::string numbered_lines(int n, std::string_view line_end) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    text += "line " + std::to_string(i);
    text += line_end;
  }
  return text;
}

}  // namespace lorrin::testing
