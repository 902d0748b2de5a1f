// The command line of one built program or tool, run as a process:
//   console_command_line_check PROGRAM KIND
// KIND is "program" (runs on the terminal, takes no arguments), "viewer" (runs on the terminal,
// looks through its own command tail) or "tool" (no terminal, arguments of its own).
#include <gtest/gtest.h>
#include <termios.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console/child_process.h"
#include "console/pty_terminal.h"

namespace {

using namespace std::chrono_literals;
using console::testing::environment_with;
using console::testing::run_piped;

std::string program_path;
std::string kind;

std::string name() {
  return std::filesystem::path(program_path).filename().string();
}

std::vector<std::string> env() {
  return environment_with({{"TERM", "xterm-256color"}});
}

std::size_t lines_in(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += c == '\n' ? 1 : 0;
  return n;
}

TEST(CommandLine, HelpGoesToStandardOutputWithStatus0) {
  const auto run = run_piped({program_path, "--help"}, env());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.starts_with("usage: " + name() + " ")) << run.out;
  if (kind != "tool") {
    // The keys, and every variable the program reads.
    for (const char* word : {"Keys", "TERM", "NO_COLOR", "PCC_SOUND_DEVICE"}) {
      EXPECT_NE(run.out.find(word), std::string::npos) << word << " in\n" << run.out;
    }
  }
}

TEST(CommandLine, VersionGoesToStandardOutputWithStatus0) {
  const auto run = run_piped({program_path, "--version"}, env());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, name() + " " PCC_VERSION "\n");
}

TEST(CommandLine, AnUnknownOptionGetsOneUsageLineAndStatus2) {
  const auto run = run_piped({program_path, "--no-such-option"}, env());
  if (kind == "viewer") {
    // Every other word is the viewer's own to ignore: without a terminal it says so instead.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.find("usage:"), std::string::npos) << run.err;
    return;
  }
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(lines_in(run.err), 1u) << run.err;
  EXPECT_TRUE(
      run.err.starts_with(name() + ": unknown option \"--no-such-option\"; usage: " + name() + " "))
      << run.err;
}

TEST(CommandLine, OnATerminalHelpAndVersionLeaveItsModesAlone) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    console::testing::PtyTerminal pty;
    termios before{};
    ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
    const pid_t pid = console::testing::spawn({program_path, option}, env(), pty.slave(),
                                              pty.slave(), pty.slave(), true);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(console::testing::wait_exit(pid, 20s), 0);
    const std::string output = pty.settled_output();
    termios after{};
    ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
    EXPECT_EQ(before.c_lflag, after.c_lflag);
    EXPECT_EQ(before.c_iflag, after.c_iflag);
    EXPECT_EQ(before.c_oflag, after.c_oflag);
    EXPECT_EQ(std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc), 0);
    // Nothing but the text: no byte of a control sequence.
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
    EXPECT_NE(output.find(name()), std::string::npos) << output;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: console_command_line_check PROGRAM program|viewer|tool\n");
    return 2;
  }
  program_path = argv[1];
  kind = argv[2];
  return RUN_ALL_TESTS();
}
