// Keys and function-key presses that reach the console in one collection (a burst: pasted text,
// a key macro, a remote link) are answered in typing order: a press is answered before the keys
// typed after it, and the keys typed before it still go to the step it interrupted.
#include <string>
#include <vector>

#include "console_fixture.h"

namespace console::testing {
namespace {

const std::string f10 = extended_key(scan::f10);

// The leave-game values with an exit routine that notes it ran; the console's own yes/no reader
// answers the question.
LeaveGameValues leave_values(int& exits) {
  LeaveGameValues values;
  values.exit_routine = [&exits] {
    ++exits;
    end_program();
  };
  return values;
}

void offer_f10() {
  on_function_key(10, confirm_leave_game);
  show_f10_hint();
}

// A game's yes/no question as the games poll it: read_key and check_events until Y or N.
std::string game_yes_no() {
  for (;;) {
    std::string key = read_key();
    if (key == "Y" || key == "y" || key == "N" || key == "n") return key;
    check_events();
  }
}

// One burst of keys at 50 ms, all collected at once, while the program waits for a key.
void burst(HeadlessHost& host, const std::vector<std::string>& keys) {
  Duration delay = 50ms;
  for (const std::string& key : keys) {
    host.key(key, delay, HeadlessHost::Delivery::at_time);
    delay = 0ms;
  }
}

struct BurstCase {
  const char* name;
  std::vector<std::string> keys;
  int exits;                         // the leave question answered yes
  std::vector<std::string> answers;  // what the game's own questions got, in order
};

TEST(KeyOrder, APressInABurstIsAnsweredBeforeTheKeysTypedAfterIt) {
  const std::vector<BurstCase> cases{
      // The y answers the leave question, not the game's question under it.
      {"F10 y", {f10, "y"}, 1, {}},
      // No to the leave question; the next key answers the game's question.
      {"F10 n y", {f10, "n", "y"}, 0, {"y"}},
      // The y was typed before F10: it answers the game; the n answers the leave question, and
      // the game's second question gets the key typed last.
      {"y F10 n N", {"y", f10, "n", "N"}, 0, {"y", "N"}},
      {"n F10 y", {"n", f10, "y"}, 1, {"n"}},
  };
  for (const BurstCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessHost host;
    burst(host, c.keys);
    host.set_idle_limit(1s);
    int exits = 0;
    std::vector<std::string> answers;
    run_body(host, [&] {
      const LeaveGameRegistration leave = use_leave_game(leave_values(exits));
      offer_f10();
      answers.push_back(game_yes_no());
      answers.push_back(game_yes_no());
    });
    EXPECT_EQ(exits, c.exits);
    EXPECT_EQ(answers, c.answers);
  }
}

// The same through every kind of key wait the console has.
TEST(KeyOrder, EveryKeyWaitLetsThePressGoFirst) {
  struct Wait {
    const char* name;
    std::function<std::string()> read;
  };
  const std::vector<Wait> waits{
      {"wait_key", [] { return wait_key(); }},
      {"read_key loop", [] { return game_yes_no(); }},
      {"input_line",
       [] {
         std::string line;
         input_line("", line);
         return line;
       }},
  };
  for (const Wait& wait : waits) {
    SCOPED_TRACE(wait.name);
    HeadlessHost host;
    burst(host, {f10, "n", "y", "\r"});
    std::string got;
    int exits = 0;
    run_ended(host, [&] {
      const LeaveGameRegistration leave = use_leave_game(leave_values(exits));
      offer_f10();
      got = wait.read();
    });
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(got, "y");
  }
}

// A burst typed ahead while the program is busy: the press is answered at the next step, with
// the keys typed after it; the ones typed before it wait for the program's own reads.
TEST(KeyOrder, KeysTypedBeforeThePressWaitForTheInterruptedStep) {
  HeadlessHost host;
  burst(host, {"a", "b", f10, "n", "c"});
  std::string keys;
  int exits = 0;
  run_ended(host, [&] {
    const LeaveGameRegistration leave = use_leave_game(leave_values(exits));
    offer_f10();
    pause_steps(200);  // the burst arrives during the pause; F10 is answered within it
    keys += wait_key();
    keys += wait_key();
    keys += wait_key();
  });
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(keys, "abc");
}

// A handler that does not read keys leaves them all to the program, in order.
TEST(KeyOrder, AHandlerThatReadsNoKeysLeavesThemInOrder) {
  HeadlessHost host;
  burst(host, {"a", f10, "b"});
  std::string log;
  run_ended(host, [&] {
    on_function_key(10, [&] { log += "[F10]"; });
    enable_function_key(10);
    log += wait_key();
    log += wait_key();
  });
  EXPECT_EQ(log, "a[F10]b");
}

}  // namespace
}  // namespace console::testing
