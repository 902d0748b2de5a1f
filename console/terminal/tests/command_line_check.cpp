// The command line of one built program or tool, run as a process:
//   console_command_line_check PROGRAM KIND PAGE
// KIND is "program" (runs on the terminal, takes no arguments), "viewer" (runs on the terminal,
// looks through its own command tail) or "tool" (no terminal, arguments of its own); PAGE is its
// manual page, whose OPTIONS section must list the options of its --help.
#include <gtest/gtest.h>
#include <termios.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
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
std::string page_path;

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

TEST(CommandLine, ShortFormsAnswerAsTheLongOnes) {
  EXPECT_EQ(run_piped({program_path, "-h"}, env()).out,
            run_piped({program_path, "--help"}, env()).out);
  EXPECT_EQ(run_piped({program_path, "-V"}, env()).out, name() + " " PCC_VERSION "\n");
}

TEST(CommandLine, EveryHelpLineFitsAn80ColumnTerminal) {
  std::istringstream help(run_piped({program_path, "--help"}, env()).out);
  for (std::string line; std::getline(help, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST(CommandLine, HelpOrVersionThatCannotBeWrittenExitsWith1AndSaysSo) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    std::FILE* err = std::tmpfile();
    ASSERT_GE(full, 0);
    ASSERT_NE(err, nullptr);
    const int null_in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid =
        console::testing::spawn({program_path, option}, env(), null_in, full, fileno(err), false);
    close(full);
    close(null_in);
    EXPECT_EQ(console::testing::wait_exit(pid, 20s), 1);
    std::rewind(err);
    std::string said(4096, '\0');
    said.resize(std::fread(said.data(), 1, said.size(), err));
    std::fclose(err);
    EXPECT_TRUE(said.starts_with(name() + ": cannot write the ")) << said;
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
  }
}

// The heads of the items of one section: in --help the lines after `start` (up to a blank one)
// that begin with an option or a variable, cut at the gap before their description; in a page the
// lines after each .TP of the section `start`. Each head gives the `token`s in it.
std::set<std::string> heads_in(std::istream& lines, const std::regex& start, bool page,
                               const std::regex& token) {
  std::set<std::string> found;
  bool inside = false;
  bool head = false;
  for (std::string line; std::getline(lines, line);) {
    if (!inside) {
      inside = std::regex_match(line, start);
      continue;
    }
    if (page ? line.starts_with(".SH") : line.empty()) break;
    if (page) {
      const bool is_head = head;
      head = line == ".TP";
      if (!is_head) continue;
      line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
      line = std::regex_replace(line, std::regex(R"(^\.B[IR]? )"), " ");
      line = std::regex_replace(line, std::regex(R"(")"), "");
      line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), " ");
    } else {
      const std::size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos || (line[first] != '-' && !std::isupper(line[first]))) {
        continue;
      }
      line = line.substr(0, line.find("  ", first));
    }
    for (std::sregex_iterator i(line.begin(), line.end(), token), e; i != e; ++i) {
      found.insert((*i)[2]);
    }
  }
  return found;
}

const std::regex option_token(R"((^|[ ,])(--?[A-Za-z][A-Za-z-]*|--)(?=[ ,=]|$))");
const std::regex variable_token(R"((^|[ ,])([A-Z][A-Z0-9_]+)(?=[ ,]|$))");

std::set<std::string> in_help(const std::string& section, const std::regex& token) {
  std::istringstream help(run_piped({program_path, "--help"}, env()).out);
  return heads_in(help, std::regex(section + ":"), false, token);
}

std::set<std::string> in_page(const std::string& section, const std::regex& token) {
  std::ifstream page(page_path);
  EXPECT_TRUE(page) << page_path;
  return heads_in(page, std::regex(R"(\.SH "?)" + section + R"("?)"), true, token);
}

TEST(CommandLine, ThePageListsTheOptionsOfHelp) {
  const std::set<std::string> help = in_help("Options", option_token);
  EXPECT_TRUE(help.contains("--help") && help.contains("-V")) << ::testing::PrintToString(help);
  EXPECT_EQ(in_page("OPTIONS", option_token), help) << page_path;
}

TEST(CommandLine, TheUsageLinesNameEveryOptionOfHelp) {
  const std::string out = run_piped({program_path, "--help"}, env()).out;
  const std::string usage = out.substr(0, out.find("\n\n"));
  std::set<std::string> named;
  const std::regex word(R"((^|[ \[|])(--?[A-Za-z][A-Za-z-]*)(?=[ \]]|$))");
  for (std::sregex_iterator i(usage.begin(), usage.end(), word), e; i != e; ++i) {
    named.insert((*i)[2]);
  }
  for (const std::string& option : in_help("Options", option_token)) {
    // Short forms stand for their long ones, which the usage names; "--" is optional anywhere.
    if (option == "--" || !option.starts_with("--")) continue;
    EXPECT_TRUE(named.contains(option)) << option << " in\n" << usage;
  }
}

TEST(CommandLine, ThePageListsTheEnvironmentOfHelp) {
  const std::set<std::string> help = in_help("Environment", variable_token);
  if (kind != "tool") {
    EXPECT_TRUE(help.contains("TERM")) << ::testing::PrintToString(help);
  }
  EXPECT_EQ(in_page("ENVIRONMENT", variable_token), help) << page_path;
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
  if (argc != 4) {
    std::fprintf(stderr, "usage: console_command_line_check PROGRAM program|viewer|tool PAGE\n");
    return 2;
  }
  program_path = argv[1];
  kind = argv[2];
  page_path = argv[3];
  return RUN_ALL_TESTS();
}
