// The terminal host against a pseudo-terminal of the test's own: what it writes, what it reads,
// and the terminal modes it leaves.
#include "console/internal/terminal_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/keyboard.h"
#include "console/pty_terminal.h"
#include "console/terminal.h"
#include "console/vt_model.h"

// ThreadSanitizer's build (g++ says so with a macro, clang through __has_feature).
#if defined(__SANITIZE_THREAD__)
#define PCC_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PCC_THREAD_SANITIZER 1
#endif
#endif
#ifndef PCC_THREAD_SANITIZER
#define PCC_THREAD_SANITIZER 0
#endif

namespace console {
namespace {

// The host's output with each direct colour of an SGR in the form 38;2;R;G;B (48 for the
// background), whichever of the forms the terminfo entry gives (38:2::R:G:B, 38:2:R:G:B).
std::string direct_colours_with_semicolons(const std::string& out) {
  std::string result;
  std::size_t i = 0;
  while (i < out.size()) {
    const std::size_t sgr = out.find("\x1b[", i);
    if (sgr == std::string::npos) break;
    std::size_t end = sgr + 2;
    while (end < out.size() &&
           ((out[end] >= '0' && out[end] <= '9') || out[end] == ';' || out[end] == ':')) {
      ++end;
    }
    result += out.substr(i, sgr + 2 - i);
    std::string parameters = out.substr(sgr + 2, end - sgr - 2);
    if (end < out.size() && out[end] == 'm') {
      for (const char* form : {"38:2::", "48:2::", "38:2:", "48:2:"}) {
        for (std::size_t at = parameters.find(form); at != std::string::npos;
             at = parameters.find(form)) {
          parameters.replace(at, std::string_view(form).size(), form[0] == '3' ? "38;2;" : "48;2;");
        }
      }
      for (char& c : parameters) {
        if (c == ':') c = ';';
      }
    }
    result += parameters;
    i = end;
  }
  return result + out.substr(std::min(i, out.size()));
}

// The foreground and background each letter of the output was first written in, as the SGR
// parameters that set them ("38;2;0;0;170", "47"; "" for the terminal's own), whether a
// sequence sets both or one: the state a terminal keeps, followed through every SGR.
struct LetterColours {
  std::string foreground;
  std::string background;
  bool bold = false;
};
std::map<char, LetterColours> letter_colours(const std::string& raw) {
  const std::string out = direct_colours_with_semicolons(raw);
  std::map<char, LetterColours> letters;
  LetterColours now;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
      if (end < out.size() && out[end] == 'm') {
        std::vector<std::string> p;
        std::string field;
        for (std::size_t k = i + 2; k <= end; ++k) {
          if (k == end || out[k] == ';') {
            p.push_back(field);
            field.clear();
          } else {
            field += out[k];
          }
        }
        for (std::size_t k = 0; k < p.size(); ++k) {
          const std::string& f = p[k];
          const auto extended = [&](std::string& target) {
            const std::size_t n = k + 1 < p.size() && p[k + 1] == "2" ? 5 : 3;
            target.clear();
            for (std::size_t m = k; m < k + n && m < p.size(); ++m) {
              target += (m == k ? "" : ";") + p[m];
            }
            k += n - 1;
          };
          if (f.empty() || f == "0") {
            now = LetterColours{};
          } else if (f == "38") {
            extended(now.foreground);
          } else if (f == "48") {
            extended(now.background);
          } else if (f == "1" || f == "22") {
            now.bold = f == "1";
          } else if (f == "39") {
            now.foreground.clear();
          } else if (f == "49") {
            now.background.clear();
          } else if ((f.size() == 2 && (f[0] == '3' || f[0] == '9')) ||
                     (f.size() == 2 && f[0] == '4') || (f.size() == 3 && f.starts_with("10"))) {
            (f[0] == '4' || f[0] == '1' ? now.background : now.foreground) = f;
          }
        }
      }
      i = end;
      continue;
    }
    if (out[i] == '\x1b') {
      // Another escape sequence (ESC ( B, ESC # 6, ESC 7): none of its bytes is a letter shown.
      i += i + 1 < out.size() && (out[i + 1] == '(' || out[i + 1] == ')' || out[i + 1] == '#') ? 2
                                                                                               : 1;
      continue;
    }
    const char c = out[i];
    if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && !letters.contains(c)) {
      letters[c] = now;
    }
  }
  return letters;
}

using namespace std::chrono_literals;

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

termios modes_of(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return t;
}

Screen greeting_screen() {
  Screen screen;
  const std::string text = "Hello";
  for (std::size_t i = 0; i < text.size(); ++i) {
    screen.at(1, static_cast<int>(i) + 1) = Cell{static_cast<std::uint8_t>(text[i]), 0x1E};
  }
  screen.at(3, 1) = Cell{201, 7};
  screen.at(3, 2) = Cell{205, 7};
  return screen;
}

class TerminalHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("PCC_COLORS");
    unsetenv("COLORTERM");
    setenv("PCC_DOUBLE_WIDTH", "0", 1);  // whatever terminal the tests run in
  }

  std::unique_ptr<TerminalHost> open_host() {
    std::string error;
    auto host = TerminalHost::open(pty_.slave(), pty_.slave(), error);
    EXPECT_NE(host, nullptr) << error;
    return host;
  }

  // The keys typed, once `count` have come (or the terminal's patience has run out).
  static std::vector<HostKey> keys_typed(TerminalHost& host, std::size_t count = 1) {
    std::vector<HostKey> keys;
    const Duration start = host.now();
    while (keys.size() < count && host.now() - start < testing::PtyTerminal::patience) {
      host.wait_until(host.now() + 100ms);
      host.collect_keys(keys, true);
    }
    return keys;
  }

  testing::PtyTerminal pty_;
};

TEST_F(TerminalHostTest, RefusesWhatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string error;
  EXPECT_EQ(TerminalHost::open(fds[0], fds[1], error), nullptr);
  EXPECT_NE(error.find("terminal"), std::string::npos) << error;
  close(fds[1]);
  char byte = 0;
  EXPECT_EQ(read(fds[0], &byte, 1), 0);  // nothing was written
  close(fds[0]);
}

