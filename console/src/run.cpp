// Running a program: its entry again after every restart, until it ends.
#include "console/run.h"

#include "console/internal/failure.h"
#include "console_state.h"
#include "run_control.h"

namespace console {

namespace {

// What restart_program discards: registrations, events, sound and the program's own leave-game
// values. The screen, colours, cursor, type-ahead, locks and random state stay.
void reset_for_restart(ConsoleState& s) {
  s.function_keys = {};
  s.presses_pending = 0;
  s.handler_running = false;
  s.line_input_active = false;
  s.passive_streak = 0;
  s.leave = LeaveGameValues{};
  s.leave_registration = 0;
  s.saved_row = 1;
  s.saved_column = 1;
  sound_reset();
}

struct CurrentConsole {
  explicit CurrentConsole(ConsoleState& s) : previous(exchange_current(&s)) {}
  ~CurrentConsole() { exchange_current(previous); }
  CurrentConsole(const CurrentConsole&) = delete;
  CurrentConsole& operator=(const CurrentConsole&) = delete;
  ConsoleState* previous;
};

}  // namespace

RunResult run_program(Host& host, const ProgramInfo& info, const std::function<void()>& entry) {
  ConsoleState s;
  s.host = &host;
  s.info = info;
  CurrentConsole current(s);
  RunResult result;
  bool shut = false;
  const auto shut_down = [&](bool abnormal) {
    if (shut) return;
    shut = true;
    try {
      sound_shut_down();
    } catch (...) {
      // The host is going away; its sound must not keep the terminal from being restored.
    }
    // The host leaves the last screen standing with its cursor where the program left it, also
    // when the program drew after its last wait.
    try {
      host.present(s.screen, cursor_view());
    } catch (...) {
      // A host that is stopping may refuse to draw; restoring it matters more.
    }
    if (abnormal) host.ending_abnormally();
    host.shut_down(s.screen);
  };
  try {
    for (;;) {
      try {
        entry();
        break;
      } catch (const RestartRequest&) {
        reset_for_restart(s);
        ++result.restarts;
      }
    }
  } catch (const EndRequest&) {
  } catch (const ConsoleError& error) {
    result.outcome = RunOutcome::error;
    result.exit_status = 2;
    result.error_number = error.error_number;
    result.error_operation = error.operation;
  } catch (const HostStop& stop) {
    result.outcome = RunOutcome::stopped;
    result.exit_status = stop.exit_status;
    result.stop_reason = stop.reason;
  } catch (...) {
    shut_down(true);
    throw;
  }
  shut_down(result.outcome != RunOutcome::ended);
  return result;
}

std::string error_report(const ProgramInfo& info, const RunResult& result) {
  if (result.outcome != RunOutcome::error) return {};
  return error_report_line(info.name, result.error_operation, result.error_number);
}

}  // namespace console
