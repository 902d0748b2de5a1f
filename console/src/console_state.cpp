#include "console_state.h"

#include <chrono>
#include <iterator>
#include <utility>

#include "console/internal/failure.h"
#include "run_control.h"

namespace console {

ConsoleState* detail::current_console = nullptr;

void detail::no_console_running() {
  fail("console (no program is running)");
}

ConsoleState* exchange_current(ConsoleState* next) {
  ConsoleState* previous = detail::current_console;
  detail::current_console = next;
  return previous;
}

CursorView cursor_view() {
  const ConsoleState& s = state();
  if (s.placed_cursor) return *s.placed_cursor;
  const int width = s.screen.width();
  return CursorView{s.row, s.column > width ? width : s.column,
                    s.cursor_visible || s.line_input_active};
}

const Screen& current_screen() {
  return state().screen;
}

namespace {

void type_ahead(ConsoleState& s, std::string key) {
  if (s.type_ahead.size() < type_ahead_capacity) {
    s.type_ahead.push_back(TypedKey{std::move(key), s.keys_typed++});
  }
}

void route_key(ConsoleState& s, const HostKey& key) {
  switch (key.kind) {
    case HostKey::Kind::interrupt:
      // Unless the program has trapped it, Ctrl+C ends the program at once, cleanly.
      if (!s.break_trapped) throw HostStop{130, "interrupted"};
      type_ahead(s, std::string(1, '\x03'));
      return;
    case HostKey::Kind::extended:
      if (key.code >= 59 && key.code <= 68) {
        FunctionKeyState& f = s.function_keys[static_cast<std::size_t>(key.code - 58)];
        if (f.enabled || f.held) {
          if (!f.pending) f.typed_after = s.keys_typed;
          set_press_pending(s, f, true);
          return;
        }
      }
      type_ahead(s, std::string{'\0', static_cast<char>(key.code)});
      return;
    case HostKey::Kind::character: {
      char c = static_cast<char>(key.code);
      if ((s.lock_flags & 64) != 0) {
        // Caps Lock raises the letters; Shift lowers them again where the host can tell it from
        // the letter. Where it cannot (a terminal), a capital may be the user's own Caps Lock.
        if (c >= 'a' && c <= 'z') {
          c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z' && s.host->reports_shift_apart()) {
          c = static_cast<char>(c - 'A' + 'a');
        }
      }
      type_ahead(s, std::string(1, c));
      return;
    }
  }
}

// Apart from ask_host, which runs at many operations and nearly always brings no key: inlined,
// its strings would make every call pay for a stack frame it does not need.
[[gnu::noinline]] void route_keys(ConsoleState& s) {
  for (const HostKey& key : s.incoming) route_key(s, key);
}

void ask_host(ConsoleState& s, bool waiting_for_key) {
  s.incoming.clear();
  s.host->collect_keys(s.incoming, waiting_for_key);
  if (!s.incoming.empty()) route_keys(s);
}

}  // namespace

void collect_from_host(ConsoleState& s) {
  ask_host(s, false);
  if (s.incoming.empty()) s.host_calls_to_skip = s.host->calls_to_skip();
}

void deliver_pending_event(ConsoleState& s) {
  for (int key = 1; key <= 10; ++key) {
    FunctionKeyState& f = s.function_keys[static_cast<std::size_t>(key)];
    if (!f.enabled || !f.pending || f.held) continue;
    set_press_pending(s, f, false);
    f.held = true;
    s.key_wait_streak = 0;  // the handler may change what the program waits for
    // A copy: the handler may register another one while it runs.
    const FunctionKeyHandler handler = f.handler;
    // Keys typed before the press belong to the interrupted step: the handler reads only the
    // ones typed after it, and the others wait in front of them again once it returns.
    std::deque<TypedKey> earlier;
    while (!s.type_ahead.empty() && s.type_ahead.front().number < f.typed_after) {
      earlier.push_back(std::move(s.type_ahead.front()));
      s.type_ahead.pop_front();
    }
    s.handler_running = true;
    struct Running {
      ConsoleState& s;
      std::deque<TypedKey>& earlier;
      ~Running() {
        s.handler_running = false;
        s.type_ahead.insert(s.type_ahead.begin(), std::make_move_iterator(earlier.begin()),
                            std::make_move_iterator(earlier.end()));
      }
    } running{s, earlier};
    if (handler) handler();
    FunctionKeyState& after = s.function_keys[static_cast<std::size_t>(key)];
    if (after.enabled) after.held = false;
    return;  // one event per step boundary; a press during the handler waits for the next
  }
}

void collect_keys(bool waiting_for_key) {
  ask_host(state(), waiting_for_key);
}

void deliver_events() {
  ConsoleState& s = state();
  // Without a pending press (nearly always) there is nothing to look through.
  if (!s.handler_running && s.presses_pending != 0) deliver_pending_event(s);
}

bool press_due_before(const TypedKey& key) {
  const ConsoleState& s = state();
  if (s.handler_running || s.presses_pending == 0) return false;
  for (std::size_t k = 1; k <= 10; ++k) {
    const FunctionKeyState& f = s.function_keys[k];
    if (f.enabled && f.pending && !f.held && f.typed_after <= key.number) return true;
  }
  return false;
}

void idle_until(Duration deadline) {
  ConsoleState& s = state();
  s.host->present(s.screen, cursor_view());
  if (s.host->now() < deadline) s.host->wait_until(deadline);
  collect_keys(false);
}

}  // namespace console
