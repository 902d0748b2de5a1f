// The host interface: what a console needs from the machine it runs on. The console keeps the
// screen and all program-visible state itself; a host presents the screen, supplies keys, the
// clock and the sound player. Two hosts exist: the terminal host for people and the headless
// host for tests. Every call is made on the program's thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"

namespace console {

// Every duration of the console: monotonic nanoseconds.
using Duration = std::chrono::nanoseconds;

// One key press as the host decoded it.
struct HostKey {
  enum class Kind : std::uint8_t {
    character,  // code: a code page 437 character (including 8, 9, 13, 27 and other controls)
    extended,   // code: a PC scan code (59 F1 ... 68 F10, 71 Home, ...)
    interrupt,  // Ctrl+C / Ctrl+Break: ends a program that does not handle it
  };
  Kind kind = Kind::character;
  std::uint8_t code = 0;
  friend bool operator==(const HostKey&, const HostKey&) = default;
};

// One entry of the sound queue: a tone (frequency > 0 Hz) or a silence (0), for `units` of
// 1/400 second (at least 1).
struct SoundEntry {
  int frequency_hz = 0;
  int units = 0;
  friend bool operator==(const SoundEntry&, const SoundEntry&) = default;
};

// The background player of the sound queue. The program thread is the only producer; the player
// is the only consumer.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // Entries the queue can hold at once (at least 38).
  [[nodiscard]] virtual std::size_t capacity() const = 0;
  // Appends one entry; false (and nothing queued) when the queue is full.
  [[nodiscard]] virtual bool try_push(SoundEntry entry) = 0;
  // Entries queued or still sounding; 0 once the last one has actually been played.
  [[nodiscard]] virtual std::size_t pending() = 0;
  // How long from now until pending() may next become smaller (the end of the entry sounding
  // now), so that a wait can sleep exactly that long and ask again; zero when nothing is pending.
  // Players that cannot tell answer a short polling interval.
  [[nodiscard]] virtual Duration time_to_next_change() {
    return pending() == 0 ? Duration::zero() : Duration{std::chrono::milliseconds(1)};
  }
  // Silences the speaker at once and empties the queue.
  virtual void stop_all() = 0;
  // The machine's short standard beep, outside the queue.
  virtual void beep() = 0;
  // Silences everything and stops the player for good (end of program).
  virtual void shut_down() = 0;
};

// Thrown by a host call to stop the program from outside (the terminal hung up, a signal, a
// headless script that ran out). The console unwinds to the program's entry and run_program
// reports it in its result.
struct HostStop {
  int exit_status = 1;
  std::string reason;
};

class Host {
 public:
  virtual ~Host() = default;

  // Called at every key read and before every wait, with the console's screen and cursor. The
  // host may coalesce frames, but must have shown the latest one before wait_until blocks.
  virtual void present(const Screen& screen, const CursorView& cursor) = 0;
  // Appends the keys that arrived since the last call; never blocks. `waiting_for_key` is true
  // when the program found its type-ahead buffer empty while reading a key.
  virtual void collect_keys(std::vector<HostKey>& out, bool waiting_for_key) = 0;
  // Asked after a collect_keys call that brought no key: how many of the calls that follow (those
  // not waiting for a key) would surely bring none and do nothing else. The console leaves them
  // out, and the host counts them as made. A host that counts every call (a recording, a
  // scripted test) answers 0, which keeps every call.
  [[nodiscard]] virtual int calls_to_skip() { return 0; }
  // Monotonic time since the host started.
  [[nodiscard]] virtual Duration now() = 0;
  // Sleeps until `deadline` (a now() value) or until input may have arrived, whichever is first.
  // Duration::max() is no deadline: the host sleeps until input or an event of its own (a signal,
  // a resize, a key the script has due).
  virtual void wait_until(Duration deadline) = 0;
  // Local wall-clock time since midnight; the console reads it in hundredths of a second.
  [[nodiscard]] virtual Duration time_since_midnight() = 0;
  // The display adapter code, 1-11 (7 colour, 1 monochrome on hosts without PC hardware).
  [[nodiscard]] virtual int display_adapter() = 0;
  [[nodiscard]] virtual SoundPlayer& sound() = 0;
  // The Caps Lock state changed (hosts that can show it may; the console does the case change).
  virtual void caps_lock_changed(bool on) { (void)on; }
  // Whether a letter's case is the Shift key's alone (the host reports Shift apart from the
  // letter, as a PC keyboard does): then Caps Lock swaps the case, so Shift gives lower case. A
  // terminal cannot tell Shift from the user's own Caps Lock; on such a host every letter arrives
  // in upper case while Caps Lock is on.
  [[nodiscard]] virtual bool reports_shift_apart() { return false; }
  // Called just before shut_down when the program did not end normally (a stop, or an error
  // report still to print): a host that leaves the last screen standing puts what comes after
  // it (the report, the shell's prompt) on a line of its own.
  virtual void ending_abnormally() {}
  // The program has ended (normally, by a stop, or with an error report still to print): the
  // host restores the machine and leaves `final_screen` standing. Called exactly once.
  virtual void shut_down(const Screen& final_screen) = 0;
};

}  // namespace console
