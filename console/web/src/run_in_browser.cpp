/*
 * Runs a program on a browser host, then passes on how it ended through pcc_ended, as code 0, 1 or
 * 2 and a text.
 */
#include <string>

#include "bridge.h"
#include "browser_host.h"
#include "console/browser.h"

namespace console {

int run_in_browser(const ProgramInfo& info, const std::function<void()>& entry) {
  BrowserHost host;
  const RunResult result = run_program(host, info, entry);
  std::string message;
  int outcome = 0;
  switch (result.outcome) {
    case RunOutcome::ended:
      break;
    case RunOutcome::error:
      outcome = 1;
      message = error_report(info, result);
      break;
    case RunOutcome::stopped:
      outcome = 2;
      message = result.stop_reason;
      break;
  }
  // The text is empty when the program simply ended.
  pcc_ended(outcome, message.c_str());
  return result.exit_status;
}

}  // namespace console