TEST_F(TerminalHostTest, RefusesUnknownOrUnusableTerminalTypes) {
  // The reason goes to the user's terminal: a terminal type holding control bytes must not
  // bring them there.
  for (const char* term : {"no-such-terminal-type", "dumb", "",
                           "\x1b]0;x\x07\x1b[2J\x9b"
                           "1m"}) {
    SCOPED_TRACE(term);
    setenv("TERM", term, 1);
    std::string error;
    EXPECT_EQ(TerminalHost::open(pty_.slave(), pty_.slave(), error), nullptr);
    EXPECT_FALSE(error.empty());
    for (const char c : error) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "byte " << int{byte} << " in " << error;
    }
  }
  EXPECT_EQ(pty_.settled_output(), "");
}

TEST_F(TerminalHostTest, ShowsTheScreenAndRestoresTheModes) {
  const termios before = modes_of(pty_.slave());
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  const termios during = modes_of(pty_.slave());
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0U);
  EXPECT_EQ(during.c_iflag & (ICRNL | IXON), 0U);
  host->present(greeting_screen(), CursorView{});
  host->flush();
  ASSERT_TRUE(pty_.wait_for("Hello"));
  EXPECT_TRUE(pty_.wait_for("\xE2\x95\x94\xE2\x95\x90"));  // ╔═
  pty_.clear();
  host->shut_down(greeting_screen());
  EXPECT_TRUE(same_modes(modes_of(pty_.slave()), before));
  // Off the alternate screen, then the final screen printed in its colours.
  const std::string after = pty_.settled_output();
  const auto leave = after.find("\x1b[?1049l");
  const auto hello = after.rfind("Hello");
  ASSERT_NE(leave, std::string::npos) << after;
  ASSERT_NE(hello, std::string::npos) << after;
  EXPECT_LT(leave, hello);
  // Yellow on blue, as the 256-colour palette's nearest entries.
  auto letters = letter_colours(after.substr(leave));
  EXPECT_EQ(letters['H'].foreground, "38;5;227") << after;
  EXPECT_EQ(letters['H'].background, "48;5;19") << after;
  EXPECT_NE(after.find("\x1b[?25h"), std::string::npos) << after;  // cursor back
}

// A locale without UTF-8 gets ASCII alone: lines from the terminal's line-drawing set (xterm's
// acsc: ESC ( 0, then the VT100 letters), '?' for other glyphs, on the screen and in the final
// screen left behind. (en_US.ISO-8859-1 need not be installed: the C locale stands in.)
TEST_F(TerminalHostTest, WithoutUtf8OnlyAsciiIsSent) {
  for (const char* locale : {"C", "POSIX", "en_US.ISO-8859-1"}) {
    SCOPED_TRACE(locale);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("LANG", locale, 1);
    Screen screen = greeting_screen();
    screen.at(3, 3) = Cell{187, 7};  // ╗
    screen.at(4, 1) = Cell{219, 7};  // █
    screen.at(4, 2) = Cell{130, 7};  // é
    auto host = open_host();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->glyph_set(), GlyphSet::ascii);
    host->present(screen, CursorView{});
    host->flush();
    ASSERT_TRUE(pty_.wait_for("Hello"));
    host->shut_down(screen);
    const std::string output = pty_.settled_output();
    pty_.clear();
    for (const char c : output) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << output;
    // On the screen: the line-drawing set chosen (colours may come between), then the letters.
    const auto lines = output.find("lqk");
    ASSERT_NE(lines, std::string::npos) << ::testing::PrintToString(output);
    const auto chosen = output.rfind("\x1b(0", lines);
    ASSERT_NE(chosen, std::string::npos);
    EXPECT_EQ(output.substr(chosen, lines - chosen).find("\x1b(B"), std::string::npos);
    const auto leave = output.find("\x1b[?1049l");
    ASSERT_NE(leave, std::string::npos);
    // The final screen draws the same lines, and the block and the letter in ASCII.
    EXPECT_NE(output.find("\x1b(0l\x1b(B\x1b(0q\x1b(B\x1b(0k\x1b(B", leave), std::string::npos)
        << output.substr(leave);
    EXPECT_NE(output.find("#?", leave), std::string::npos) << output.substr(leave);
  }
  setenv("LANG", "C.UTF-8", 1);
}

TEST_F(TerminalHostTest, AUtf8LocaleThatIsNotInstalledStillMeansUtf8) {
  unsetenv("LC_ALL");
  setenv("LC_CTYPE", "xx_NOWHERE.UTF-8", 1);
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->glyph_set(), GlyphSet::utf8);
  host->present(greeting_screen(), CursorView{});
  host->flush();
  EXPECT_TRUE(pty_.wait_for("\xE2\x95\x94\xE2\x95\x90"));  // ╔═
  host->shut_down(greeting_screen());
  unsetenv("LC_CTYPE");
}

// On a terminal taller than the screen, the final screen comes down to its last row with
// something on it, and at least down to the cursor's row, so that the shell's prompt comes right
// below.
TEST_F(TerminalHostTest, FinalScreenKeepsRowsDownToTheCursor) {
  pty_.resize(80, 30);
  // The prompt comes on the cursor's row when the cursor stands in column 1, below it otherwise,
  // and never over the last row with something on it.
  struct Case {
    int text_row;
    int cursor_row;
    int cursor_column;
    int rows_printed;
  };
  for (const Case& c : {Case{3, 10, 1, 9}, Case{3, 10, 5, 10}, Case{20, 2, 1, 20},
                        Case{25, 25, 1, 25}, Case{1, 1, 1, 1}, Case{23, 24, 1, 23}}) {
    SCOPED_TRACE(c.text_row);
    auto host = open_host();
    ASSERT_NE(host, nullptr);
    Screen screen;
    screen.at(c.text_row, 5) = Cell{'T', 7};
    screen.at(c.text_row, 80) = Cell{'E', 7};
    host->present(screen, CursorView{c.cursor_row, c.cursor_column, false});
    host->flush();
    pty_.clear();
    host->shut_down(screen);
    const std::string out = pty_.settled_output();
    const auto leave = out.find("\x1b[?1049l");
    ASSERT_NE(leave, std::string::npos);
    const std::string printed = out.substr(leave);
    std::size_t lines = 0;
    for (auto at = printed.find("\r\n"); at != std::string::npos;
         at = printed.find("\r\n", at + 1)) {
      ++lines;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(c.rows_printed)) << printed;
    // Blank rows cost only their line end (a return and a line feed, made \r\r\n by the
    // terminal's output processing); the text row its 80 columns and a few attributes.
    EXPECT_LT(printed.size(), static_cast<std::size_t>(3 * c.rows_printed + 80 + 80)) << printed;
    EXPECT_NE(printed.find("    T"), std::string::npos) << printed;
  }
}

