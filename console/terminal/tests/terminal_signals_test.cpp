// The signal flags of the terminal host, taken on the program thread while signals keep landing.
#include "terminal_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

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
// flag; every signal must be taken soon after its handler ran.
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
    while (lost == 0 && sent < 20000 && std::chrono::steady_clock::now() < end) {
      const long before = taken.load();
      pthread_kill(program, SIGWINCH);
      ++sent;
      if (!handler_ran(1s)) break;
      const auto give_up = std::chrono::steady_clock::now() + 1s;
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

}  // namespace
}  // namespace console
