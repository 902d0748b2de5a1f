// The signal flags of the terminal host, taken on the program thread while signals keep landing.
#include "terminal_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "console/internal/terminal_host.h"
#include "console/pty_terminal.h"

namespace console {
namespace {

using namespace std::chrono_literals;

// Waits until the handler has written its wake-up byte, and takes it.
bool handler_ran(std::chrono::milliseconds limit) {
  pollfd p{terminal_signals::wake_fd(), POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
  char byte = 0;
  return read(terminal_signals::wake_fd(), &byte, 1) == 1;
}

// A resize that lands while the program thread takes the flag must still be seen by that take or
// the next: one signal at a time is sent to the program thread, which does nothing but take the
// flag; every signal must be taken after its handler ran. For about three seconds, and at least a
// hundred signals however slow the machine; a signal counts as lost only when it has not been
// taken ten seconds after its handler ran (a busy machine may hold the thread up for a while).
TEST(TerminalSignals, ASignalLandingWhileItsFlagIsTakenIsNeverLost) {
  testing::PtyTerminal pty;
  termios modes{};
  ASSERT_EQ(tcgetattr(pty.slave(), &modes), 0);
  ASSERT_TRUE(terminal_signals::install(pty.slave(), modes));
  const pthread_t program = pthread_self();
  std::atomic<long> taken{0};
  std::atomic<bool> done{false};
  int sent = 0;
  int lost = 0;
  std::thread sender([&] {
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (lost == 0 && sent < 20000 && (sent <= 100 || std::chrono::steady_clock::now() < end)) {
      const long before = taken.load();
      pthread_kill(program, SIGWINCH);
      ++sent;
      if (!handler_ran(10s)) break;
      const auto give_up = std::chrono::steady_clock::now() + 10s;
      while (taken.load() == before && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::yield();
      }
      if (taken.load() == before) ++lost;
    }
    done = true;
  });
  while (!done.load()) {
    if (terminal_signals::take_resize()) taken.fetch_add(1);
  }
  sender.join();
  terminal_signals::uninstall();
  EXPECT_EQ(lost, 0) << "after " << sent << " signals";
  EXPECT_GT(sent, 100);
}

TEST(TerminalSignals, KeepsEveryResetUpToTheLongestATerminalEntryHolds) {
  for (const std::size_t length : {std::size_t{0}, std::size_t{255}, std::size_t{256},
                                   std::size_t{5000}, std::size_t{32768}}) {
    SCOPED_TRACE(length);
    const std::string reset(length, 'r');
    EXPECT_TRUE(terminal_signals::set_reset_sequence(reset));
    EXPECT_EQ(terminal_signals::reset_sequence(), reset);
  }
  const std::string kept = "\x1b[0m";
  ASSERT_TRUE(terminal_signals::set_reset_sequence(kept));
  EXPECT_FALSE(terminal_signals::set_reset_sequence(std::string(32769, 'r')));
  EXPECT_EQ(terminal_signals::reset_sequence(), kept);
}

// Terminal types of the test's own, compiled into a terminfo database that TERMINFO points to
// while the test runs.
class OwnTerminfo : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("TERMINFO");
    setenv("TERM", "xterm-256color", 1);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // `entry` in terminfo source form; TERM becomes `name`.
  void use_terminal(const std::string& name, const std::string& entry) {
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "entry.ti") << entry;
    const std::string compile = "tic -x -o '" + (dir_ / "db").string() + "' '" +
                                (dir_ / "entry.ti").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(compile.c_str()), 0);
    setenv("TERMINFO", (dir_ / "db").c_str(), 1);
    setenv("TERM", name.c_str(), 1);
  }

  std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("pcc-terminfo-" + std::to_string(getpid()));
};