// What is written after the move to `row`, column 1, up to the next move, without the escape
// sequences (colours and moves).
std::string text_of_row(const std::string& printed, int row) {
  const std::string move = "\x1b[" + std::to_string(row) + ";1H";
  const auto start = printed.find(move);
  if (start == std::string::npos) return "(no move to row " + std::to_string(row) + ")";
  std::string text;
  for (std::size_t i = start + move.size(); i < printed.size(); ++i) {
    if (printed[i] != '\x1b') {
      text += printed[i];
      continue;
    }
    if (i + 1 < printed.size() && printed[i + 1] == '(') {
      i += 2;
      continue;
    }
    const auto end = printed.find_first_of("ABCDHJKm", i + 1);
    if (end == std::string::npos) break;
    if (printed[end] == 'H') break;
    i = end;
  }
  return text;
}

// On a terminal of exactly 25 rows the final screen is drawn in place, each row at its own row,
// whatever the shell had printed before, and the cursor is left where the program's was.
TEST_F(TerminalHostTest, FinalScreenOnTwentyFiveRowsStandsInPlace) {
  struct Case {
    const char* name;
    int width;
    CursorView cursor;
    const char* cursor_move;
  };
  for (const Case& c : {Case{"cursor in column 1", 80, {24, 1, false}, "\x1b[24;1H"},
                        Case{"cursor after text", 80, {10, 5, false}, "\x1b[10;5H"},
                        Case{"cursor on row 25", 80, {25, 80, false}, "\x1b[25;80H"},
                        Case{"40 columns", 40, {2, 3, false}, "\x1b[2;5H"}}) {
    SCOPED_TRACE(c.name);
    auto host = open_host();
    ASSERT_NE(host, nullptr);
    Screen screen;
    screen.reset(c.width, 7);
    screen.at(1, 1) = Cell{'F', 7};
    screen.at(3, 5) = Cell{'T', 7};
    screen.at(25, 2) = Cell{'L', 7};
    host->present(screen, c.cursor);
    host->flush();
    pty_.clear();
    host->shut_down(screen);
    EXPECT_EQ(host->left_mid_line(), c.cursor.column > 1);
    const std::string out = pty_.settled_output();
    const auto leave = out.find("\x1b[?1049l");
    ASSERT_NE(leave, std::string::npos) << out;
    const std::string printed = out.substr(leave);
    const auto clear = printed.find("\x1b[H\x1b[2J");
    ASSERT_NE(clear, std::string::npos) << printed;
    const bool wide = c.width == 80;
    EXPECT_EQ(text_of_row(printed, 1), wide ? "F" : "F ") << printed;
    EXPECT_EQ(text_of_row(printed, 2), "");
    EXPECT_EQ(text_of_row(printed, 3), wide ? "    T" : "        T ") << printed;
    EXPECT_EQ(text_of_row(printed, 25), wide ? " L" : "  L ") << printed;
    // Nothing that would scroll, and the cursor moved last.
    EXPECT_EQ(printed.find('\n'), std::string::npos) << printed;
    ASSERT_GE(printed.size(), std::string(c.cursor_move).size());
    EXPECT_EQ(printed.substr(printed.size() - std::string(c.cursor_move).size()), c.cursor_move)
        << printed;
  }
}

// After a stop or before an error report, the terminal's cursor goes to column 1 of the line
// below the program's cursor, emptied for what comes (on row 25, the screen scrolls once for it).
TEST_F(TerminalHostTest, AfterAnAbnormalEndThePromptGoesBelowTheCursor) {
  struct Case {
    const char* name;
    CursorView cursor;
    const char* ending;
  };
  for (const Case& c : {Case{"cursor after text", {10, 5, false}, "\x1b[11;1H\x1b[K"},
                        Case{"cursor in column 1", {24, 1, false}, "\x1b[25;1H\x1b[K"},
                        Case{"cursor on row 25", {25, 40, false}, "\x1b[25;1H\r\n\x1b[K"}}) {
    SCOPED_TRACE(c.name);
    auto host = open_host();
    ASSERT_NE(host, nullptr);
    Screen screen;
    screen.at(c.cursor.row, 5) = Cell{'T', 7};
    host->present(screen, c.cursor);
    host->flush();
    pty_.clear();
    host->ending_abnormally();
    host->shut_down(screen);
    EXPECT_FALSE(host->left_mid_line());
    const std::string out = pty_.settled_output();
    // The terminal's output processing makes the line feed a return and a line feed.
    std::string ending = c.ending;
    if (const auto at = ending.find("\r\n"); at != std::string::npos) ending.insert(at, "\r");
    ASSERT_GE(out.size(), ending.size()) << out;
    EXPECT_EQ(out.substr(out.size() - ending.size()), ending) << out;
  }
  // On a taller terminal the rows printed reach down to the cursor's row, also in column 1.
  pty_.resize(80, 30);
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  Screen screen;
  screen.at(3, 5) = Cell{'T', 7};
  host->present(screen, CursorView{10, 1, false});
  host->flush();
  pty_.clear();
  host->ending_abnormally();
  host->shut_down(screen);
  const std::string out = pty_.settled_output();
  const std::string printed = out.substr(std::min(out.size(), out.find("\x1b[?1049l")));
  std::size_t lines = 0;
  for (auto at = printed.find("\r\n"); at != std::string::npos; at = printed.find("\r\n", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 10U) << printed;
}

TEST_F(TerminalHostTest, SendsOnlyWhatChanged) {
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  Screen screen;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      screen.at(row, column) = Cell{static_cast<std::uint8_t>(row * 80 + column),
                                    static_cast<std::uint8_t>((row + column) % 128)};
    }
  }
  pty_.clear();
  host->present(screen, CursorView{});
  host->flush();
  const std::size_t full = pty_.settled_output().size();
  pty_.clear();
  host->present(screen, CursorView{});
  host->flush();
  EXPECT_EQ(pty_.settled_output().size(), 0U);  // nothing changed, nothing sent
  screen.at(12, 40).code = 'Q';
  host->present(screen, CursorView{});
  host->flush();
  const std::string one = pty_.settled_output();
  EXPECT_GT(full, 2000U);
  // A move, the colours (in their 256-colour form) and their return, the glyph.
  EXPECT_LT(one.size(), 72U) << one;
  EXPECT_NE(one.find('Q'), std::string::npos);
}

