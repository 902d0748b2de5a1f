// Keys, function-key events, pauses, the clock and random numbers.
#include "console/keyboard.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/internal/failure.h"
#include "console_state.h"
#include "run_control.h"

namespace console {

namespace {

using namespace std::chrono_literals;

// A program polling the keys and the clock with nothing else in between is waiting; from the
// second look on it sleeps this long at most, waking at once on input. A program that only reads
// keys sleeps until one comes (or a signal): nothing else it could see changes meanwhile.
constexpr Duration poll_sleep = 10ms;

FunctionKeyState& function_key(std::string_view operation, int key) {
  if (key < 1 || key > 10) fail(operation);
  return state().function_keys[static_cast<std::size_t>(key)];
}

// Sleeps a little when the program has done nothing but look for input or time since the last
// look, so polling loops leave the processor idle.
void rest_if_polling() {
  ConsoleState& s = state();
  if (++s.passive_streak < 2) return;
  idle_until(s.host->now() + poll_sleep);
}

struct ClockReading {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

ClockReading read_clock() {
  const auto since_midnight = state().host->time_since_midnight();
  const long long centis =
      std::chrono::duration_cast<std::chrono::duration<long long, std::centi>>(since_midnight)
          .count();
  const long long total_seconds = centis / 100;
  ClockReading r;
  r.hundredths = static_cast<int>(centis % 100);
  r.seconds = static_cast<int>(total_seconds % 60);
  r.minutes = static_cast<int>(total_seconds / 60 % 60);
  r.hours = static_cast<int>(total_seconds / 3600);
  return r;
}

}  // namespace

std::string extended_key(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

std::string read_key() {
  begin_key_operation();
  ConsoleState& s = state();
  s.host->present(s.screen, cursor_view());
  if (s.type_ahead.empty()) {
    collect_keys(true);
    if (s.type_ahead.empty()) {
      if (s.key_wait_streak > 0) {
        idle_until(no_deadline);
      } else {
        rest_if_polling();
      }
    }
  }
  // A press that came in one burst with the keys typed after it is answered before them.
  while (!s.type_ahead.empty() && press_due_before(s.type_ahead.front())) deliver_events();
  if (s.type_ahead.empty()) {
    ++s.key_wait_streak;
    return {};
  }
  s.passive_streak = 0;
  s.key_wait_streak = 0;
  std::string key = std::move(s.type_ahead.front().text);
  s.type_ahead.pop_front();
  return key;
}

std::string wait_key() {
  for (;;) {
    std::string key = read_key();
    if (!key.empty()) return key;
  }
}

void discard_type_ahead() {
  begin_operation();
  state().type_ahead.clear();
}

void on_function_key(int key, FunctionKeyHandler handler) {
  begin_operation();
  function_key("on_function_key", key).handler = std::move(handler);
}

void enable_function_key(int key) {
  begin_operation();
  function_key("enable_function_key", key).enabled = true;
}

void disable_function_key(int key) {
  begin_operation();
  FunctionKeyState& f = function_key("disable_function_key", key);
  f.enabled = false;
  f.held = false;
  set_press_pending(state(), f, false);
}

void swallow_function_keys() {
  for (int key = 1; key <= 9; ++key) {
    on_function_key(key, [] {});
    enable_function_key(key);
  }
}

// Only delivers: a program's wait loops sleep in the read_key or timer_seconds they also call,
// so check_events alone never stretches a step, and a loop of read_key and check_events is
// still a plain wait for a key.
void check_events() {
  begin_key_operation();
}

void set_keyboard_locks(int flags) {
  begin_operation();
  if (flags < 0 || flags > 255) fail("set_keyboard_locks");
  ConsoleState& s = state();
  const bool caps_before = (s.lock_flags & 64) != 0;
  s.lock_flags = flags;
  const bool caps_now = (flags & 64) != 0;
  if (caps_now != caps_before) s.host->caps_lock_changed(caps_now);
}

int keyboard_locks() {
  begin_operation();
  return state().lock_flags;
}

void trap_break(bool trapped) {
  begin_operation();
  state().break_trapped = trapped;
}

BreakTrap::BreakTrap() : before_(state().break_trapped) {
  trap_break(true);
}

BreakTrap::~BreakTrap() {
  if (ConsoleState* s = running_console()) s->break_trapped = before_;
}

float timer_seconds() {
  begin_operation();
  rest_if_polling();
  const ClockReading r = read_clock();
  const int whole = (r.hours * 60 + r.minutes) * 60 + r.seconds;
  return static_cast<float>(whole) + static_cast<float>(r.hundredths) / 100.0F;
}

std::string time_string() {
  begin_operation();
  ClockReading r = read_clock();
  if (r.hundredths >= 50) {
    if (++r.seconds == 60) {
      r.seconds = 0;
      if (++r.minutes == 60) {
        r.minutes = 0;
        ++r.hours;  // not wrapped: 23:59:59.50 reads 24:00:00
      }
    }
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", r.hours % 100, r.minutes, r.seconds);
  return text;
}

float random_unit() {
  begin_operation();
  std::uint32_t& s = state().random_state;
  s = (s * 214013U + 2531011U) & 0xFFFFFFU;
  return static_cast<float>(s) / 16777216.0F;
}

void seed_random(double seed) {
  begin_operation();
  // The seed's bit pattern, copied: std::bit_cast is missing from older standard libraries.
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof seed);
  std::memcpy(&bits, &seed, sizeof bits);
  const auto word = static_cast<std::uint32_t>(((bits >> 48) ^ (bits >> 32)) & 0xFFFFU);
  std::uint32_t& s = state().random_state;
  s = (s & 0xFFU) | (word << 8);
}

void pause_steps(long steps) {
  begin_operation();
  note_activity();
  ConsoleState& s = state();
  Host& h = *s.host;
  Duration left = pause_step * (steps < 0 ? 0 : steps);
  while (left > Duration::zero()) {
    const Duration start = h.now();
    idle_until(start + left);
    left -= h.now() - start;
    // A handler that runs here runs between two steps: the steps left still follow it.
    deliver_events();
  }
}

void restart_program() {
  throw RestartRequest{};
}

void end_program() {
  throw EndRequest{};
}

}  // namespace console
