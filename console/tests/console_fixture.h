// Shared set-up for console tests: a headless host and a body run as the program.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "console/headless.h"
#include "console/keyboard.h"
#include "console/run.h"
#include "console/screen.h"
#include "console/screen_expect.h"

namespace console::testing {

using namespace std::chrono_literals;

// Runs `body` as a program on `host`; the body's own EXPECTs run inside it.
inline RunResult run_body(HeadlessHost& host, const std::function<void()>& body) {
  return run_headless(host, body);
}

inline RunResult run_body(const std::function<void()>& body) {
  HeadlessHost host;
  return run_headless(host, body);
}

// Like run_body, for bodies that must end normally: an error report or a stop that cut the body
// short (and skipped the expectations after it) fails the test.
inline void run_ended(HeadlessHost& host, const std::function<void()>& body) {
  const RunResult result = run_headless(host, body);
  EXPECT_EQ(result.outcome, RunOutcome::ended)
      << "error " << result.error_number << " in " << result.error_operation << "; stop "
      << result.stop_reason;
}

inline void run_ended(const std::function<void()>& body) {
  HeadlessHost host;
  run_ended(host, body);
}

}  // namespace console::testing
