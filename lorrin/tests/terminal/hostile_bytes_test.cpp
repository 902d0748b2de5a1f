// A file full of hostile bytes, shown by the viewer through the terminal host in a
// pseudo-terminal: every byte the host writes is checked. The file's bytes reach the terminal
// only as glyphs; the only control sequences are the host's own (cursor motion, colours, modes,
// scrolling), never a title, the clipboard, a query or a character-set switch of the file's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "console/internal/terminal_host.h"
#include "console/pty_terminal.h"
#include "console/run.h"
#include "lorrin/lorrin.h"

namespace {

using namespace std::chrono_literals;

// Escape sequences an attacker puts into a text file. `foreign`: no byte-level check could take
// it for one of the host's own (the mode changes could be; for them the glyphs tell).
struct Attack {
  std::string_view bytes;
  bool foreign = true;
};
constexpr Attack attacks[] = {
    {"\x1b]0;title by the file\x07"},  // window title
    {"\x1b]52;c;cGFzdGVk\x07"},        // clipboard
    {"\x1b[6n"},                       // cursor position report
    {"\x1b[c"},                        // device attributes
    {"\x1b[21t"},                      // title report
    {"\x1bP+q544e\x1b\\"},             // terminfo query
    {"\x1b]8;;http://example.invalid/\x07link\x1b]8;;\x07"},
    {"\x9b"
     "6n"},                                  // the same report asked for with an 8-bit control
    {"\x1b[?1049l\x1b[2J\x1b[?25h", false},  // leave the screen, clear it, show the cursor
    {"\x1b"
     "c"},                 // reset the terminal
    {"\x1b(0lqqk\x1b(B"},  // line-drawing character set
};

std::string hostile_file() {
  std::string text;
  for (const Attack& attack : attacks) {
    text += attack.bytes;
    text += "\r\n";
  }
  // Every byte value, 16 to a line; 26 (the end of the file) comes last.
  for (int code = 0; code < 256; ++code) {
    if (code == 26) continue;
    text += static_cast<char>(code);
    if (code % 16 == 15) text += "\r\n";
  }
  text += '\x1a';
  return text;
}

// Where a sequence the host may write ends, or 0 when the text at `at` (an escape) is none of
// them. Control sequences: cursor motion, erasing, scrolling, inserting and deleting, colours,
// modes, the scroll region and the cursor style; no queries (n, c, t), nothing with a string.
std::size_t host_sequence_end(std::string_view out, std::size_t at) {
  if (at + 1 >= out.size()) return 0;
  const char kind = out[at + 1];
  if (kind == '(' || kind == ')') {  // the host's choice of the ASCII set
    return at + 2 < out.size() && out[at + 2] == 'B' ? at + 3 : 0;
  }
  if (kind == '7' || kind == '8' || kind == '=' || kind == '>' || kind == 'M') return at + 2;
  if (kind != '[') return 0;
  std::size_t i = at + 2;
  while (i < out.size() && out[i] >= 0x30 && out[i] <= 0x3F) ++i;
  while (i < out.size() && out[i] >= 0x20 && out[i] <= 0x2F) ++i;
  if (i >= out.size()) return 0;
  // The screen switch of xterm's terminal description saves and restores the title (22 and 23),
  // which reports nothing.
  const std::string_view sequence = out.substr(at, i + 1 - at);
  if (sequence == "\x1b[22;0;0t" || sequence == "\x1b[23;0;0t") return i + 1;
  constexpr std::string_view allowed_finals = "ABCDEFGHJKLMPSTXZ@dfhlmrq";
  return allowed_finals.find(out[i]) == std::string_view::npos ? 0 : i + 1;
}

// The first fault in the host's output, or an empty text.
std::string first_fault(std::string_view out) {
  for (std::size_t i = 0; i < out.size();) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte == 0x1B) {
      const std::size_t end = host_sequence_end(out, i);
      if (end == 0) return "a foreign escape sequence at byte " + std::to_string(i);
      i = end;
      continue;
    }
    if (byte < 0x20) {
      if (byte == '\r' || byte == '\n' || byte == '\b' || byte == '\t') {
        ++i;
        continue;
      }
      return "control byte " + std::to_string(byte) + " at byte " + std::to_string(i);
    }
    if (byte == 0x7F) return "DEL at byte " + std::to_string(i);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    // UTF-8: a whole sequence, and never one of the C1 controls U+0080 to U+009F.
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > out.size()) {
      return "a byte outside UTF-8 at byte " + std::to_string(i);
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(out[i + k]) & 0xC0) != 0x80) {
        return "broken UTF-8 at byte " + std::to_string(i);
      }
    }
    if (byte == 0xC2 && static_cast<unsigned char>(out[i + 1]) < 0xA0) {
      return "a C1 control at byte " + std::to_string(i);
    }
    i += length;
  }
  return {};
}

class HostileBytes : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    setenv("LC_ALL", "C.UTF-8", 1);  // the glyphs as UTF-8, whatever the locale of the run
    previous_ = std::filesystem::current_path();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lorrin-hostile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::current_path(root_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Types `keys` once the output has settled.
  void press(std::string_view keys) {
    (void)pty_.settled_output();
    pty_.type(keys);
  }

  console::testing::PtyTerminal pty_;
  std::filesystem::path previous_;
  std::filesystem::path root_;
};

TEST_F(HostileBytes, OnlyGlyphsOfTheFileReachTheTerminal) {
  std::ofstream(root_ / "hostile.txt", std::ios::binary) << hostile_file();
  std::string error;
  auto host = console::TerminalHost::open(pty_.slave(), pty_.slave(), error);
  ASSERT_NE(host, nullptr) << error;
  console::RunResult result;
  std::thread program(
      [&] { result = console::run_program(*host, {"lorrin"}, [] { lorrin::run(""); }); });
  ASSERT_TRUE(pty_.wait_for("64726Mem"));
  const std::size_t before_file = pty_.output().size();
  press("hostile.txt\r");
  press("\x1b[C");  // Right: the columns from 7 on
  press("\x1b[6~");
  press("\x1b[5~");
  press("\x1b");  // back to the prompt
  press("\x1b");  // and out
  program.join();
  EXPECT_EQ(result.outcome, console::RunOutcome::ended);

  const std::string out = pty_.settled_output();
  EXPECT_EQ(first_fault(out), "") << ::testing::PrintToString(out.substr(0, 200));
  const std::string shown = out.substr(before_file);
  // The escape bytes of the file are there as their glyph, and so are the other controls.
  EXPECT_NE(shown.find("\u2190]0;title by the file\u2022"), std::string::npos);
  EXPECT_NE(shown.find("\u2190[6n"), std::string::npos);
  EXPECT_NE(shown.find("\u00a2"
                       "6n"),
            std::string::npos);  // 0x9B
}

TEST(HostSequences, TheCheckFindsWhatAFileCouldSend) {
  EXPECT_EQ(first_fault("plain text \x1b[1;24r\x1b[24;1H\n\x1b[38;5;7m\xe2\x86\x90"), "");
  for (const Attack& attack : attacks) {
    if (!attack.foreign) continue;
    SCOPED_TRACE(testing::PrintToString(std::string(attack.bytes)));
    EXPECT_NE(first_fault(attack.bytes), "");
  }
}

}  // namespace