// Rows that moved keep their cells and colours: a scroll up, back down, and a jump of three.
TEST_F(TerminalHostTest, RowsThatMoveKeepTheirCellsAndColours) {
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  const auto page = [](int first) {
    Screen screen;
    for (int row = 1; row <= 24; ++row) {
      const std::string text = "line " + std::to_string(first + row - 1);
      const auto attribute = static_cast<std::uint8_t>((first + row) % 2 == 0 ? 0x07 : 0x1E);
      for (int column = 1; column <= 80; ++column) {
        const std::size_t at = static_cast<std::size_t>(column - 1);
        const char c = at < text.size() ? text[at] : ' ';
        screen.at(row, column) = Cell{static_cast<std::uint8_t>(c), attribute};
      }
    }
    const std::string status = "status";
    for (std::size_t at = 0; at < status.size(); ++at) {
      screen.at(25, static_cast<int>(at) + 1) = Cell{static_cast<std::uint8_t>(status[at]), 0x70};
    }
    return screen;
  };
  const auto expected_text = [](int first) {
    std::string text;
    for (int row = 1; row <= 24; ++row) text += "line " + std::to_string(first + row - 1) + "\n";
    return text;
  };
  testing::VtModel terminal(25, 80);
  const auto show = [&](int first) {
    pty_.clear();
    host->present(page(first), CursorView{});
    host->flush();
    const std::string bytes = pty_.settled_output();
    terminal.feed(bytes);
    return bytes.size();
  };
  (void)show(1);
  // On 256 colours: grey on black (0x07), the odd lines; yellow on blue (0x1E), the even ones.
  const CellStyle odd{.foreground = 248, .background = 16};
  const CellStyle even{.foreground = 227, .background = 19};
  for (const int first : {2, 1, 4}) {
    SCOPED_TRACE(first);
    const std::size_t bytes = show(first);
    EXPECT_EQ(terminal.text().substr(0, expected_text(first).size()), expected_text(first));
    for (int row = 0; row < 24; ++row) {
      EXPECT_EQ(terminal.at(row, 0).style, (first + row) % 2 == 1 ? odd : even) << row;
    }
    if (first != 4) {
      EXPECT_LT(bytes, 64U);  // one line moved, one drawn
    }
  }
  EXPECT_TRUE(terminal.unknown().empty());
}

TEST_F(TerminalHostTest, CoalescesFramesButShowsTheLatestBeforeWaiting) {
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  Screen screen;
  host->present(screen, CursorView{});
  host->flush();
  pty_.clear();
  for (int i = 0; i < 50; ++i) {
    screen.at(1, 1).code = static_cast<std::uint8_t>('a' + i % 26);
    host->present(screen, CursorView{});
  }
  screen.at(1, 1).code = 'Z';
  host->present(screen, CursorView{});
  host->wait_until(host->now() + 1ms);
  const std::string out = pty_.settled_output();
  EXPECT_NE(out.find('Z'), std::string::npos) << out;
  EXPECT_LT(out.size(), 50U * 10U);  // not one update per presented frame
}

TEST_F(TerminalHostTest, CursorShownOnlyWhenAsked) {
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  Screen screen;
  host->present(screen, CursorView{5, 10, true});
  host->flush();
  EXPECT_TRUE(pty_.wait_for("\x1b[?25h"));
  EXPECT_TRUE(pty_.wait_for("\x1b[5;10H")) << pty_.output();
  pty_.clear();
  host->present(screen, CursorView{5, 10, false});
  host->flush();
  EXPECT_TRUE(pty_.wait_for("\x1b[?25l")) << pty_.output();
}

TEST_F(TerminalHostTest, DecodesWhatIsTyped) {
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  pty_.type(
      "\x1b[1;5D"
      "a\x7f\r\xc3\xa9\x03");
  const std::vector<HostKey> keys = keys_typed(*host, 6);
  const std::vector<HostKey> expected{
      {HostKey::Kind::extended, 115},  {HostKey::Kind::character, 'a'},
      {HostKey::Kind::character, 8},   {HostKey::Kind::character, 13},
      {HostKey::Kind::character, 130}, {HostKey::Kind::interrupt, 3}};
  EXPECT_EQ(keys, expected);
}

// One wait for a far deadline ends when the lone Esc's short timeout runs out, with the key
// (long before the deadline, however slow the machine).
TEST_F(TerminalHostTest, EscapeAloneEndsTheWait) {
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  pty_.type("\x1b");
  const Duration deadline = host->now() + 30s;
  std::vector<HostKey> keys;
  while (keys.empty() && host->now() < deadline) {
    host->wait_until(deadline);
    host->collect_keys(keys, true);
  }
  EXPECT_EQ(keys, (std::vector<HostKey>{{HostKey::Kind::character, 27}}));
  EXPECT_LT(host->now(), deadline);
}

