// The running program's console: all state behind the operations of screen.h, keyboard.h and
// sound.h. Internal to the console library.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/host.h"
#include "console/internal/music.h"
#include "console/keyboard.h"
#include "console/run.h"
#include "console/screen.h"

namespace console {

struct FunctionKeyState {
  FunctionKeyHandler handler;
  bool enabled = false;
  bool held = false;
  bool pending = false;
  // While pending: the number of the first key typed after the press (see TypedKey). Keys
  // numbered below it were typed before the press and go to the interrupted step.
  std::uint64_t typed_after = 0;
};

// A key in the type-ahead buffer with its place in typing order, so that a function-key press
// collected in the same burst is answered before the keys typed after it.
struct TypedKey {
  std::string text;
  std::uint64_t number = 0;
};

inline constexpr std::size_t type_ahead_capacity = 64;

struct ConsoleState {
  Host* host = nullptr;
  ProgramInfo info;

  // Output.
  Screen screen;
  int foreground = 7;
  int background = 0;
  std::uint8_t attribute = 7;
  int row = 1;
  int column = 1;  // 1 to width + 1 (pending wrap)
  bool cursor_visible = false;
  bool line_input_active = false;
  int adapter = 0;                          // 0 until first asked
  std::optional<CursorView> placed_cursor;  // shown instead of the print position's cursor

  // Input.
  std::deque<TypedKey> type_ahead;
  std::uint64_t keys_typed = 0;                      // the number the next typed key gets
  std::array<FunctionKeyState, 11> function_keys{};  // index 1-10
  // How many of them have `pending` set (see set_press_pending): every operation looks at it
  // before it looks through the keys.
  int presses_pending = 0;
  bool handler_running = false;
  int lock_flags = 0;
  bool break_trapped = false;
  std::vector<HostKey> incoming;
  long scroll_count = 0;   // window scrolls so far (line input follows its echo with it)
  int passive_streak = 0;  // consecutive operations that only looked for input or time
  // Consecutive empty key reads with no console operation in between but check_events: the
  // program does nothing but wait for a key.
  int key_wait_streak = 0;
  // Operations left that need not ask the host for keys (Host::calls_to_skip).
  int host_calls_to_skip = 0;

  // Random numbers.
  std::uint32_t random_state = 327680;

  // Leave-game confirmation.
  LeaveGameValues leave;
  std::uint64_t leave_registration = 0;  // the LeaveGameRegistration in force; 0: none
  int saved_row = 1;
  int saved_column = 1;

  // Sound.
  MusicSettings music;
};

namespace detail {
// The running program's console, or null; only run_program sets it.
extern ConsoleState* current_console;
[[noreturn]] void no_console_running();
}  // namespace detail

// The running program's console; fails when no program runs. Inline: every operation asks for
// it several times, and one screen redraw is thousands of operations.
[[nodiscard]] inline ConsoleState& state() {
  if (detail::current_console == nullptr) [[unlikely]] {
    detail::no_console_running();
  }
  return *detail::current_console;
}
// The running program's console, or null when no program runs.
[[nodiscard]] inline ConsoleState* running_console() {
  return detail::current_console;
}
[[nodiscard]] inline Host& host() {
  return *state().host;
}

// Out of line: what begin_key_operation does only now and then.
void collect_from_host(ConsoleState& s);
void deliver_pending_event(ConsoleState& s);

// The start of read_key and check_events, which do not end a wait for a key: collects keys and
// delivers pending function-key events (unless a handler is running). Inline: one screen redraw
// is thousands of operations, and nearly always the host has nothing to say and no event is due.
inline void begin_key_operation() {
  ConsoleState& s = state();
  if (s.host_calls_to_skip > 0) [[likely]] {
    --s.host_calls_to_skip;
  } else {
    collect_from_host(s);
  }
  if (!s.handler_running && s.presses_pending != 0) [[unlikely]] {
    deliver_pending_event(s);
  }
}
// The same at the start of every other console operation, which also ends a wait for a key.
// Operations that only ask (cursor_row, read_cell) call it too.
inline void begin_operation() {
  state().key_wait_streak = 0;
  begin_key_operation();
}
// Whether a function-key press waits to be answered before `key`, which was typed after it.
[[nodiscard]] bool press_due_before(const TypedKey& key);
// Collects keys from the host into the type-ahead buffer and the function-key flags; no events.
void collect_keys(bool waiting_for_key);
// Shows the screen and sleeps until `deadline` (host time) or input, collecting keys; delivers
// no events. Sound waits use it. `no_deadline` sleeps until input or a signal.
void idle_until(Duration deadline);
inline constexpr Duration no_deadline = Duration::max();
// The cursor as the host shows it.
[[nodiscard]] CursorView cursor_view();
// Sets or clears a function key's pending press, keeping presses_pending in step.
inline void set_press_pending(ConsoleState& s, FunctionKeyState& f, bool pending) {
  if (f.pending != pending) s.presses_pending += pending ? 1 : -1;
  f.pending = pending;
}
// A console operation that is not only a look at input or time ends a passive streak.
inline void note_activity() {
  state().passive_streak = 0;
}

// Internal to restart and end: the sound module's hooks (defined with the sound operations).
void sound_reset();      // stop all sound, music settings to their start values
void sound_shut_down();  // silence and stop the player at the end of the program
void sound_beep();       // printed code 7

}  // namespace console
