// Keys, function-key events, line input, the clock, random numbers, pauses, and the two ways a
// program ends. Bounds policy: see screen.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_codes.h"

namespace console {

// The key text of an extended key: code 0 followed by the scan code.
[[nodiscard]] std::string extended_key(int scan_code);

// Key text: empty when no key waits, one character, or 0 + scan code.
[[nodiscard]] std::string read_key();
std::string wait_key();  // the key may be dropped: "strike any key"
// Drops every key typed and not yet read (without waiting for any).
void discard_type_ahead();

// Prompted line input: prints the prompt and "? ", reads a line, and answers malformed entries
// with "Redo from start" until the entry fits the target.
void input_line(std::string_view prompt, float& target);
void input_line(std::string_view prompt, double& target);
void input_line(std::string_view prompt, std::string& target);

// Function keys 1-10 (F1-F10).
using FunctionKeyHandler = std::function<void()>;
void on_function_key(int key, FunctionKeyHandler handler);
void enable_function_key(int key);
void disable_function_key(int key);
// Traps F1-F9 with handlers that do nothing, so that they never reach the program's key reads.
void swallow_function_keys();
// Delivers pending function-key events; programs call it in their waiting loops.
void check_events();

// Lock flags: 64 Caps Lock, 32 Num Lock, 16 Scroll Lock, 128 Insert. With Caps Lock on, letters
// arrive in upper case (with Shift in lower case).
void set_keyboard_locks(int flags);
[[nodiscard]] int keyboard_locks();

// While trapped, Ctrl+C (Ctrl+Break) no longer ends the program: it arrives as the key text
// "\x03" (Ctrl+C), for programs that ignore or handle it themselves. Off at program start.
void trap_break(bool trapped);
// Traps Ctrl+C while it lives and puts the trapping back as it was when it ends. The end only
// sets the flag, asking the host nothing: it may come while a stop from the host (a signal)
// unwinds the program, and a second stop thrown then would abort the program.
class [[nodiscard]] BreakTrap {
 public:
  BreakTrap();
  ~BreakTrap();
  BreakTrap(const BreakTrap&) = delete;
  BreakTrap& operator=(const BreakTrap&) = delete;

 private:
  bool before_;
};

// Seconds since midnight, advancing in clock ticks of about 1/18.2 second.
[[nodiscard]] float timer_seconds();
// hh:mm:ss, rounded at 50 hundredths; the hour is not wrapped.
[[nodiscard]] std::string time_string();

[[nodiscard]] float random_unit();  // k / 16777216, 0 <= k < 16777216
void seed_random(double seed);

// An empty counting loop of `steps` steps: every program's short pauses. One step lasts
// pause_step; events are delivered at every step, so F10 interrupts a pause.
void pause_steps(long steps);

// Discards the program's state and runs it again from its first step; the screen, colours,
// cursor, type-ahead and random state stay. Never returns.
[[noreturn]] void restart_program();
// Ends the program with exit status 0; the screen stays as it is. Never returns.
[[noreturn]] void end_program();

// --- Leave-game confirmation -------------------------------------------------------------------

// The per-program values of the F10 confirmation.
struct LeaveGameValues {
  int clear_blanks = 79;                   // blanks printed to clear row 25
  std::optional<int> question_foreground;  // set with question_background before the
  std::optional<int> question_background;  // question; none: the colour stays as it was
  int question_column = 22;
  int hint_foreground = 0;
  int hint_background = 7;
  int hint_column = 24;
  bool restore_cursor_always = true;  // false: only when saved_row != 1 and saved_column >= 1
  int initial_saved_row = 1;
  int initial_saved_column = 1;
  // Runs on a yes answer; it ends the program.
  std::function<void()> exit_routine;
  // Reads the yes/no answer; none: read_key until Y, y, N or n. Returns true for yes.
  std::function<bool()> yes_no_reader;
};

// While it lives, its values are the running program's leave-game values; when it ends they go
// back to the start values, so a reader or exit routine that refers to the program's own state
// never outlives that state: declare it after that state, in the same scope.
class [[nodiscard]] LeaveGameRegistration {
 public:
  LeaveGameRegistration(const LeaveGameRegistration&) = delete;
  LeaveGameRegistration& operator=(const LeaveGameRegistration&) = delete;
  ~LeaveGameRegistration();

 private:
  friend LeaveGameRegistration use_leave_game(LeaveGameValues values);
  explicit LeaveGameRegistration(std::uint64_t id) : id_(id) {}
  std::uint64_t id_;
};

// Makes these the values of the running program and sets the saved cursor to their start values.
// restart_program forgets them with every other registration: a program sets them at its start.
LeaveGameRegistration use_leave_game(LeaveGameValues values);
// The F10 handler: register it with on_function_key(10, confirm_leave_game).
void confirm_leave_game();
void show_f10_hint();

}  // namespace console
