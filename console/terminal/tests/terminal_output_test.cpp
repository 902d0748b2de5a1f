// The allow-list of terminal output, on byte strings written out by hand.
#include "console/terminal_output.h"

#include <gtest/gtest.h>

#include <string>

namespace console::testing {
namespace {

TEST(TerminalOutput, TheHostsOwnSequencesAreAllowed) {
  for (const std::string bytes : {
           "\x1b[?1049h\x1b[22;0;0t\x1b[1;25r\x1b[4l\x1b[?7h\x1b[?25l\x1b[?12l",     // set-up
           "\x1b[m\x1b(B\x1b[39;49m\x1b[40m\x1b[97m\x1b[38;5;208m\x1b[48;2;1;2;3m",  // colours
           "\x1b[5;10H\x1b[H\x1b[K\x1b[2K\x1b[J\x1b[7X\x1b[12d\x1b[33G\x1b[A\x1b[3P\x1b[2b",
           "\x1b[?25h\x1b[?1049l\x1b[23;0;0t\x1b>\x1b[?1l",  // the reset at the end
           "text \xe2\x96\x88\xe2\x95\x90 \xc3\xa9\r\n\b",   // UTF-8 glyphs and CR LF BS
           // Split so that the digits after ESC are not read as more of the hex escape.
           // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
           "\x1b[2 q\x1b"
           "7\x1b"
           "8\x1bM",
           "\x1b#6\x1b#5",  // double-width line, single-width line
           // direct colour as the terminfo entries give it: with the empty colour space, without
           // it, and among other attributes
           "\x1b[38:2::170:85:0m\x1b[48:2::0:1:0m\x1b[38:2:1:2:3m\x1b[0;38:2::1:2:3;48;2;4;5;6m",
       }) {
    SCOPED_TRACE(escaped(bytes));
    const OutputCheck check = check_terminal_output(bytes);
    EXPECT_EQ(check.refused, std::nullopt) << escaped(check.refused.value_or(""));
  }
}

TEST(TerminalOutput, StringsQueriesAndStrayControlsAreRefused) {
  struct Case {
    std::string bytes;
    std::size_t at;
  };
  for (const Case& c : {
           Case{"ab\x1b]0;title\x07", 2},    // OSC: the window title
           Case{"\x1b]52;c;QUJD\x1b\\", 0},  // OSC 52: the clipboard
           Case{"\x1bP$q m\x1b\\", 0},       // DCS
           Case{"\x1b_hidden\x1b\\", 0},     // APC
           Case{"\x1b^private\x1b\\", 0},    // PM
           Case{"\x1bXstring\x1b\\", 0},     // SOS
           Case{"\x1b[6n", 0},               // cursor position report
           Case{"\x1b[5n", 0},               // status report
           Case{"\x1b[c", 0},                // device attributes
           Case{"\x1b[>c", 0},               // secondary device attributes
           Case{"\x1b[?2004$p", 0},          // mode request
           Case{"\x1b[14t", 0},              // window size report
           Case{"\x1b[?1000h", 0},           // mouse reporting is no mode of the host
           Case{"\x1b[12;31m", 0},           // an SGR outside the list
           Case{"\x1b[38:5:208m", 0},        // sub-parameters other than direct colour's
           Case{"\x1b[4:3m", 0},             // a curly underline
           Case{"\x1b[38:2::256:0:0m", 0},   // a colour out of range
           Case{"\x1b[38:2::1:2m", 0},       // a colour short of a part
           Case{"\x1b[38:2::1:2:3:4m", 0},   // a colour with a part too many
           Case{"\x1b[38:2::1::3m", 0},      // an empty part
           Case{"\x1b[1:2H", 0},             // sub-parameters outside an SGR
           Case{"x\x07", 1},                 // bell
           Case{"\x1b"
                "c",
                0},  // full reset
           Case{"\xc2\x9b"
                "6n",
                0},  // C1 CSI written as UTF-8
           Case{"\x9b"
                "6n",
                0},                // C1 CSI as a raw byte
           Case{"ok\xe2\x96", 2},  // a character cut short
           Case{"\xc0\x80", 0},    // overlong UTF-8
           Case{"\x1b[1;2", 0},    // a sequence cut short at the end
           Case{"\x0e", 0},        // shift out
           Case{"ab\x1b#8", 2},    // the screen alignment test fills the screen with E
           Case{"\x1b#3", 0},      // double-height lines are no line the host sends
           Case{"\x1b#4", 0},
           Case{"\x1b#", 0},
           Case{"\t", 0},  // the host places every character itself
       }) {
    SCOPED_TRACE(escaped(c.bytes));
    const OutputCheck check = check_terminal_output(c.bytes);
    ASSERT_NE(check.refused, std::nullopt);
    EXPECT_EQ(check.refused_at, c.at);
  }
}

TEST(TerminalOutput, CountsTheKindsOfSequence) {
  const OutputCheck check = check_terminal_output("\x1b[1;1Hab\x1b[2;1Hc\x1b[0m\x1b[?25l");
  EXPECT_EQ(check.counts.at("CSI H"), 2u);
  EXPECT_EQ(check.counts.at("CSI m"), 1u);
  EXPECT_EQ(check.counts.at("CSI ?l"), 1u);
  EXPECT_EQ(check.text_characters, 3u);
}

}  // namespace
}  // namespace console::testing
