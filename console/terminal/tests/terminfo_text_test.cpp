// The screen writer's parametrised controls: the bytes xterm takes for them, and for entries of
// every form (padding, characters instead of digits, the parameters in the other order) exactly
// what the terminfo library itself makes of the entry.
#include "terminfo_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>
#undef lines
#undef columns

namespace console {
namespace {

class TerminfoText : public ::testing::Test {
 protected:
  void TearDown() override { terminfo::forget_terminal(); }

  // Sets up `term`; false when this system has no entry for it.
  static bool set_up(const char* term) {
    terminfo::forget_terminal();
    const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::string reset;
    const bool known = terminfo::known_terminal(term, fd, reset);
    close(fd);
    return known;
  }
};

std::string* library_sink = nullptr;

int to_library_sink(int c) {
  *library_sink += static_cast<char>(c);
  return c;
}

// The capability with its parameters as the library formats it, padding resolved by tputs;
// empty when the entry lacks it.
std::string library_text(const char* name, int first, int second) {
  char* capability = tigetstr(name);
  if (capability == nullptr || reinterpret_cast<std::intptr_t>(capability) == -1) return {};
  std::string out;
  library_sink = &out;
  tputs(tiparm(capability, first, second), 1, to_library_sink);
  library_sink = nullptr;
  return out;
}

TEST_F(TerminfoText, XtermControls) {
  ASSERT_TRUE(set_up("xterm-256color"));
  const TerminalControls controls = terminfo::screen_controls(ColourMode::sixteen, true, true);
  EXPECT_EQ(controls.move(0, 0), "\x1b[1;1H");
  EXPECT_EQ(controls.move(24, 79), "\x1b[25;80H");
  EXPECT_EQ(controls.move(9, 10), "\x1b[10;11H");
  EXPECT_EQ(controls.right(5), "\x1b[5C");
  EXPECT_EQ(controls.left(12), "\x1b[12D");
  EXPECT_EQ(controls.up(1), "\x1b[1A");
  EXPECT_EQ(controls.down(100), "\x1b[100B");
  EXPECT_EQ(controls.to_column(0), "\x1b[1G");
  EXPECT_EQ(controls.to_row(9), "\x1b[10d");
  EXPECT_EQ(controls.delete_lines(3), "\x1b[3M");
  EXPECT_EQ(controls.insert_lines(2), "\x1b[2L");
}

TEST_F(TerminfoText, EveryEntrysControlsAsTheLibraryFormatsThem) {
  // vt100: padding on cup; wy50 and adm3a: the position as characters; hp2621: the column
  // first; cons25: hpa ending in a backquote.
  const std::vector<const char*> terms{"xterm-256color", "xterm",  "vt100",         "vt220",
                                       "linux",          "screen", "tmux-256color", "rxvt-unicode",
                                       "putty",          "ansi",   "cons25",        "sun",
                                       "wy50",           "adm3a",  "hp2621"};
  struct OneParameter {
    const char* name;
    std::function<std::string(int)> TerminalControls::*control;
  };
  const std::vector<OneParameter> one_parameter{
      {"cuf", &TerminalControls::right},     {"cub", &TerminalControls::left},
      {"cuu", &TerminalControls::up},        {"cud", &TerminalControls::down},
      {"hpa", &TerminalControls::to_column}, {"vpa", &TerminalControls::to_row},
  };
  const std::vector<int> values{0, 1, 9, 10, 23, 24, 79, 99, 131};
  int entries = 0;
  for (const char* term : terms) {
    SCOPED_TRACE(term);
    if (!set_up(term)) continue;
    ++entries;
    const TerminalControls controls = terminfo::screen_controls(ColourMode::sixteen, true, true);
    for (const int row : values) {
      for (const int column : values) {
        ASSERT_EQ(controls.move(row, column), library_text("cup", row, column))
            << row << ", " << column;
      }
    }
    for (const OneParameter& capability : one_parameter) {
      SCOPED_TRACE(capability.name);
      const auto& control = controls.*capability.control;
      ASSERT_EQ(static_cast<bool>(control), !library_text(capability.name, 1, 0).empty());
      if (!control) continue;
      for (const int n : values) EXPECT_EQ(control(n), library_text(capability.name, n, 0)) << n;
    }
    if (controls.delete_lines && tigetstr("dl") != nullptr) {
      EXPECT_EQ(controls.delete_lines(7), library_text("dl", 7, 0));
    }
  }
  // The tests' own entries (ncurses-term) are installed.
  EXPECT_EQ(entries, static_cast<int>(terms.size()));
}

}  // namespace
}  // namespace console
