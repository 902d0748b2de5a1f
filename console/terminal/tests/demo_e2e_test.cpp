// The demo program in a real terminal (tmux): glyphs, colours, keys, and the terminal as the
// shell gets it back after every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/tmux_session.h"
#include "console/tmux_test.h"

namespace {

using console::testing::lines_of;
using console::testing::TmuxSession;

// The last row of the demo's first screen: the terminal draws from the top, so once this row
// shows, all of the screen does.
constexpr std::string_view last_row = "b7   0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F";

class DemoTest : public console::testing::TmuxTest {
 protected:
  void start_demo() {
    session_->start_program(CONSOLE_DEMO_PATH);
    ASSERT_TRUE(session_->wait_for_text("Console demo")) << session_->capture();
    ASSERT_TRUE(session_->wait_for_text(last_row)) << session_->capture();
  }

  // Presses a key and waits for the demo's echo of it.
  void expect_echo(std::string_view key_name, const std::string& echo) {
    session_->send_key(key_name);
    EXPECT_TRUE(session_->wait_for_text(echo)) << key_name << "\n" << session_->capture();
  }
};

TEST_F(DemoTest, ShowsAllGlyphs) {
  start_demo();
  const std::string screen = session_->capture();
  for (const char* row : {
           "00    ☺ ☻ ♥ ♦ ♣ ♠ • ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼ ► ◄ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼",
           "20    ! \" # $ % & ' ( ) * + , - . / 0 1 2 3 4 5 6 7 8 9 : ; < = > ?",
           "60  ` a b c d e f g h i j k l m n o p q r s t u v w x y z { | } ~ ⌂",
           "80  Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ",
           "A0  á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « » ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐",
           "C0  └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧ ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀",
           "E0  α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩ ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■",
       }) {
    EXPECT_NE(screen.find(row), std::string::npos) << row << "\n" << screen;
  }
}

TEST_F(DemoTest, ShowsColoursAndBlink) {
  start_demo();
  const std::string screen = session_->capture_with_escapes();
  // Row b1: blue background; light red (12) foreground; the blinking yellow on blue, as the
  // 256-colour palette's nearest entries (19, 203, 227).
  EXPECT_NE(screen.find("\x1b[48;5;19m"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\x1b[38;5;203mC "), std::string::npos) << screen;
  EXPECT_NE(screen.find("\x1b[5m\x1b[38;5;227m\x1b[48;5;19mBlink"), std::string::npos) << screen;
}

TEST_F(DemoTest, EchoesThePcCodeOfEveryKey) {
  start_demo();
  struct KeyCase {
    const char* name;
    const char* echo;
  };
  const std::vector<KeyCase> keys{
      {"a", "Key: 97 a"},
      {"Enter", "Key: 13 Enter"},
      {"BSpace", "Key: 8 Backspace"},
      {"Z", "Key: 90 Z"},
      {"C-h", "Key: 8 Backspace"},
      // Control codes show their pictures; none of them acts on the screen.
      {"C-a", "Key: 1 ☺"},
      {"C-j", "Key: 10 ◙"},
      {"C-k", "Key: 11 ♂"},
      {"Tab", "Key: 9 Tab"},
      {"Escape", "Key: 27 Esc"},
      {"F1", "Key: 0+59 F1"},
      {"F2", "Key: 0+60 F2"},
      {"F3", "Key: 0+61 F3"},
      {"F4", "Key: 0+62 F4"},
      {"F5", "Key: 0+63 F5"},
      {"F6", "Key: 0+64 F6"},
      {"F7", "Key: 0+65 F7"},
      {"F8", "Key: 0+66 F8"},
      {"F9", "Key: 0+67 F9"},
      {"F10", "Key: 0+68 F10"},
      {"Up", "Key: 0+72 Up"},
      {"Down", "Key: 0+80 Down"},
      {"Left", "Key: 0+75 Left"},
      {"Right", "Key: 0+77 Right"},
      {"Home", "Key: 0+71 Home"},
      {"End", "Key: 0+79 End"},
      {"PPage", "Key: 0+73 PgUp"},
      {"NPage", "Key: 0+81 PgDn"},
      {"IC", "Key: 0+82 Ins"},
      {"DC", "Key: 0+83 Del"},
      {"C-Left", "Key: 0+115 Ctrl+Left"},
      {"C-Right", "Key: 0+116 Ctrl+Right"},
      {"C-End", "Key: 0+117 Ctrl+End"},
      {"S-F1", "Key: 0+84"},
      {"C-F10", "Key: 0+103"},
      {"M-a", "Key: 0+30"},
  };
  for (const KeyCase& k : keys) {
    SCOPED_TRACE(k.name);
    expect_echo(k.name, k.echo);
  }
  session_->send_text("é");
  EXPECT_TRUE(session_->wait_for_text("Key: 130 é")) << session_->capture();
}

// The Esc key on its own is a key: nothing has to follow it (the decoder's tests hold its
// short timeout).
TEST_F(DemoTest, EscapeAloneIsAKey) {
  start_demo();
  expect_echo("a", "Key: 97 a");
  expect_echo("Escape", "Key: 27 Esc");
  expect_echo("b", "Key: 98 b");
}

// The same chart and keys whatever terminal type the pane announces: the terminal host
// sends each its own sequences, and tmux shows what they mean.
struct TermCase {
  const char* term;
  const char* blue_background;  // how tmux shows the blue background of row b1 (256 colours: 19)
};

// The name GoogleTest looks for.
void PrintTo(const TermCase& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.term;
}

class DemoTermTest : public ::testing::TestWithParam<TermCase> {};

TEST_P(DemoTermTest, ShowsTheChartAndEchoesKeys) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession::Options options;
  options.term = GetParam().term;
  TmuxSession session(options);
  session.run("echo TERM=$TERM");
  ASSERT_TRUE(session.wait_for_text(std::string("\nTERM=") + GetParam().term)) << session.capture();
  session.start_program(CONSOLE_DEMO_PATH);
  ASSERT_TRUE(session.wait_for_text("C0  └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬")) << session.capture();
  for (const auto& [key, echo] :
       std::vector<std::pair<const char*, const char*>>{{"F1", "Key: 0+59 F1"},
                                                        {"Home", "Key: 0+71 Home"},
                                                        {"End", "Key: 0+79 End"},
                                                        {"C-Left", "Key: 0+115 Ctrl+Left"},
                                                        {"F10", "Key: 0+68 F10"}}) {
    session.send_key(key);
    EXPECT_TRUE(session.wait_for_text(echo)) << key << "\n" << session.capture();
  }
  const std::string screen = session.capture_with_escapes();
  EXPECT_NE(screen.find(GetParam().blue_background), std::string::npos) << screen;
  session.send_keys({"Escape", "Escape"});
  EXPECT_EQ(session.wait_for_exit_status(), 0) << session.capture();
  EXPECT_NE(session.capture().find("C0  └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, DemoTermTest,
    ::testing::Values(TermCase{"tmux-256color", "\x1b[48;5;19m"}, TermCase{"screen", "\x1b[44m"},
                      TermCase{"screen-256color", "\x1b[48;5;19m"}, TermCase{"xterm", "\x1b[44m"},
                      TermCase{"xterm-256color", "\x1b[48;5;19m"}, TermCase{"linux", "\x1b[44m"},
                      TermCase{"rxvt-unicode", "\x1b[44m"},
                      // No colours: the monochrome display, black on grey in reverse video.
                      TermCase{"vt220", "\x1b[7m"}),
    [](const ::testing::TestParamInfo<TermCase>& param_info) {
      std::string name = param_info.param.term;
      for (char& c : name) {
        if (c == '-') c = '_';
      }
      return name;
    });

TEST(DemoMonochromeTest, NoColorGivesAttributesOnly) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession::Options options;
  options.environment.emplace_back("NO_COLOR=1");
  TmuxSession session(options);
  session.start_program(CONSOLE_DEMO_PATH);
  ASSERT_TRUE(session.wait_for_text(last_row)) << session.capture();
  const std::string screen = session.capture_with_escapes();
  for (const char* colour : {"\x1b[44m", "\x1b[34m", "\x1b[93m", "\x1b[38;5"}) {
    EXPECT_EQ(screen.find(colour), std::string::npos) << colour << "\n" << screen;
  }
  EXPECT_NE(screen.find("\x1b[7m"), std::string::npos) << screen;  // black on grey: reverse
  EXPECT_NE(screen.find("\x1b[1m"), std::string::npos) << screen;  // bright: bold
  session.send_keys({"Escape", "Escape"});
  EXPECT_EQ(session.wait_for_exit_status(), 0) << session.capture();
}

// Without a usable terminal: one line on the error output, status 1, nothing else.
TEST(DemoWithoutTerminalTest, SaysSoInOneLine) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session;
  // Short names, so that the command line fits on one row of the pane.
  const std::string base = "/tmp/pcc-" + std::to_string(getpid());
  const std::string out_path = base + ".o";
  const std::string err_path = base + ".e";
  struct RemoveFiles {
    std::vector<std::string> paths;
    ~RemoveFiles() {
      std::error_code ignored;
      for (const std::string& p : paths) std::filesystem::remove(p, ignored);
    }
  } remove_files{{out_path, err_path}};
  const std::filesystem::path demo(CONSOLE_DEMO_PATH);
  session.run("cd " + demo.parent_path().string());
  const std::string program = "./" + demo.filename().string();
  struct Case {
    const char* name;
    std::string command;
    bool output_to_terminal;
  };
  const std::vector<Case> cases{
      {"input not a terminal", program + " < /dev/null", true},
      {"output not a terminal", program + " > " + out_path, false},
      {"unknown TERM", "TERM=nosuch " + program, true},
  };
  const auto read_file = [](const std::string& path) {
    std::string text;
    std::ifstream in(path, std::ios::binary);
    std::array<char, 4096> buffer{};
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
      text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(out_path);
    session.clear();
    session.run(c.command + " 2> " + err_path + "; echo EXIT=$?");
    ASSERT_TRUE(session.wait_for_text("\nEXIT=")) << session.capture();
    const std::string screen = session.capture();
    EXPECT_NE(screen.find("EXIT=1"), std::string::npos) << screen;
    // On the terminal: the command line, then at once the shell's EXIT line.
    const auto exit_line = screen.find("\nEXIT=");
    ASSERT_NE(exit_line, std::string::npos) << screen;
    EXPECT_EQ(screen.substr(0, exit_line).rfind("$?"), exit_line - 2) << screen;
    if (!c.output_to_terminal) {
      EXPECT_EQ(read_file(out_path), "");
    }
    const std::string error = read_file(err_path);
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_EQ(error.rfind("console-demo: ", 0), 0U) << error;
  }
}

struct ExitPath {
  const char* name;
  int exit_status;
  // 0: keys; otherwise a signal sent to the program.
  int signal_number;
  std::vector<const char*> keys;
};

// The name GoogleTest looks for.
void PrintTo(const ExitPath& path, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << path.name;
}

class DemoExitTest : public DemoTest, public ::testing::WithParamInterface<ExitPath> {};

TEST_P(DemoExitTest, RestoresTheTerminalExactly) {
  const ExitPath& path = GetParam();
  start_demo();
  session_->send_key("a");
  ASSERT_TRUE(session_->wait_for_text("Key: 97 a"));
  if (path.signal_number != 0) {
    const int pid = session_->program_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, path.signal_number), 0);
  }
  for (const char* key : path.keys) session_->send_key(key);
  ASSERT_EQ(session_->wait_for_exit_status(), path.exit_status) << session_->capture();
  EXPECT_EQ(session_->stty(), modes_before_);
  // The shell works as before: what is typed is echoed, and runs.
  session_->run("echo sh''ell-ok");
  EXPECT_TRUE(session_->wait_for_text("shell-ok")) << session_->capture();
  // The colours are reset: the shell's line carries no attribute.
  const std::string screen = session_->capture_with_escapes();
  const auto line = screen.rfind("shell-ok");
  ASSERT_NE(line, std::string::npos);
  const auto line_start = screen.rfind('\n', line);
  EXPECT_EQ(screen.substr(line_start + 1, line - line_start - 1), "") << screen;
}

// A crash restores the modes, the cursor and the normal screen on the spot; the signal then
// takes its usual course (with the sanitizers, their report; without, the default action), so
// the exit status varies. Standard input may be open for reading only (< /dev/tty): the reset
// goes to the output.
TEST_F(DemoTest, CrashSignalsRestoreTheTerminal) {
  for (const char* input : {"", " < /dev/tty"}) {
    for (const int signal_number : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
      SCOPED_TRACE(std::string(input) + " signal " + std::to_string(signal_number));
      session_->clear();
      session_->start_program(std::string(CONSOLE_DEMO_PATH) + input);
      ASSERT_TRUE(session_->wait_for_text("Console demo")) << session_->capture();
      const int pid = session_->program_pid();
      ASSERT_GT(pid, 0);
      ASSERT_EQ(kill(pid, signal_number), 0);
      ASSERT_TRUE(TmuxSession::wait_for_exit(pid)) << session_->capture();
      ASSERT_TRUE(session_->wait_for_exit_status().has_value()) << session_->capture();
      EXPECT_EQ(session_->stty(), modes_before_);
      EXPECT_TRUE(session_->cursor().visible);
      EXPECT_EQ(session_->tmux({"display-message", "-p", "-t", "main", "#{alternate_on}"}), "0\n");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, DemoExitTest,
                         ::testing::Values(ExitPath{"normal_end", 0, 0, {"Escape", "Escape"}},
                                           ExitPath{"ctrl_c", 130, 0, {"C-c"}},
                                           ExitPath{"sigterm", 128 + SIGTERM, SIGTERM, {}},
                                           ExitPath{"sighup", 128 + SIGHUP, SIGHUP, {}},
                                           ExitPath{"sigquit", 128 + SIGQUIT, SIGQUIT, {}},
                                           ExitPath{"error_report", 2, 0, {"C-e"}}),
                         [](const ::testing::TestParamInfo<ExitPath>& param_info) {
                           return std::string(param_info.param.name);
                         });

// The cursor shows where the console's cursor is while a line is read, and only then.
TEST_F(DemoTest, CursorShowsDuringLineInput) {
  start_demo();
  expect_echo("F2", "Key: 0+60 F2");
  EXPECT_FALSE(session_->cursor().visible);
  session_->send_key("C-l");
  ASSERT_TRUE(session_->wait_for_text("Type a line?")) << session_->capture();
  session_->send_text("abc");
  ASSERT_TRUE(session_->wait_for_text("Type a line? abc")) << session_->capture();
  EXPECT_EQ(session_->cursor(), (TmuxSession::Cursor{17, 21, true}));
  session_->send_key("BSpace");
  ASSERT_TRUE(session_->wait_for_text("Type a line? ab\n")) << session_->capture();
  EXPECT_EQ(session_->cursor(), (TmuxSession::Cursor{16, 21, true}));
  session_->send_key("Enter");
  ASSERT_TRUE(session_->wait_for_text("You typed: ab")) << session_->capture();
  expect_echo("F3", "Key: 0+61 F3");
  EXPECT_FALSE(session_->cursor().visible);
}

TEST_F(DemoTest, ErrorReportFollowsTheFinalScreen) {
  start_demo();
  session_->send_key("C-e");
  ASSERT_EQ(session_->wait_for_exit_status(), 2) << session_->capture();
  const std::string screen = session_->capture();
  const auto report = screen.find("console-demo: error 5");
  ASSERT_NE(report, std::string::npos) << screen;
  EXPECT_LT(screen.find("Key: 5"), report) << screen;
}

TEST_F(DemoTest, KeepsTheFinalScreenAboveThePrompt) {
  start_demo();
  session_->send_keys({"Escape", "Escape"});
  ASSERT_EQ(session_->wait_for_exit_status(), 0) << session_->capture();
  const std::string screen = session_->capture();
  const auto chart = screen.find("C0  └ ┴ ┬ ├ ─ ┼");
  const auto colours = screen.find("b7   0  1  2");
  const auto echo = screen.find("Key: 27 Esc");
  const auto bye = screen.find("Bye.");
  const auto exit_line = screen.find("[exit 0]");
  ASSERT_NE(chart, std::string::npos) << screen;
  ASSERT_NE(colours, std::string::npos) << screen;
  ASSERT_NE(echo, std::string::npos) << screen;
  ASSERT_NE(bye, std::string::npos) << screen;
  EXPECT_LT(chart, colours);
  EXPECT_LT(colours, echo);
  EXPECT_LT(echo, bye);
  EXPECT_LT(bye, exit_line);
  // The colours stay too.
  EXPECT_NE(session_->capture_with_escapes().find("\x1b[5m\x1b[38;5;227m\x1b[48;5;19mBlink"),
            std::string::npos);
}

TEST_F(DemoTest, SuspendsAndResumes) {
  start_demo();
  session_->send_key("C-z");
  ASSERT_TRUE(session_->wait_for_text("Stopped")) << session_->capture();
  EXPECT_EQ(session_->stty(), modes_before_);
  session_->run("fg");
  ASSERT_TRUE(session_->wait_for_text("C0  └ ┴ ┬ ├ ─ ┼")) << session_->capture();
  expect_echo("F5", "Key: 0+63 F5");
  session_->send_keys({"Escape", "Escape"});
  // The shell does not go on with the rest of a command line it stopped.
  ASSERT_TRUE(session_->wait_for_text("Bye.")) << session_->capture();
  session_->run("echo sh''ell-ok");
  EXPECT_TRUE(session_->wait_for_text("shell-ok")) << session_->capture();
  EXPECT_EQ(session_->stty(), modes_before_);
}

TEST_F(DemoTest, SmallTerminalShowsNoticeThenEverything) {
  start_demo();
  expect_echo("F3", "Key: 0+61 F3");
  session_->resize(60, 20);
  ASSERT_TRUE(session_->wait_for_text("at least 80 x 25 (it is 60 x 20)")) << session_->capture();
  // A key typed while the notice hides the screen is dropped, not acted on blind.
  const int pid = session_->program_pid();
  ASSERT_GT(pid, 0);
  const long long before = TmuxSession::bytes_read(pid);
  session_->send_key("F4");
  // The demo has read the key's three bytes and waits again before the terminal grows.
  ASSERT_TRUE(TmuxSession::wait_for_reads(pid, before + 3)) << session_->capture();
  session_->resize(100, 30);
  ASSERT_TRUE(session_->wait_for_text("Key: 0+61 F3")) << session_->capture();
  const std::string screen = session_->capture();
  EXPECT_NE(screen.find("C0  └ ┴ ┬ ├ ─ ┼"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("at least 80 x 25"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("F4"), std::string::npos) << screen;
  expect_echo("F5", "Key: 0+63 F5");
}

TEST_F(DemoTest, FortyColumnsTakeTwoTerminalColumnsEach) {
  start_demo();
  session_->send_key("C-w");
  ASSERT_TRUE(session_->wait_for_text("C o n s o l e   d e m o")) << session_->capture();
  std::string top = "        ╔";
  for (int i = 0; i < 57; ++i) top += "═";
  top += "╗";
  // Frame lines stay joined; blocks fill both columns of their cell.
  const std::string screen = session_->capture();
  EXPECT_NE(screen.find(top), std::string::npos) << screen;
  EXPECT_NE(screen.find("████████████▒▒▒▒▒▒▒▒▒▒▒▒"), std::string::npos) << screen;
  expect_echo("F6", "K e y :   0 + 6 4   F 6");
  // The final screen keeps the double columns.
  session_->send_keys({"Escape", "Escape"});
  ASSERT_EQ(session_->wait_for_exit_status(), 0) << session_->capture();
  const std::string final_screen = session_->capture();
  EXPECT_NE(final_screen.find(top), std::string::npos) << final_screen;
  EXPECT_NE(final_screen.find("B y e ."), std::string::npos) << final_screen;
}

// The window closed while the program is suspended: it is continued with a hang-up signal and
// must then write nothing (every write to the gone terminal would fail with EIO). Watched by
// strace, where it can trace.
TEST_F(DemoTest, HangUpWhileSuspendedWritesNothing) {
  if (std::system("strace -o /dev/null true > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  const std::string trace = "/tmp/pcc-" + std::to_string(getpid()) + ".trace";
  struct RemoveTrace {
    std::string path;
    ~RemoveTrace() {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  } remove_trace{trace};
  // (The leak checker cannot work under a tracer: it is left out.)
  session_->start_program("ASAN_OPTIONS=detect_leaks=0 strace -o " + trace + " -e trace=write " +
                          CONSOLE_DEMO_PATH);
  ASSERT_TRUE(session_->wait_for_text("Console demo")) << session_->capture();
  const int pid = session_->program_pid();
  ASSERT_GT(pid, 0);
  session_->send_key("C-z");
  ASSERT_TRUE(session_->wait_for_text("Stopped")) << session_->capture();
  session_->kill_pane();
  ASSERT_TRUE(TmuxSession::wait_for_exit(pid));
  std::ifstream in(trace);
  std::string line;
  std::string failed;
  bool traced = false;
  while (std::getline(in, line)) {
    traced = true;
    if (line.find("EIO") != std::string::npos) failed += line.substr(0, 100) + "\n";
  }
  EXPECT_TRUE(traced);
  EXPECT_EQ(failed, "");
}

TEST_F(DemoTest, HangUpEndsTheProgram) {
  // A hang-up comes with a SIGCONT, which cancels the stop with which the sanitizer's leak check
  // at exit halts the program, and that check then waits for ever: it is left out here.
  session_->start_program(std::string("ASAN_OPTIONS=detect_leaks=0 ") + CONSOLE_DEMO_PATH);
  ASSERT_TRUE(session_->wait_for_text("Console demo")) << session_->capture();
  ASSERT_TRUE(session_->wait_for_text(last_row)) << session_->capture();
  const int pid = session_->program_pid();
  ASSERT_GT(pid, 0);
  session_->kill_pane();
  EXPECT_TRUE(TmuxSession::wait_for_exit(pid));
}

// The rows of a captured pane, all 25 of them.
std::vector<std::string> rows_of(const std::string& screen) {
  std::vector<std::string> rows = lines_of(screen);
  rows.resize(25);
  return rows;
}

struct InPlaceCase {
  const char* name;
  int signal_number;  // 0: keys
  std::vector<const char*> keys;
  // What the pane shows from `row` on once the shell's prompt is back (rows counted from 1);
  // "$" stands for the prompt ("#" for root).
  int row;
  std::vector<std::string> rows;
};

// The name GoogleTest looks for.
void PrintTo(const InPlaceCase& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.name;
}

class DemoInPlaceTest : public DemoTest, public ::testing::WithParamInterface<InPlaceCase> {};

// On a terminal of exactly 25 rows the last screen stands where it stood, row 1 at the top,
// however far down the shell had come before, and the shell's prompt comes where the program's
// cursor was after a normal end: after "Bye." and its newline (row 24). After a stop or an error
// report it comes at column 1 of the line below the cursor: below the 30 blanks that clear row
// 23 when stopped by a signal, and below the report, which stands on the line below the key.
TEST_P(DemoInPlaceTest, TheLastScreenStandsWhereItStood) {
  const InPlaceCase& c = GetParam();
  session_->run("seq 1 40");
  ASSERT_TRUE(session_->wait_for_text("\n40\n")) << session_->capture();
  session_->run(CONSOLE_DEMO_PATH);
  ASSERT_TRUE(session_->wait_for_text("Console demo")) << session_->capture();
  session_->send_key("a");
  ASSERT_TRUE(session_->wait_for_text("Key: 97 a"));
  const int pid = session_->program_pid();
  ASSERT_GT(pid, 0);
  if (c.signal_number != 0) {
    ASSERT_EQ(kill(pid, c.signal_number), 0);
  }
  for (const char* key : c.keys) session_->send_key(key);
  ASSERT_TRUE(TmuxSession::wait_for_exit(pid)) << session_->capture();
  std::vector<std::string> expected = c.rows;
  for (std::string& row : expected) {
    if (!row.empty() && row.back() == '$' && getuid() == 0) row.back() = '#';
  }
  const auto shown = [&](const std::string& screen) {
    const std::vector<std::string> rows = rows_of(screen);
    return std::vector<std::string>(rows.begin() + c.row - 1,
                                    rows.begin() + c.row - 1 + static_cast<long>(c.rows.size()));
  };
  (void)session_->wait_for_screen(
      [&](const std::string& screen) { return shown(screen) == expected; });
  EXPECT_EQ(shown(session_->capture()), expected) << session_->capture();
  const std::vector<std::string> rows = rows_of(session_->capture());
  EXPECT_EQ(rows[0], "Console demo - the 256 glyphs, the colours and the code of every key");
  EXPECT_EQ(rows[1],
            "Esc twice: leave  Ctrl+W: 40/80 columns  Ctrl+L: a line  Ctrl+E: error report");
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3].substr(0, 6), "00    ") << rows[3];
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DemoInPlaceTest,
    ::testing::Values(
        InPlaceCase{"normal_end", 0, {"Escape", "Escape"}, 21, {"", "Key: 27 Esc", "Bye.", "$"}},
        InPlaceCase{"sigterm", SIGTERM, {}, 22, {"Key: 97 a", "", "$"}},
        InPlaceCase{"error_report",
                    0,
                    {"C-e"},
                    22,
                    {"Key: 5 \xe2\x99\xa3", "",
                     "console-demo: error 5 (illegal argument) in locate", "$"}}),
    [](const ::testing::TestParamInfo<InPlaceCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
