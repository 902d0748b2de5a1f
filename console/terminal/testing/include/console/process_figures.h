// What the scheduler counted for a running process, for the benchmarks: summed over every thread
// in /proc/PID/task, so that the sound player's thread counts with the program's own.
#pragma once

#include <chrono>
#include <optional>

namespace console::testing {

struct ProcessFigures {
  long long run_ns = 0;            // processor time, by the scheduler's count
  long long context_switches = 0;  // voluntary and involuntary: wake-ups and preemptions
};

// nullopt when the process is gone (or /proc cannot be read).
[[nodiscard]] std::optional<ProcessFigures> process_figures(int pid);

// The process's load over `window`, which the caller's thread sleeps through.
struct ProcessLoad {
  double seconds = 0;  // the window as measured on the steady clock
  double run_ms = 0;
  double percent_of_core = 0;
  double wakeups_per_second = 0;
};

// nullopt when the process was gone at the start or the end of the window.
[[nodiscard]] std::optional<ProcessLoad> process_load(int pid, std::chrono::milliseconds window);

}  // namespace console::testing
