// The terminal host's signal handling. Handlers only set flags and write one byte to a
// self-pipe (which wakes the host's poll); the host acts on the flags on the program's thread.
// Crash signals restore the terminal on the spot with async-signal-safe calls only, then let
// the signal take its course.
#pragma once

#include <termios.h>

#include <atomic>
#include <cstddef>
#include <string_view>

namespace console::terminal_signals {

namespace detail {
// Set by the handlers, taken by the program thread with one exchange: a signal that lands while
// a flag is being taken is never cleared unseen. Here rather than in the handlers' file only so
// that any_pending, asked at every console operation, is inline.
using Flag = std::atomic<int>;
inline Flag stop_flag{0};
inline Flag resize_flag{0};
inline Flag suspend_flag{0};
inline Flag continue_flag{0};
}  // namespace detail

// The longest reset a crash can write. The host builds it from three strings of one compiled
// terminfo entry, which holds at most 32768 bytes; only padding could make it longer.
inline constexpr std::size_t max_reset_length = 32768;

// Installs the handlers, the crash handler on an alternate stack of its own unless the thread
// has one. `tty_fd`
// and `saved` are what a crash restores. Returns false when the self-pipe cannot be made.
[[nodiscard]] bool install(int tty_fd, const termios& saved);
// The bytes a crash writes to the terminal; false (and the reset unchanged) when longer than
// max_reset_length.
[[nodiscard]] bool set_reset_sequence(std::string_view reset);
[[nodiscard]] std::string_view reset_sequence();
// What a crash writes after the reset while the cursor has a shape of the program's (the
// terminal's own shape again); false (and nothing kept) when longer than max_cursor_reset_length.
inline constexpr std::size_t max_cursor_reset_length = 256;
[[nodiscard]] bool set_cursor_shape_reset(std::string_view reset);
// Whether the cursor has a shape of the program's now, so that a crash gives the shape back.
void set_cursor_shaped(bool shaped);
// Puts back the handlers that were there before install(). `stopping`: the program ends with a
// stop's status (the terminal hung up before its signal came): the stop signals are ignored
// from then on instead, as they are after a stop signal was caught.
void uninstall(bool stopping = false);

// The read end of the self-pipe, to poll; drain() empties it.
[[nodiscard]] int wake_fd();
void drain();

// The first of SIGTERM, SIGHUP, SIGQUIT, SIGINT that arrived, or 0. It stays set.
[[nodiscard]] int stop_signal();
// These clear themselves when read.
[[nodiscard]] bool take_resize();
[[nodiscard]] bool take_suspend();
[[nodiscard]] bool take_continued();
// Any flag set (cheap: no system call, one test of the four together).
[[nodiscard]] inline bool any_pending() {
  return (detail::stop_flag.load() | detail::resize_flag.load() | detail::suspend_flag.load() |
          detail::continue_flag.load()) != 0;
}

// Stops the process group as the terminal's Ctrl+Z would, and returns once continued.
void stop_process_group();

}  // namespace console::terminal_signals
