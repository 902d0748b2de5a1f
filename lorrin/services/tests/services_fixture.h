// Running service calls as a program on the headless host.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "console/headless.h"
#include "console/run.h"

namespace lorrin::testing {

// Runs `body` as a program on `host`; a body cut short by an error or a stop fails the test.
inline void run_services(console::HeadlessHost& host, const std::function<void()>& body) {
  const console::RunResult result = console::run_headless(host, body, "services");
  EXPECT_EQ(result.outcome, console::RunOutcome::ended)
      << "error " << result.error_number << " in " << result.error_operation << "; stop "
      << result.stop_reason;
}

inline void run_services(const std::function<void()>& body) {
  console::HeadlessHost host;
  run_services(host, body);
}

}  // namespace lorrin::testing
