// A program that only waits for a key sleeps until one comes: no wake-ups meanwhile. Loops that
// also read the clock or draw random numbers between their key reads keep a short bounded sleep,
// so that what they count or show still moves.
#include <functional>
#include <string>
#include <vector>

#include "console_fixture.h"

namespace console::testing {
namespace {

const std::string f10 = extended_key(scan::f10);

struct Wait {
  const char* name;
  std::function<std::string()> read;
};

std::string read_key_and_check_events() {
  for (;;) {
    std::string key = read_key();
    if (!key.empty()) return key;
    check_events();
  }
}

std::string plain_read_key_loop() {
  std::string key;
  while ((key = read_key()).empty()) {
  }
  return key;
}

std::string line_of_text() {
  std::string line;
  input_line("Name", line);
  return line;
}

TEST(KeyWait, AProgramOnlyWaitingForAKeyDoesNotWakeUntilItComes) {
  const std::vector<Wait> waits{
      {"wait_key", wait_key},
      {"read_key loop", plain_read_key_loop},
      {"read_key and check_events", read_key_and_check_events},
      {"input_line", line_of_text},
  };
  for (const Wait& wait : waits) {
    SCOPED_TRACE(wait.name);
    HeadlessHost host;
    host.type("k", 10s).type("\r");
    std::string key;
    long waits_before = 0;
    run_ended(host, [&] {
      print_text("Waiting");
      waits_before = host.waits();
      key = wait.read();
    });
    EXPECT_EQ(key, "k");
    EXPECT_GE(host.elapsed(), 10s);
    EXPECT_LE(host.waits() - waits_before, 3);  // one sleep per key, not one every 10 ms
  }
}

// The leave-game question reads its answer with the console's own yes/no reader.
TEST(KeyWait, TheLeaveQuestionWaitsWithoutWakingToo) {
  HeadlessHost host;
  host.key(f10).type("n", 10s).type("k", 10s);
  std::string key;
  run_ended(host, [&] {
    LeaveGameValues values;
    values.exit_routine = [] { end_program(); };
    const LeaveGameRegistration leave = use_leave_game(std::move(values));
    on_function_key(10, confirm_leave_game);
    show_f10_hint();
    key = wait_key();
  });
  EXPECT_EQ(key, "k");
  EXPECT_GE(host.elapsed(), 20s);
  EXPECT_LE(host.waits(), 6);
}

// The sleep still ends at once for a key or a function-key press that comes at any time.
TEST(KeyWait, APressEndsTheSleepWhenItComes) {
  HeadlessHost host;
  host.key(f10, 5s, HeadlessHost::Delivery::at_time).type("q", 10s);
  Duration handled{};
  std::string key;
  run_ended(host, [&] {
    on_function_key(10, [&] { handled = host.now(); });
    enable_function_key(10);
    key = wait_key();
  });
  EXPECT_EQ(handled, 5s);
  EXPECT_EQ(key, "q");
}

// Between the key reads these loops read the clock or draw numbers: they keep sleeping 10 ms at
// a time, so a clock shown or a count taken goes on while they wait.
TEST(KeyWait, LoopsThatDoMoreThanReadKeysKeepAShortSleep) {
  const std::vector<Wait> loops{
      {"timer_seconds",
       [] {
         std::string key;
         while ((key = read_key()).empty()) (void)timer_seconds();
         return key;
       }},
      {"random_unit",
       [] {
         std::string key;
         while ((key = read_key()).empty()) (void)random_unit();
         return key;
       }},
  };
  for (const Wait& loop : loops) {
    SCOPED_TRACE(loop.name);
    HeadlessHost host;
    host.type("k", 2s);
    std::string key;
    run_ended(host, [&] { key = loop.read(); });
    EXPECT_EQ(key, "k");
    EXPECT_GE(host.waits(), 2000 / 10 - 5);
    EXPECT_LE(host.waits(), 2 * 2000 / 10 + 5);
  }
}

// A wait that nothing will end: the headless host stops it at its idle limit, in one sleep.
TEST(KeyWait, AWaitWithNothingScriptedEndsAtTheIdleLimit) {
  HeadlessHost host;
  host.set_idle_limit(30s);
  const RunResult result = run_body(host, [] { (void)wait_key(); });
  EXPECT_EQ(result.outcome, RunOutcome::stopped);
  EXPECT_EQ(result.stop_reason, "script ran out");
  EXPECT_GT(host.elapsed(), 30s);
  EXPECT_LT(host.elapsed(), 31s);
  EXPECT_LE(host.waits(), 2);
}

}  // namespace
}  // namespace console::testing
