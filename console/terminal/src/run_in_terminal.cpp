/*
 * Runs a program on the process's own standard input and output and returns its exit status, or 1
 * when the terminal cannot be opened.
 */
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/internal/terminal_host.h"
#include "console/terminal.h"

namespace console {

int run_in_terminal(const ProgramInfo& info, const std::function<void()>& entry) {
  const std::string name = info.name.empty() ? "console" : std::string(info.name);
  std::string error;
  std::unique_ptr<TerminalHost> host = TerminalHost::open(STDIN_FILENO, STDOUT_FILENO, error);
  if (host == nullptr) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    return 1;
  }
  const RunResult result = run_program(*host, info, entry);
  // Asked while the host still exists; the report is printed after the host is gone.
  const bool mid_line = host->left_mid_line();
  host.reset();
  if (result.outcome == RunOutcome::error) {
    std::fprintf(stderr, "%s%s\n", mid_line ? "\n" : "", error_report(info, result).c_str());
  }
  return result.exit_status;
}

}  // namespace console
