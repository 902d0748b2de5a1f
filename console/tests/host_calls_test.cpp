// A host that can tell that the next calls would bring nothing lets the console leave them out;
// every other host is asked at every operation, as recordings and scripted tests count on.
#include <functional>
#include <string>

#include "console/forwarding_host.h"
#include "console_fixture.h"

namespace console::testing {
namespace {

class CountingHost final : public ForwardingHost {
 public:
  CountingHost(Host& inner, int skip) : ForwardingHost(inner), skip_(skip) {}
  void collect_keys(std::vector<HostKey>& out, bool waiting_for_key) override {
    if (!waiting_for_key) ++calls;
    ForwardingHost::collect_keys(out, waiting_for_key);
  }
  [[nodiscard]] int calls_to_skip() override { return skip_; }
  int calls = 0;

 private:
  int skip_;
};

void run_on(Host& host, const std::function<void()>& body) {
  const RunResult result = run_program(host, ProgramInfo{"demo"}, body);
  EXPECT_EQ(result.outcome, RunOutcome::ended) << result.stop_reason;
}

// Twelve cells written: with 3 to skip after each empty answer, the host hears operations 1, 5
// and 9.
TEST(HostCalls, TheConsoleLeavesOutTheCallsTheHostCanDoWithout) {
  struct Case {
    int skip;
    int calls;
  };
  for (const Case c : {Case{0, 12}, Case{3, 3}, Case{11, 1}, Case{20, 1}}) {
    HeadlessHost headless;
    CountingHost host(headless, c.skip);
    run_on(host, [&] {
      const int before = host.calls;
      for (int column = 1; column <= 12; ++column) write_cell(1, column, 'x');
      EXPECT_EQ(host.calls - before, c.calls) << "skip " << c.skip;
    });
  }
}

TEST(HostCalls, AForwardingHostIsAskedAtEveryOperation) {
  HeadlessHost headless;
  ForwardingHost host(headless);
  EXPECT_EQ(static_cast<Host&>(host).calls_to_skip(), 0);
  EXPECT_EQ(static_cast<Host&>(headless).calls_to_skip(), 0);
}

// Skipped calls never hold back a key the program waits for, nor one typed while it draws.
TEST(HostCalls, KeysStillArriveWhileCallsAreSkipped) {
  HeadlessHost headless;
  headless.type("a").type("b", 5ms, HeadlessHost::Delivery::at_time);
  CountingHost host(headless, 15);
  run_on(host, [] {
    for (int column = 1; column <= 7; ++column) write_cell(2, column, 'y');
    EXPECT_EQ(wait_key(), "a");
    pause_steps(10);
    for (int column = 1; column <= 40; ++column) write_cell(3, column, 'z');
    EXPECT_EQ(wait_key(), "b");
  });
}

}  // namespace
}  // namespace console::testing
