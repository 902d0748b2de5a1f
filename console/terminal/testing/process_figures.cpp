/*
 * Samples the kernel's per-thread scheduler counters under /proc and turns two samples into rates.
 * process_figures adds up one snapshot; process_load takes one on each side of a sleep and divides
 * the differences by the time measured. Nothing is kept between calls.
 */
#include "console/process_figures.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace console::testing {

namespace {

// The two counts of a status line "voluntary_ctxt_switches:\t12".
long long switches_in(const std::filesystem::path& status_path) {
  long long total = 0;
  std::ifstream status(status_path);
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("voluntary_ctxt_switches:") ||
        line.starts_with("nonvoluntary_ctxt_switches:")) {
      // The tab left after the colon is skipped by stoll, so "voluntary_ctxt_switches:\t12" adds
      // 12.
      total += std::stoll(line.substr(line.find(':') + 1));
    }
  }
  return total;
}

}  // namespace

std::optional<ProcessFigures> process_figures(int pid) {
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  std::filesystem::directory_iterator listing(tasks, error);
  // With the error_code overload, a missing task directory gives nullopt here instead of an
  // exception.
  if (error) return std::nullopt;
  ProcessFigures figures;
  // A thread that ends while it is listed is skipped: its time is gone from the process too.
  for (const auto& task : listing) {
    std::ifstream schedstat(task.path() / "schedstat");
    long long run_ns = 0;
    // Only the first field, the run time, is read; a failed read skips the thread before either
    // sum changes.
    if (!(schedstat >> run_ns)) continue;
    figures.run_ns += run_ns;
    figures.context_switches += switches_in(task.path() / "status");
  }
  return figures;
}

std::optional<ProcessLoad> process_load(int pid, std::chrono::milliseconds window) {
  const auto before = process_figures(pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(window);
  const auto after = process_figures(pid);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!before || !after || seconds <= 0) return std::nullopt;
  const auto run_ns = static_cast<double>(after->run_ns - before->run_ns);
  ProcessLoad load;
  load.seconds = seconds;
  load.run_ms = run_ns / 1e6;
  // 50 ms run in a 2 s window gives 2.5; threads running in parallel can take it above 100.
  load.percent_of_core = 100.0 * run_ns / 1e9 / seconds;
  load.wakeups_per_second =
      static_cast<double>(after->context_switches - before->context_switches) / seconds;
  return load;
}

}  // namespace console::testing