// A terminal whose reset is long (here its rmcup: 5000 bytes) still gets all of it after a crash.
TEST_F(OwnTerminfo, ACrashWouldSendTheWholeResetOfATerminalWithALongOne) {
  const std::string tail(5000, 'Q');
  use_terminal("pcc-long-reset",
               "pcc-long-reset|a long rmcup,\n\tuse=xterm-256color,\n"
               "\trmcup=\\E[?1049l" +
                   tail + ",\n");
  testing::PtyTerminal pty;
  std::string error;
  auto host = TerminalHost::open(pty.slave(), pty.slave(), error);
  ASSERT_NE(host, nullptr) << error;
  const std::string_view reset = terminal_signals::reset_sequence();
  EXPECT_NE(reset.find("\x1b[?1049l" + tail), std::string_view::npos) << reset.size();
  EXPECT_NE(reset.find("\x1b[?25h"), std::string_view::npos);  // the cursor shown again
  host->shut_down(Screen{});
}

// Padding of ten seconds at the terminal's 38400 baud makes a reset of some 40000 bytes, more
// than a crash can send: the program says so and does not start, leaving the terminal untouched.
TEST_F(OwnTerminfo, AResetTooLongToSendIsRefusedAtStart) {
  use_terminal("pcc-padded-reset",
               "pcc-padded-reset|a padded rmcup,\n"
               "\tnpc@, use=xterm-256color,\n\trmcup=\\E[?1049l$<10000/>,\n");
  testing::PtyTerminal pty;
  const termios before = [&] {
    termios t{};
    tcgetattr(pty.slave(), &t);
    return t;
  }();
  std::string error;
  EXPECT_EQ(TerminalHost::open(pty.slave(), pty.slave(), error), nullptr);
  EXPECT_NE(error.find("reset sequence"), std::string::npos) << error;
  EXPECT_EQ(pty.settled_output(), "");
  termios after{};
  tcgetattr(pty.slave(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  // The handlers are gone again: a program may try another way.
  struct sigaction action {};
  sigaction(SIGWINCH, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
}

volatile int recursion_limit = INT_MAX;

[[gnu::noinline]] int overflow_the_stack(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth >= recursion_limit) return frame[0];
  return overflow_the_stack(depth + 1) + frame[0];
}

// A stack overflow leaves no stack for a handler: the crash handler has a stack of its own, so
// the terminal is still put back.
TEST(TerminalSignals, AStackOverflowStillSendsTheReset) {
  std::array<int, 2> fds{};
  ASSERT_EQ(pipe(fds.data()), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    termios modes{};
    if (!terminal_signals::install(fds[1], modes)) _exit(3);
    if (!terminal_signals::set_reset_sequence("terminal reset")) _exit(4);
    _exit(overflow_the_stack(0));
  }
  close(fds[1]);
  std::string written;
  std::array<char, 256> buffer{};
  ssize_t n = 0;
  while ((n = read(fds[0], buffer.data(), buffer.size())) > 0) {
    written.append(buffer.data(), static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(written.find("terminal reset"), std::string::npos) << written;
}

// A closed terminal sends its hang-up to the whole group again as the shell goes, so a stopped
// program may get one more while it puts its handlers back: it must find the signal ignored,
// never at its default, which would kill the program instead of letting it end with its status.
// A second thread sends SIGHUP without pause while the handlers are put back, many times over.
TEST(TerminalSignals, AHangUpOnTheWayOutNeverKillsTheProgram) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The handler of a signal sent just before may still write its wake-up byte on the sending
    // thread while the pipe closes; that is not what this test is about.
    signal(SIGPIPE, SIG_IGN);
    std::atomic<bool> sending{false};
    std::atomic<bool> idle{true};
    std::atomic<bool> done{false};
    std::atomic<long> sent{0};
    std::thread sender([&] {
      while (!done.load()) {
        if (sending.load()) {
          idle.store(false);
          kill(getpid(), SIGHUP);
          sent.fetch_add(1);
        } else {
          idle.store(true);
        }
      }
    });
    termios modes{};
    for (int i = 0; i < 300; ++i) {
      // The default before each install (no SIGHUP is on its way while it is set), as a
      // program starts with it.
      sending.store(false);
      while (!idle.load()) {
      }
      signal(SIGHUP, SIG_DFL);
      if (!terminal_signals::install(-1, modes)) _exit(3);
      const long before = sent.load();
      sending.store(true);
      while (sent.load() < before + 2) {
      }
      terminal_signals::uninstall(true);
    }
    done.store(true);
    sender.join();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace console
