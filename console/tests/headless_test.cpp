// The headless host as game tests use it: its clock, its key script and when it gives up.
#include <string>

#include "console_fixture.h"

namespace console::testing {
namespace {

TEST(Headless, TheClockOfDayWrapsAtMidnight) {
  HeadlessHost host;
  host.set_time_of_day(23, 59, 59, 0);
  float before = 0;
  float after = 0;
  std::string text;
  const RunResult result = run_body(host, [&] {
    before = timer_seconds();
    pause_steps(4000);  // 2 s
    after = timer_seconds();
    text = time_string();
  });
  EXPECT_EQ(result.outcome, RunOutcome::ended);
  EXPECT_EQ(before, 86399.0F);
  EXPECT_EQ(after, 1.0F);  // the machine clock goes back to 0 at midnight
  EXPECT_EQ(text, "00:00:01");
}

TEST(Headless, KeysTypedByTheProgramItselfRestartTheIdleLimit) {
  HeadlessHost host;
  host.set_idle_limit(std::chrono::minutes(1));
  std::string keys;
  const RunResult result = run_body(host, [&] {
    pause_steps(10 * 2000);  // 10 s, then 10 s more, with nothing scripted
    pause_steps(10 * 2000);
    host.type("a");  // the test scripts on from inside the program
    keys += wait_key();
    pause_steps(55 * 2000);  // within a minute of the last key, not of the first idle wait
    host.type("b");
    keys += wait_key();
  });
  EXPECT_EQ(result.outcome, RunOutcome::ended) << result.stop_reason;
  EXPECT_EQ(keys, "ab");
}

TEST(Headless, AProgramIdlingPastTheLimitIsStopped) {
  HeadlessHost host;
  host.set_idle_limit(std::chrono::seconds(5));
  const RunResult result = run_body(host, [] { (void)wait_key(); });
  EXPECT_EQ(result.outcome, RunOutcome::stopped);
  EXPECT_EQ(result.stop_reason, "script ran out");
  EXPECT_GT(host.elapsed(), std::chrono::seconds(5));
  EXPECT_LT(host.elapsed(), std::chrono::seconds(6));
}

// A loop that draws between its key polls never sleeps, so without help no virtual time would
// pass: a delayed key would never come and an exhausted script would never stop the program.
void draw_and_poll(int max_polls, std::string& key, int& polls) {
  for (polls = 0; polls < max_polls; ++polls) {
    locate(1, 1);
    print_text("spinning");
    key = read_key();
    if (!key.empty()) return;
  }
}

TEST(Headless, TimePassesForALoopThatDrawsBetweenItsPolls) {
  HeadlessHost host;
  host.type("x", std::chrono::milliseconds(50));
  std::string key;
  int polls = 0;
  run_ended(host, [&] { draw_and_poll(100000, key, polls); });
  EXPECT_EQ(key, "x");
  EXPECT_GE(host.elapsed(), std::chrono::milliseconds(50));
  EXPECT_LT(host.elapsed(), std::chrono::milliseconds(60));
}

TEST(Headless, ALoopThatDrawsBetweenItsPollsIsStoppedWhenTheScriptRunsOut) {
  HeadlessHost host;
  host.set_idle_limit(std::chrono::milliseconds(100));
  std::string key;
  int polls = 0;
  const RunResult result = run_body(host, [&] { draw_and_poll(100000, key, polls); });
  EXPECT_EQ(result.outcome, RunOutcome::stopped);
  EXPECT_EQ(result.stop_reason, "script ran out");
}

TEST(Headless, TheClockMovesForALoopThatDrawsBetweenItsReads) {
  HeadlessHost host;
  int reads = 0;
  run_ended(host, [&] {
    const float start = timer_seconds();
    while (timer_seconds() < start + 0.5F && reads < 1000000) {
      ++reads;
      write_cell(1, 1, 'a' + reads % 26);
    }
  });
  EXPECT_GE(host.elapsed(), std::chrono::milliseconds(500));
  EXPECT_LT(reads, 1000000);
}

TEST(Headless, WaitingKeysArriveOneForEachReadOfAnEmptyBuffer) {
  HeadlessHost host;
  host.type("ab");
  std::string first;
  std::string second;
  run_ended(host, [&] {
    first = wait_key();
    pause_steps(100);
    EXPECT_EQ(read_key(), "b");  // b was not typed ahead during the pause
    second = "b";
  });
  EXPECT_EQ(first, "a");
  EXPECT_EQ(second, "b");
}

TEST(Headless, AWaitingKeyWithADelayArrivesThatLongAfterTheWaitBegan) {
  HeadlessHost host;
  host.type("x", std::chrono::seconds(3));
  Duration waited{};
  run_ended(host, [&] {
    pause_steps(2000);  // 1 s before the program starts waiting
    const Duration start = host.now();
    EXPECT_EQ(wait_key(), "x");
    waited = host.now() - start;
  });
  EXPECT_GE(waited, std::chrono::seconds(3));
  EXPECT_LT(waited, std::chrono::seconds(3) + std::chrono::milliseconds(20));
}

TEST(Headless, ThenAndSnapshotRunWhenTheProgramWaitsAfterTheKeysBeforeThem) {
  HeadlessHost host;
  Screen seen;
  int row_seen = 0;
  host.type("1").snapshot(seen).then(
      [&](const Screen& screen) { row_seen = screen.at(1, 1).code; });
  host.type("2");
  run_ended(host, [&] {
    print_text(wait_key());
    print_text("!");
    (void)wait_key();
  });
  EXPECT_TRUE(rows_are(seen, 1, {"1!"}));
  EXPECT_EQ(row_seen, '1');
  EXPECT_TRUE(host.script_done());
}

}  // namespace
}  // namespace console::testing
