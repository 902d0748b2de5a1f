// The viewer under random keys, with names and patterns typed among them, in a prepared tree that
// is its drive C:, so that F5 and ".." wander nowhere else and the run is the same on every
// machine.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/keyboard.h"
#include "console/random_keys.h"
#include "lorrin/lorrin.h"
#include "lorrin/services/system_services.h"

namespace lorrin {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string lines(int count, std::string_view prefix, std::string_view line_end) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += std::string(prefix) + std::to_string(i);
    text += line_end;
  }
  return text;
}

// Every byte value, escape sequences a terminal must never be sent, tabs and line ends mixed.
std::string hostile_bytes() {
  std::string text;
  for (int round = 0; round < 3; ++round) {
    for (int b = 0; b < 256; ++b) text.push_back(static_cast<char>(b));
    text +=
        "\r\n\x1b]0;title\x07\x1b]52;c;QUJD\x1b\\\x1bP$q m\x1b\\\x1b[6n\x9b"
        "6n\xc2\x9b\t\tend\n\r\n";
  }
  return text;
}

class ViewerRandomKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "lorrin-random-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    tree_ = pattern;
    write_file(tree_ / "lf.txt", lines(300, "a Linux line ", "\n"));
    write_file(tree_ / "crlf.txt",
               lines(60, "a PC line\twith a tab ", "\r\n") + "\x1a after the end");
    write_file(tree_ / "empty.txt", "");
    write_file(tree_ / "long.txt",
               std::string(2000, 'L') + "\r\n" + std::string(170, '\t') + "x\r\n");
    write_file(tree_ / "hostile.txt", hostile_bytes());
    write_file(tree_ / "many.txt", lines(6000, "", "\n"));         // more than the store holds
    write_file(tree_ / "big.txt", std::string(90'001, 'b'));       // too large to load
    write_file(tree_ / "caf\xc3\xa9 \x1b[31m.txt", "odd name\n");  // shown in code page 437
    write_file(tree_ / "c:name.txt", "a name like a drive\n");
    fs::create_directories(tree_ / "Sub" / "Deeper");
    fs::create_directories(tree_ / "Empty Dir");
    fs::create_directories(tree_ / ".hidden");
    write_file(tree_ / "Sub" / "inner.txt", "inner\r\n");
    write_file(tree_ / "Sub" / "Deeper" / "deep.txt", lines(30, "deep ", "\n"));
    ASSERT_EQ(mkfifo((tree_ / "pipe.txt").c_str(), 0600), 0);
    // Ways out of the tree, which the viewer must never take.
    fs::create_symlink("/etc/passwd", tree_ / "escape.txt");
    fs::create_directory_symlink("/", tree_ / "outside");
    fs::create_directory_symlink("..", tree_ / "Sub" / "up");
    fs::current_path(tree_ / "Sub");
    ASSERT_TRUE(set_drive_root(tree_.string()));
  }

  void TearDown() override {
    EXPECT_TRUE(set_drive_root("/"));
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(tree_, ignored);
  }

  fs::path previous_;
  fs::path tree_;
};

TEST_F(ViewerRandomKeys, KeepsAnsweringUnderRandomKeysInsideItsTree) {
  // Home and Ctrl+End empty the prompt's field before a text is typed.
  const std::string clear =
      console::extended_key(console::scan::home) + console::extended_key(console::scan::ctrl_end);
  console::testing::RandomKeyOptions options;
  for (const char* text : {"*.txt\r",
                           "*.*\r",
                           "*\r",
                           "??*.t?t\r",
                           "lf.txt\r",
                           "CRLF.TXT\r",
                           "empty.txt\r",
                           "long.txt\r",
                           "hostile.txt\r",
                           "many.txt\r",
                           "big.txt\r",
                           "pipe.txt\r",
                           "escape.txt\r",
                           "sub\\*.*\r",
                           "\\sub\\deeper\\deep.txt\r",
                           "..\\*.*\r",
                           "..\\..\\..\\*.*\r",
                           "c:\\sub\\*.*\r",
                           "a:*.*\r",
                           "q:x\r",
                           "/etc/passwd\r",
                           "..\\..\\etc\\passwd\r",
                           "outside\\etc\\passwd\r",
                           "sub\\up\\up\\*.*\r",
                           "c:name.txt\r",
                           "missing.txt\r"}) {
    options.typed_texts.push_back(clear + text);
  }
  console::testing::expect_survives_random_keys(
      "lorrin", [] { lorrin::run(""); }, options);
  // However the keys went, the viewer stayed inside its drive.
  const std::string current = fs::current_path().string();
  EXPECT_EQ(current.rfind(tree_.string(), 0), 0U) << current;
}

}  // namespace
}  // namespace lorrin