TEST_F(TerminalHostTest, WaitsUntilTheDeadline) {
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  const Duration deadline = host->now() + 30ms;
  host->wait_until(deadline);
  EXPECT_GE(host->now(), deadline);
}

TEST_F(TerminalHostTest, TerminationSignalStopsAtTheNextCall) {
  const termios before = modes_of(pty_.slave());
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    raise(signal_number);
    std::vector<HostKey> keys;
    try {
      host->collect_keys(keys, false);
      ADD_FAILURE() << "no stop";
    } catch (const HostStop& stop) {
      EXPECT_EQ(stop.exit_status, 128 + SIGTERM);  // the first signal counts
    }
  }
  host->shut_down(Screen{});
  EXPECT_TRUE(same_modes(modes_of(pty_.slave()), before));
}

// Between two looks at the terminal every 256 calls, the console may leave out the calls that
// would only count themselves; never while a key or a signal waits for the next call.
TEST_F(TerminalHostTest, TellsTheConsoleWhichCallsItCanDoWithout) {
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  std::vector<HostKey> keys;
  host->collect_keys(keys, false);
  EXPECT_EQ(host->calls_to_skip(), 254);
  EXPECT_EQ(host->calls_to_skip(), 0);  // those are counted already
  // The call after those looks at the terminal (once a look is due, 1 ms after the last).
  pty_.type("a");
  const Duration start = host->now();
  while (keys.empty() && host->now() - start < testing::PtyTerminal::patience) {
    std::this_thread::sleep_for(2ms);
    host->collect_keys(keys, false);
    if (keys.empty()) {
      EXPECT_EQ(host->calls_to_skip(), 255);
    }
  }
  EXPECT_EQ(keys, (std::vector<HostKey>{{HostKey::Kind::character, 'a'}}));
  EXPECT_EQ(host->calls_to_skip(), 255);
  // A key read while waiting goes out at the next call.
  std::this_thread::sleep_for(2ms);
  host->collect_keys(keys, false);  // a look: the count starts again
  pty_.type("b");
  host->wait_until(host->now() + 30s);  // ends once the key is read
  EXPECT_EQ(host->calls_to_skip(), 0);
  keys.clear();
  host->collect_keys(keys, false);
  EXPECT_EQ(keys, (std::vector<HostKey>{{HostKey::Kind::character, 'b'}}));
  // A signal stops the program at the next call.
  raise(SIGTERM);
  EXPECT_EQ(host->calls_to_skip(), 0);
  EXPECT_THROW(host->collect_keys(keys, false), HostStop);
  host->shut_down(Screen{});
}

TEST_F(TerminalHostTest, TooSmallShowsANoticeAndKeepsTheScreen) {
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  host->present(greeting_screen(), CursorView{});
  host->flush();
  ASSERT_TRUE(pty_.wait_for("Hello"));
  pty_.clear();
  pty_.resize(60, 20);
  raise(SIGWINCH);
  host->present(greeting_screen(), CursorView{});
  EXPECT_TRUE(pty_.wait_for("at least 80 x 25 (it is 60 x 20)")) << pty_.output();
  EXPECT_EQ(pty_.settled_output().find("Hello"), std::string::npos);
  // Too narrow for the whole sentence: the short form, with both sizes.
  pty_.clear();
  pty_.resize(30, 10);
  raise(SIGWINCH);
  host->present(greeting_screen(), CursorView{});
  EXPECT_TRUE(pty_.wait_for("Need 80 x 25, not 30 x 10")) << pty_.output();
  pty_.clear();
  pty_.resize(100, 30);
  raise(SIGWINCH);
  host->present(greeting_screen(), CursorView{});
  EXPECT_TRUE(pty_.wait_for("Hello")) << pty_.output();
}

// Keys typed while the notice hides the screen would act on a game the player cannot see.
TEST_F(TerminalHostTest, KeysTypedUnderTheNoticeAreDroppedButCtrlCEnds) {
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  host->present(greeting_screen(), CursorView{});
  host->flush();
  ASSERT_TRUE(pty_.wait_for("Hello"));
  pty_.resize(60, 20);
  raise(SIGWINCH);
  host->present(greeting_screen(), CursorView{});
  ASSERT_TRUE(pty_.wait_for("at least 80 x 25")) << pty_.output();
  pty_.type("yn\x03");
  EXPECT_EQ(keys_typed(*host), (std::vector<HostKey>{{HostKey::Kind::interrupt, 3}}));
  pty_.resize(80, 25);
  raise(SIGWINCH);
  host->present(greeting_screen(), CursorView{});
  ASSERT_TRUE(pty_.wait_for("Hello")) << pty_.output();
  pty_.type("y");
  EXPECT_EQ(keys_typed(*host), (std::vector<HostKey>{{HostKey::Kind::character, 'y'}}));
}

// Stopped from outside (SIGSTOP, which the program never sees), the shell puts its own modes
// back; continued with fg, the program must take its raw modes again and redraw, or typed keys
// would wait for Enter and be echoed over the screen.
TEST_F(TerminalHostTest, ContinuedAfterAnOutsideStopTakesItsModesBack) {
  const termios before = modes_of(pty_.slave());
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  host->present(greeting_screen(), CursorView{});
  host->flush();
  ASSERT_TRUE(pty_.wait_for("Hello"));
  tcsetattr(pty_.slave(), TCSANOW, &before);  // what the shell does when the job stops
  pty_.clear();
  raise(SIGCONT);
  std::vector<HostKey> keys;
  host->collect_keys(keys, true);
  const termios after = modes_of(pty_.slave());
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), 0U);
  EXPECT_EQ(after.c_iflag & (ICRNL | IXON), 0U);
  EXPECT_TRUE(pty_.wait_for("Hello")) << pty_.output();  // redrawn in full
  pty_.type("x");
  EXPECT_EQ(keys_typed(*host), (std::vector<HostKey>{{HostKey::Kind::character, 'x'}}));
  host->shut_down(greeting_screen());
  EXPECT_TRUE(same_modes(modes_of(pty_.slave()), before));
}

