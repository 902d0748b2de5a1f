#include "terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace console::terminal_signals {

namespace {

using detail::continue_flag;
using detail::Flag;
using detail::resize_flag;
using detail::stop_flag;
using detail::suspend_flag;
static_assert(Flag::is_always_lock_free, "the handlers may only touch lock-free atomics");

// The wake-up pipe is made once and kept for the life of the process: a handler that runs on
// another thread while the handlers are put back may still write to it, and a closed
// descriptor could by then name another file.
int pipe_read = -1;
std::atomic<int> pipe_write{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the handlers write through it");

// What the crash handler needs, prepared beforehand: it may not allocate or call the terminal
// library.
int crash_fd = -1;
termios crash_modes{};
std::array<char, max_reset_length> crash_reset{};
std::size_t crash_reset_length = 0;
std::array<char, max_cursor_reset_length> crash_cursor_reset{};
std::size_t crash_cursor_reset_length = 0;
std::atomic<bool> cursor_shaped{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the crash handler reads it");

// The crash handler runs here, so that a stack overflow can still restore the terminal.
constexpr std::size_t crash_stack_size = 64 * 1024;
alignas(16) std::array<char, crash_stack_size> crash_stack{};
stack_t previous_stack{};
bool own_stack = false;

constexpr std::array<int, 4> stop_signals{SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr std::array<int, 7> crash_signals{SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                           SIGABRT, SIGTRAP, SIGSYS};
constexpr std::array<int, 3> other_signals{SIGWINCH, SIGTSTP, SIGCONT};
constexpr int max_signal = 65;

std::array<struct sigaction, max_signal> previous{};
std::array<bool, max_signal> saved{};
bool installed = false;

void wake() {
  const int fd = pipe_write.load();
  if (fd < 0) return;
  const int saved_errno = errno;
  const char byte = 1;
  [[maybe_unused]] const auto written = write(fd, &byte, 1);
  errno = saved_errno;
}

void on_stop(int signal_number) {
  int none = 0;
  stop_flag.compare_exchange_strong(none, signal_number);  // the first one counts
  wake();
}

void on_other(int signal_number) {
  if (signal_number == SIGWINCH) resize_flag.store(1);
  if (signal_number == SIGTSTP) suspend_flag.store(1);
  if (signal_number == SIGCONT) continue_flag.store(1);
  wake();
}

void on_crash(int signal_number) {
  if (crash_fd >= 0) {
    tcsetattr(crash_fd, TCSANOW, &crash_modes);
    [[maybe_unused]] auto written = write(crash_fd, crash_reset.data(), crash_reset_length);
    if (cursor_shaped.load()) {
      written = write(crash_fd, crash_cursor_reset.data(), crash_cursor_reset_length);
    }
  }
  // The handler that was there before (the default, or a sanitizer's report) takes the signal,
  // raised again here, once this handler returns (it is blocked until then).
  sigaction(signal_number, &previous[static_cast<std::size_t>(signal_number)], nullptr);
  raise(signal_number);
}

void set_handler(int signal_number, void (*handler)(int), bool keep_previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | (handler == on_crash ? SA_ONSTACK : 0);
  auto& old = previous[static_cast<std::size_t>(signal_number)];
  const bool first = !saved[static_cast<std::size_t>(signal_number)];
  sigaction(signal_number, &action, keep_previous && first ? &old : nullptr);
  if (keep_previous) saved[static_cast<std::size_t>(signal_number)] = true;
}

// An alternate stack for the crash handler, unless one is there already (a sanitizer's).
void use_crash_stack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
  stack_t ours{};
  ours.ss_sp = crash_stack.data();
  ours.ss_size = crash_stack.size();
  own_stack = sigaltstack(&ours, &previous_stack) == 0;
}

void set_all(bool keep_previous) {
  for (const int s : stop_signals) set_handler(s, on_stop, keep_previous);
  for (const int s : other_signals) set_handler(s, on_other, keep_previous);
  for (const int s : crash_signals) set_handler(s, on_crash, keep_previous);
}

}  // namespace

bool install(int tty_fd, const termios& modes) {
  if (installed) return true;
  if (pipe_read < 0) {
    std::array<int, 2> fds{};
    if (pipe2(fds.data(), O_NONBLOCK | O_CLOEXEC) != 0) return false;
    pipe_read = fds[0];
    pipe_write.store(fds[1]);
  } else {
    drain();  // wake-ups of an earlier install are stale
  }
  stop_flag.store(0);
  resize_flag.store(0);
  suspend_flag.store(0);
  continue_flag.store(0);
  crash_fd = tty_fd;
  crash_modes = modes;
  crash_reset_length = 0;
  crash_cursor_reset_length = 0;
  cursor_shaped.store(false);
  saved.fill(false);
  use_crash_stack();
  set_all(true);
  installed = true;
  return true;
}

bool set_reset_sequence(std::string_view reset) {
  if (reset.size() > crash_reset.size()) return false;
  std::memcpy(crash_reset.data(), reset.data(), reset.size());
  crash_reset_length = reset.size();
  return true;
}

std::string_view reset_sequence() {
  return {crash_reset.data(), crash_reset_length};
}

bool set_cursor_shape_reset(std::string_view reset) {
  if (reset.size() > crash_cursor_reset.size()) return false;
  std::memcpy(crash_cursor_reset.data(), reset.data(), reset.size());
  crash_cursor_reset_length = reset.size();
  return true;
}

void set_cursor_shaped(bool shaped) {
  cursor_shaped.store(shaped);
}

void uninstall(bool stopping) {
  if (!installed) return;
  // A program stopped by a signal ends with that signal's status: one more of them on the way
  // out (a closed terminal sends its hang-up to the whole group again as the shell goes) must
  // not kill it first. They go straight from the handler to ignored, never through the
  // default between the two.
  if (stopping || stop_flag.load() != 0) {
    for (const int s : stop_signals) {
      signal(s, SIG_IGN);
      saved[static_cast<std::size_t>(s)] = false;
    }
  }
  for (std::size_t s = 0; s < saved.size(); ++s) {
    if (saved[s]) sigaction(static_cast<int>(s), &previous[s], nullptr);
  }
  saved.fill(false);
  if (own_stack) sigaltstack(&previous_stack, nullptr);
  own_stack = false;
  crash_fd = -1;
  installed = false;
}

int wake_fd() {
  return installed ? pipe_read : -1;
}

void drain() {
  std::array<char, 64> buffer{};
  while (pipe_read >= 0 && read(pipe_read, buffer.data(), buffer.size()) > 0) {
  }
}

int stop_signal() {
  return stop_flag.load();
}

bool take_resize() {
  return resize_flag.exchange(0) != 0;
}

bool take_suspend() {
  return suspend_flag.exchange(0) != 0;
}

bool take_continued() {
  return continue_flag.exchange(0) != 0;
}

void stop_process_group() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  kill(0, SIGTSTP);
  // Continued (or never stopped, in an orphaned process group).
  set_handler(SIGTSTP, on_other, false);
}

}  // namespace console::terminal_signals
