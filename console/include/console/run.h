// Running a program on a host: the program's entry function runs until end_program, and again
// from the top after every restart_program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/host.h"

namespace console {

struct ProgramInfo {
  std::string_view name;  // used in the error report
};

enum class RunOutcome {
  ended,    // end_program (or the entry returned)
  error,    // a console operation got an illegal argument; see error_number / error_operation
  stopped,  // the host stopped the program (HostStop), see stop_reason
};

struct RunResult {
  RunOutcome outcome = RunOutcome::ended;
  int exit_status = 0;
  int error_number = 0;
  std::string error_operation;
  std::string stop_reason;
  int restarts = 0;
};

// Runs `entry` on `host` until the program ends. Calls host.shut_down exactly once.
RunResult run_program(Host& host, const ProgramInfo& info, const std::function<void()>& entry);

// The error report line for a result with outcome error (empty otherwise).
[[nodiscard]] std::string error_report(const ProgramInfo& info, const RunResult& result);

// The time of one step of pause_steps, the same for every program: 0.5 ms.
inline constexpr Duration pause_step = std::chrono::microseconds(500);

}  // namespace console