TEST_F(TerminalHostTest, HangUpStopsTheProgramAndWritesNothing) {
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  pty_.hang_up();
  std::vector<HostKey> keys;
  try {
    host->wait_until(host->now() + 2s);
    host->collect_keys(keys, true);
    ADD_FAILURE() << "no stop";
  } catch (const HostStop& stop) {
    EXPECT_EQ(stop.exit_status, 128 + SIGHUP);
  }
  host->shut_down(greeting_screen());
}

TEST_F(TerminalHostTest, DisplayKindFollowsColoursAndNoColor) {
  {
    auto host = open_host();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->display_adapter(), 7);
    EXPECT_EQ(host->colour_mode(), ColourMode::palette_256);
  }
  setenv("TERM", "xterm", 1);
  {
    auto host = open_host();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->display_adapter(), 7);
    EXPECT_EQ(host->colour_mode(), ColourMode::eight);
  }
  setenv("TERM", "vt100", 1);
  {
    auto host = open_host();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->display_adapter(), 1);
  }
  setenv("TERM", "xterm-256color", 1);
  setenv("NO_COLOR", "1", 1);
  {
    auto host = open_host();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->display_adapter(), 1);
    EXPECT_EQ(host->colour_mode(), ColourMode::monochrome);
  }
  unsetenv("NO_COLOR");
}

// The SGR each PC colour is sent with, as foreground (on black) and as background (under bright
// white), per terminal type, COLORTERM and PCC_COLORS. Each cell follows one of another colour,
// so each colour is set where it starts.
TEST_F(TerminalHostTest, EachPcColourIsSentAsTheModeSays) {
  struct Case {
    const char* term;
    const char* colorterm;
    const char* forced;  // PCC_COLORS
    std::array<const char*, 16> foreground;
    std::array<const char*, 8> background;
    const char* black_background;
    const char* white_foreground;
  };
  // The PC's own values.
  const Case direct{"xterm-256color",
                    "truecolor",
                    "",
                    {"38;2;0;0;0", "38;2;0;0;170", "38;2;0;170;0", "38;2;0;170;170", "38;2;170;0;0",
                     "38;2;170;0;170", "38;2;170;85;0", "38;2;170;170;170", "38;2;85;85;85",
                     "38;2;85;85;255", "38;2;85;255;85", "38;2;85;255;255", "38;2;255;85;85",
                     "38;2;255;85;255", "38;2;255;255;85", "38;2;255;255;255"},
                    {"48;2;0;0;0", "48;2;0;0;170", "48;2;0;170;0", "48;2;0;170;170", "48;2;170;0;0",
                     "48;2;170;0;170", "48;2;170;85;0", "48;2;170;170;170"},
                    "48;2;0;0;0",
                    "38;2;255;255;255"};
  // The 256-colour palette's nearest entries; 16 colours as ANSI numbers (PC 1 blue is 4).
  const Case palette{
      "xterm-256color",
      "",
      "",
      {"38;5;16", "38;5;19", "38;5;34", "38;5;37", "38;5;124", "38;5;127", "38;5;130", "38;5;248",
       "38;5;240", "38;5;63", "38;5;83", "38;5;87", "38;5;203", "38;5;207", "38;5;227", "38;5;231"},
      {"48;5;16", "48;5;19", "48;5;34", "48;5;37", "48;5;124", "48;5;127", "48;5;130", "48;5;248"},
      "48;5;16",
      "38;5;231"};
  const Case sixteen{"xterm-256color",
                     "truecolor",
                     "16",
                     {"30", "34", "32", "36", "31", "35", "33", "37", "90", "94", "92", "96", "91",
                      "95", "93", "97"},
                     {"40", "44", "42", "46", "41", "45", "43", "47"},
                     "40",
                     "97"};
  const auto with = [](Case c, const char* term, const char* colorterm, const char* forced) {
    c.term = term;
    c.colorterm = colorterm;
    c.forced = forced;
    return c;
  };
  for (const Case& c : {
           direct,
           with(direct, "xterm-256color", "24bit", ""),
           with(direct, "xterm-256color", "", "pc"),
           with(direct, "tmux-256color", "truecolor", ""),
           with(direct, "konsole-256color", "truecolor", ""),
           with(direct, "screen-256color", "truecolor", ""),
           with(direct, "xterm-direct", "", ""),  // the user's entry has RGB
           palette,
           with(palette, "xterm-256color", "", "256"),
           with(palette, "xterm-256color", "truecolor", "256"),
           with(palette, "xterm-direct", "", "256"),
           with(palette, "xterm-256color", "yes", ""),
           sixteen,
           with(sixteen, "xterm-direct", "", "16"),
       }) {
    SCOPED_TRACE(std::string(c.term) + " COLORTERM=" + c.colorterm + " PCC_COLORS=" + c.forced);
    setenv("TERM", c.term, 1);
    setenv("COLORTERM", c.colorterm, 1);
    setenv("PCC_COLORS", c.forced, 1);
    auto host = open_host();
    ASSERT_NE(host, nullptr);
    Screen screen;
    for (int pc = 0; pc < 16; ++pc) {
      screen.at(1, pc + 1) =
          Cell{static_cast<std::uint8_t>('A' + pc), static_cast<std::uint8_t>(pc)};
    }
    screen.at(3, 1) = Cell{'-', 0x1E};  // so that the first background is set where it starts
    for (int pc = 0; pc < 8; ++pc) {
      screen.at(3, pc + 2) =
          Cell{static_cast<std::uint8_t>('a' + pc), static_cast<std::uint8_t>(16 * pc + 15)};
    }
    pty_.clear();
    host->present(screen, CursorView{});
    host->flush();
    const std::string out = pty_.settled_output();
    const auto letters = letter_colours(out);
    for (int pc = 0; pc < 16; ++pc) {
      const auto found = letters.find(static_cast<char>('A' + pc));
      ASSERT_NE(found, letters.end()) << out;
      EXPECT_EQ(found->second.foreground, c.foreground[static_cast<std::size_t>(pc)])
          << "foreground " << pc << ": " << out;
      EXPECT_EQ(found->second.background, c.black_background) << "foreground " << pc;
    }
    for (int pc = 0; pc < 8; ++pc) {
      const auto found = letters.find(static_cast<char>('a' + pc));
      ASSERT_NE(found, letters.end()) << out;
      EXPECT_EQ(found->second.foreground, c.white_foreground) << "background " << pc;
      EXPECT_EQ(found->second.background, c.background[static_cast<std::size_t>(pc)])
          << "background " << pc << ": " << out;
    }
    host->shut_down(screen);
  }
  unsetenv("PCC_COLORS");
  unsetenv("COLORTERM");
}

// A 256-colour entry that says the terminal shows direct colour (Tc, as tmux users add it; RGB)
// is drawn in direct colour, the final screen too; one that says nothing is not. The entries
// are the test's own, compiled into a terminfo database that TERMINFO points to.
TEST_F(TerminalHostTest, TcOrRgbInTerminfoMeansDirectColour) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pcc-direct-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "entries.ti") << "pcctc-256color|says Tc,\n\tTc, use=xterm-256color,\n"
                                       "pccrgb-256color|says RGB,\n\tRGB, use=xterm-256color,\n"
                                       "pccplain-256color|says nothing,\n\tuse=xterm-256color,\n";
  const std::string compile = "tic -x -o '" + (dir / "db").string() + "' '" +
                              (dir / "entries.ti").string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(compile.c_str()), 0);
  setenv("TERMINFO", (dir / "db").c_str(), 1);
  struct Case {
    const char* term;
    const char* yellow;  // PC 14 on 1
    const char* on_blue;
  };
  for (const Case& c : {Case{"pcctc-256color", "38;2;255;255;85", "48;2;0;0;170"},
                        Case{"pccrgb-256color", "38;2;255;255;85", "48;2;0;0;170"},
                        Case{"pccplain-256color", "38;5;227", "48;5;19"}}) {
    SCOPED_TRACE(c.term);
    setenv("TERM", c.term, 1);
    auto host = open_host();
    ASSERT_NE(host, nullptr);
    Screen screen;
    screen.at(1, 1) = Cell{'Y', 0x1E};
    pty_.clear();
    host->present(screen, CursorView{});
    host->flush();
    const std::string out = pty_.settled_output();
    EXPECT_EQ(letter_colours(out)['Y'].foreground, c.yellow) << out;
    EXPECT_EQ(letter_colours(out)['Y'].background, c.on_blue) << out;
    pty_.clear();
    host->shut_down(screen);  // the final screen, left on the terminal, in the same colours
    const std::string final_screen = pty_.settled_output();
    EXPECT_EQ(letter_colours(final_screen)['Y'].foreground, c.yellow) << final_screen;
    EXPECT_EQ(letter_colours(final_screen)['Y'].background, c.on_blue) << final_screen;
  }
  unsetenv("TERMINFO");
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// The bowling game's 40-column title: with double-width lines every row is sent as one (ESC # 6)
// and the cells follow each other; otherwise each glyph is followed by a blank, and line glyphs
// by their own stroke, so that frames stay joined.
TEST_F(TerminalHostTest, FortyColumnsInDoubleWidthLinesOrSpacedCells) {
  Screen screen;
  screen.reset(40, 0x07);
  const std::string title = "KALLOW";
  for (std::size_t i = 0; i < title.size(); ++i) {
    screen.at(7, 10 + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(title[i]), 0x0F};
  }
  screen.at(9, 10) = Cell{201, 0x0E};  // ╔══╗
  screen.at(9, 11) = Cell{205, 0x0E};
  screen.at(9, 12) = Cell{205, 0x0E};
  screen.at(9, 13) = Cell{187, 0x0E};
  screen.at(25, 1) = Cell{'E', 0x07};
  for (const char* forced : {"1", "0"}) {
    SCOPED_TRACE(std::string("PCC_DOUBLE_WIDTH=") + forced);
    setenv("PCC_DOUBLE_WIDTH", forced, 1);
    auto host = open_host();
    ASSERT_NE(host, nullptr);
    pty_.clear();
    host->present(screen, CursorView{});
    host->flush();
    const std::string out = pty_.settled_output();
    std::size_t doubled = 0;
    for (auto at = out.find("\x1b#6"); at != std::string::npos; at = out.find("\x1b#6", at + 1)) {
      ++doubled;
    }
    if (std::string(forced) == "1") {
      EXPECT_EQ(doubled, 25U) << out;
      EXPECT_NE(out.find("KALLOW"), std::string::npos) << out;
      EXPECT_NE(out.find("\u2554\u2550\u2550\u2557"), std::string::npos) << out;
      // A change later is written into its row, which stays double: nothing else is sent.
      pty_.clear();
      screen.at(12, 5) = Cell{'1', 0x07};
      host->present(screen, CursorView{});
      host->flush();
      const std::string change = pty_.settled_output();
      EXPECT_EQ(change, "\x1b[12;5H1");
      screen.at(12, 5) = Cell{' ', 0x07};
      // Leaving ends the double width of every row before the alternate screen is left.
      pty_.clear();
      host->shut_down(screen);
      const std::string leave = pty_.settled_output();
      EXPECT_NE(leave.find("\x1b[25;1H\x1b#5"), std::string::npos) << leave;
      EXPECT_LT(leave.find("\x1b#5"), leave.find("\x1b[?1049l")) << leave;
    } else {
      EXPECT_EQ(doubled, 0U) << out;
      EXPECT_NE(out.find("K A L L O W"), std::string::npos) << out;
      EXPECT_NE(out.find("\u2554\u2550\u2550\u2550\u2550\u2550\u2557"), std::string::npos) << out;
      host->shut_down(screen);
    }
  }
}

// Grey on black, the viewer's text, is the state the library returns to after every update: a
// screen of it is sent with no colour change at all, in the palette's entries and in direct
// colour.
TEST_F(TerminalHostTest, GreyOnBlackNeedsNoColourChange) {
  for (const char* colorterm : {"", "truecolor"}) {
    SCOPED_TRACE(std::string("COLORTERM=") + colorterm);
    setenv("COLORTERM", colorterm, 1);
    auto host = open_host();
    ASSERT_NE(host, nullptr);
    Screen screen;
    screen.reset(80, 0x07);
    for (int row = 1; row <= 24; ++row) screen.at(row, 1) = Cell{'L', 0x07};
    host->present(screen, CursorView{});
    host->flush();
    pty_.clear();
    for (int row = 1; row <= 24; ++row) screen.at(row, 2) = Cell{'M', 0x07};
    host->present(screen, CursorView{});
    host->flush();
    const std::string out = pty_.settled_output();
    EXPECT_NE(out.find('M'), std::string::npos);
    for (const char* colour : {"\x1b[38;5;", "\x1b[38:2:", "\x1b[48:2:", "\x1b[39;49m"}) {
      EXPECT_EQ(out.find(colour), std::string::npos) << out;
    }
  }
  unsetenv("COLORTERM");
}

// With 8 colours grey on black and black on black are sent as themselves, bright text as bold.
TEST_F(TerminalHostTest, EightColourTerminalsKeepEveryPair) {
  setenv("TERM", "xterm", 1);
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(host->colour_mode(), ColourMode::eight);
  Screen screen;
  screen.reset(80, 0x00);
  screen.at(1, 1) = Cell{'G', 0x07};
  screen.at(1, 2) = Cell{'K', 0x00};
  screen.at(1, 3) = Cell{'D', 0x08};
  pty_.clear();
  host->present(screen, CursorView{});
  host->flush();
  const std::string out = pty_.settled_output();
  auto letters = letter_colours(out);
  EXPECT_EQ(letters['G'].foreground, "37") << out;
  EXPECT_EQ(letters['G'].background, "40") << out;
  EXPECT_EQ(letters['K'].foreground, "30") << out;
  EXPECT_EQ(letters['K'].background, "40") << out;
  EXPECT_EQ(letters['D'].foreground, "30") << out;
  EXPECT_TRUE(letters['D'].bold) << out;  // the bright half as bold
  EXPECT_FALSE(letters['G'].bold) << out;
}

TEST_F(TerminalHostTest, TimeOfDayIsWithinADay) {
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  const Duration t = host->time_since_midnight();
  EXPECT_GE(t, Duration{});
  EXPECT_LT(t, std::chrono::hours(24));
}

TEST_F(TerminalHostTest, CursorShapesThroughTheCursorStyleSequence) {
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  Screen screen;
  pty_.clear();
  host->present(screen, CursorView{4, 15, true, CursorShape::block});
  host->flush();
  EXPECT_TRUE(pty_.wait_for("\x1b[2 q")) << pty_.output();
  host->present(screen, CursorView{4, 16, true, CursorShape::underline});
  host->flush();
  EXPECT_TRUE(pty_.wait_for("\x1b[4 q")) << pty_.output();
  // The terminal's own cursor shape again (DECSCUSR 0, not the entry's Se, a steady block)
  // before the shell gets the terminal back.
  pty_.clear();
  host->shut_down(screen);
  const std::string after = pty_.settled_output();
  const auto reset = after.find("\x1b[0 q");
  const auto leave = after.find("\x1b[?1049l");
  ASSERT_NE(reset, std::string::npos) << after;
  EXPECT_LT(reset, leave);
  EXPECT_EQ(after.find("\x1b[2 q"), std::string::npos) << after;
}

// However the program ends, the cursor gets the terminal's own shape back: after end_program,
// after an error report, after a stop signal, and after a crash (whose handler sends it).
TEST_F(TerminalHostTest, EveryExitGivesTheCursorShapeBack) {
#if PCC_THREAD_SANITIZER
  // Each case forks this threaded process and starts threads in the child, which
  // ThreadSanitizer cannot follow; the test build runs it.
  GTEST_SKIP() << "not under ThreadSanitizer: a threaded process forks and starts threads";
#endif
  enum class End { normal, error_report, signal, crash };
  struct Case {
    const char* name;
    End end;
  };
  for (const Case& c : {Case{"end_program", End::normal}, Case{"error report", End::error_report},
                        Case{"SIGTERM", End::signal}, Case{"crash", End::crash}}) {
    SCOPED_TRACE(c.name);
    pty_.clear();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      prctl(PR_SET_DUMPABLE, 0);  // no core file from the crash
      setenv("PCC_SOUND_DEVICE", "none", 1);
      for (const int fd : {0, 1, 2}) dup2(pty_.slave(), fd);
      _exit(run_in_terminal({"shapes"}, [&] {
        place_cursor(CursorView{5, 5, true, CursorShape::block});
        pause_steps(40);  // the frame with the block cursor is sent
        switch (c.end) {
          case End::normal:
            end_program();
          case End::error_report:
            locate(99);
            break;
          case End::signal:
            raise(SIGTERM);
            pause_steps(40);
            break;
          case End::crash:
            std::abort();
        }
      }));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string out = pty_.settled_output();
    const auto shaped = out.rfind("\x1b[2 q");
    ASSERT_NE(shaped, std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[0 q", shaped), std::string::npos) << out;
  }
}

TEST_F(TerminalHostTest, NoCursorStyleWhereTheTerminalHasNone) {
  setenv("TERM", "screen", 1);
  auto host = open_host();
  ASSERT_NE(host, nullptr);
  Screen screen;
  pty_.clear();
  host->present(screen, CursorView{4, 15, true, CursorShape::underline});
  host->flush();
  host->shut_down(screen);
  EXPECT_EQ(pty_.settled_output().find(" q"), std::string::npos) << pty_.output();
}

}  // namespace
}  // namespace console
