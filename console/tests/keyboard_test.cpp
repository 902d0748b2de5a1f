// Keys, the type-ahead buffer, function-key events, locks, pauses, restart and end.
#include <functional>
#include <string>
#include <vector>

#include "console_fixture.h"

namespace console::testing {
namespace {

// F10 as key text: a zero character followed by scan code 0x44. The tests script it as a press and
// also expect it back from wait_key when the key is not trapped.
const std::string f10 = extended_key(scan::f10);

TEST(Keys, ReadKeyReturnsEachKeyOnceThenNothing) {
  HeadlessHost host;
  host.type("a");
  run_ended(host, [] {
    EXPECT_EQ(wait_key(), "a");
    // The read does not block: an empty string means that no key is waiting, which is why polling
    // loops test for empty.
    EXPECT_EQ(read_key(), "");
  });
}

TEST(Keys, ExtendedKeysArriveAsZeroAndTheScanCode) {
  HeadlessHost host;
  host.extended(scan::up).extended(scan::page_down).extended(scan::f10);
  run_ended(host, [] {
    // The length must be given. Built from the literal alone, the string would stop at the leading
    // zero and be empty, so the comparison would lose the scan code.
    EXPECT_EQ(wait_key(), std::string("\0\x48", 2));
    EXPECT_EQ(wait_key(), std::string("\0\x51", 2));
    EXPECT_EQ(wait_key(), std::string("\0\x44", 2));  // F10 with no trapping
  });
}

TEST(Keys, EveryKeyTextHasItsLength) {
  // One sample of each form: control characters, plain characters, a byte above 0x7F, and extended
  // keys, including a shifted function key given by its bare code.
  const std::vector<std::string> keys = {
      "\b",
      "\t",
      "\r",
      "\x1b",
      "a",
      "Z",
      "7",
      " ",
      std::string(1, '\xe1'),
      extended_key(scan::f1),
      extended_key(scan::f3),
      extended_key(scan::f9),
      extended_key(scan::home),
      extended_key(scan::end),
      extended_key(scan::insert),
      extended_key(scan::del),
      extended_key(scan::page_up),
      extended_key(84),  // Shift+F1
  };
  HeadlessHost host;
  for (const std::string& key : keys) host.key(key);
  std::vector<std::string> got;
  run_ended(host, [&] {
    for (std::size_t i = 0; i < keys.size(); ++i) got.push_back(wait_key());
    EXPECT_EQ(read_key(), "");
  });
  EXPECT_EQ(got, keys);
  // A program tells the two forms apart by size: one character is an ordinary key, two with a
  // leading zero an extended one.
  for (const std::string& key : got) {
    EXPECT_TRUE(key.size() == 1 || (key.size() == 2 && key[0] == '\0'));
  }
}

TEST(Keys, TypeAheadKeepsTypingOrder) {
  HeadlessHost host;
  // At-time delivery lets the keys arrive while the program is not waiting for any. The pause of
  // 10 steps (5 ms) collects all three, so the reads below come from the buffer.
  host.type("xyz", 0ms, HeadlessHost::Delivery::at_time);
  run_ended(host, [] {
    pause_steps(10);
    EXPECT_EQ(read_key(), "x");
    EXPECT_EQ(read_key(), "y");
    EXPECT_EQ(read_key(), "z");
    EXPECT_EQ(read_key(), "");
  });
}

TEST(Keys, TypeAheadHoldsAtLeastFifteenKeys) {
  HeadlessHost host;
  // Twenty keys, five more than the minimum in the test's name, arrive together before the first
  // read.
  host.type("abcdefghijklmnopqrst", 0ms, HeadlessHost::Delivery::at_time);
  run_ended(host, [] {
    pause_steps(1);
    std::string got;
    // The loop stops at the first empty read, so a key dropped or out of place shows up as a
    // different string.
    for (std::string key = read_key(); !key.empty(); key = read_key()) got += key;
    EXPECT_EQ(got, "abcdefghijklmnopqrst");
  });
}

// With Caps Lock on, a host that reports Shift apart from the letter gets the PC's swap (Shift
// gives lower case); a host that cannot tell (a terminal, where "B" may be the user's own Caps
// Lock) gets every letter in upper case. Caps Lock off leaves the letters as typed.
TEST(Keys, CapsLockRaisesLettersAndSwapsOnlyWhereShiftIsReportedApart) {
  struct Case {
    bool shift_apart;
    int locks;
    const char* arrives;  // for the typed "aBz1Q@"
  };
  for (const Case& c : {Case{true, 64, "AbZ1q@"}, Case{false, 64, "ABZ1Q@"},
                        Case{true, 0, "aBz1Q@"}, Case{false, 0, "aBz1Q@"}}) {
    SCOPED_TRACE(::testing::Message() << "shift apart " << c.shift_apart << ", locks " << c.locks);
    HeadlessHost host;
    host.set_reports_shift_apart(c.shift_apart);
    host.type("aBz1Q@");
    run_ended(host, [&] {
      set_keyboard_locks(c.locks);
      // The lock belongs to the host, so its state is checked as well as its effect on the keys:
      // 64 turns Caps Lock on, 0 turns it off.
      EXPECT_EQ(host.caps_lock(), c.locks == 64);
      std::string got;
      for (int i = 0; i < 6; ++i) got += wait_key();
      EXPECT_EQ(got, c.arrives);
    });
  }
}

TEST(Keys, CapsLockOffAgainGivesTheLettersAsTyped) {
  HeadlessHost host;
  // The first pair is read with the lock on, the second with it off. The host is left at its
  // default, which reports Shift apart, so the shifted B arrives as b while the lock is on.
  host.type("aB").type("aB");
  run_ended(host, [&] {
    set_keyboard_locks(64);
    EXPECT_EQ(wait_key(), "A");
    EXPECT_EQ(wait_key(), "b");
    set_keyboard_locks(0);
    EXPECT_FALSE(host.caps_lock());
    EXPECT_EQ(wait_key(), "a");
    EXPECT_EQ(wait_key(), "B");
  });
}

TEST(Keys, PollingForAKeyWaitsOnTheClockNotTheProcessor) {
  HeadlessHost host;
  host.type("k", 2s);
  int polls = 0;
  run_ended(host, [&] {
    std::string key;
    while ((key = read_key()).empty()) ++polls;
    EXPECT_EQ(key, "k");
  });
  EXPECT_GE(host.elapsed(), 2s);
  // The key must be noticed within 50 ms of arriving, so the polling sleeps have to stay short.
  EXPECT_LT(host.elapsed(), 2s + 50ms);
  // Sleeping 10 ms at a time, two seconds take about 200 empty polls. The limit is 405, which
  // leaves room for two polls per sleep but fails a loop that spins.
  EXPECT_LE(polls, 2 * 2000 / 10 + 5);  // each empty poll after the first sleeps ~10 ms
}

TEST(Keys, AProgramThatWaitsForeverIsStoppedWhenTheScriptRunsOut) {
  HeadlessHost host;
  host.type("a");
  // The first wait takes the scripted key. Nothing is left to end the second, so the host has to
  // stop the run, and the nonzero exit status sets it apart from a normal end.
  const RunResult result = run_body(host, [] {
    (void)wait_key();
    (void)wait_key();
  });
  EXPECT_EQ(result.outcome, RunOutcome::stopped);
  EXPECT_EQ(result.stop_reason, "script ran out");
  EXPECT_NE(result.exit_status, 0);
}

TEST(Keys, InterruptEndsTheProgramCleanly) {
  HeadlessHost host;
  host.interrupt();
  const RunResult result = run_body(host, [] {
    print_text("running");
    (void)wait_key();
  });
  EXPECT_EQ(result.outcome, RunOutcome::stopped);
  EXPECT_TRUE(host.was_shut_down());
  // The screen can still be read after the shutdown and keeps what was printed before the
  // interrupt.
  EXPECT_TRUE(rows_are(host.screen(), 1, {"running"}));
}

TEST(Events, TrappedF10RunsItsHandlerDuringAKeyWaitAndTheWaitGoesOn) {
  HeadlessHost host;
  host.key(f10).type("q");
  int calls = 0;
  std::vector<std::string> keys;
  run_ended(host, [&] {
    on_function_key(10, [&] { ++calls; });
    enable_function_key(10);
    keys.push_back(wait_key());
  });
  EXPECT_EQ(calls, 1);
  // The trapped press goes to the handler alone; the same wait then returns q, not the F10 text.
  EXPECT_EQ(keys, std::vector<std::string>{"q"});
}

TEST(Events, RegisteringDoesNotEnableAndDisablingLetsTheKeyThrough) {
  HeadlessHost host;
  // One press for each state of the key: registered but not enabled, enabled, and disabled again.
  host.key(f10).key(f10).key(f10);
  int calls = 0;
  run_ended(host, [&] {
    on_function_key(10, [&] { ++calls; });
    EXPECT_EQ(wait_key(), f10);
    enable_function_key(10);
    // read_key takes the press out of the input and returns empty, but the handler has not run
    // yet; check_events on the next line delivers it.
    EXPECT_EQ(read_key(), "");  // the second F10 is trapped
    check_events();
    EXPECT_EQ(calls, 1);
    disable_function_key(10);
    EXPECT_EQ(wait_key(), f10);  // the third one is not
  });
}

TEST(Events, PressesDuringTheHandlerRunItOnceMoreNotTwice) {
  HeadlessHost host;
  // The later presses come 10 and 20 ms after the first, inside the handler's pause of 100 steps
  // (50 ms). While the handler runs, its key is held and repeated presses merge into one, so two
  // calls are expected, not three.
  host.key(f10)
      .key(f10, 10ms, HeadlessHost::Delivery::at_time)
      .key(f10, 10ms, HeadlessHost::Delivery::at_time)
      .type("e", 1s);
  int calls = 0;
  run_ended(host, [&] {
    on_function_key(10, [&] {
      if (++calls == 1) pause_steps(100);  // both presses arrive while this runs
    });
    enable_function_key(10);
    EXPECT_EQ(wait_key(), "e");
  });
  EXPECT_EQ(calls, 2);
}

TEST(Events, TheLowestPendingKeyRunsFirstAndHandlersDoNotNest) {
  HeadlessHost host;
  // F3 is typed first, but F1 follows with no delay, so both are pending together. The lower key
  // number then decides, not the typing order.
  host.extended(scan::f3, 10ms, HeadlessHost::Delivery::at_time)
      .extended(scan::f1, 0ms, HeadlessHost::Delivery::at_time)
      .type("z", 100ms);
  std::string order;
  run_ended(host, [&] {
    for (int k = 1; k <= 3; ++k) {
      // k is captured by value because the handlers run after the loop has ended and its variable
      // is gone.
      on_function_key(k, [&order, k] {
        order += static_cast<char>('0' + k);
        check_events();  // no nested delivery
        order += '.';
      });
      enable_function_key(k);
    }
    EXPECT_EQ(wait_key(), "z");
  });
  // Each dot closes the handler that wrote the digit before it. Nested delivery from check_events
  // would give 13.. instead.
  EXPECT_EQ(order, "1.3.");
}

TEST(Events, AHandlerThatDisablesItsKeyDropsThePressesItHeld) {
  HeadlessHost host;
  host.key(f10).key(f10, 10ms, HeadlessHost::Delivery::at_time).key(f10, 1s);
  int calls = 0;
  run_ended(host, [&] {
    on_function_key(10, [&] {
      ++calls;
      pause_steps(100);  // the second press arrives while the key is held
      // Disabling the key discards the press held during the pause. Were it kept, the handler
      // would run again and calls would reach 2.
      disable_function_key(10);
    });
    enable_function_key(10);
    EXPECT_EQ(wait_key(), f10);  // the third press: trapping is off now
  });
  EXPECT_EQ(calls, 1);
}

struct Operation {
  const char* name;
  std::function<void()> call;
};

// Each row makes one F10 press pending and then calls a single operation, which must run the
// handler exactly once. A new console operation needs a row here.
TEST(Events, APendingPressRunsAtTheStartOfEveryConsoleOperation) {
  const Operation operations[] = {
      {"clear_screen", [] { clear_screen(); }},
      {"locate", [] { locate(2, 2); }},
      {"set_colour", [] { set_colour(7, 0); }},
      {"print_text", [] { print_text("t"); }},
      {"print_number", [] { print_number(1); }},
      {"print_spaces", [] { print_spaces(1); }},
      {"tab_to_column", [] { tab_to_column(5); }},
      {"print_using", [] { print_using("##", 1.0F); }},
      {"cursor_row", [] { (void)cursor_row(); }},
      {"cursor_column", [] { (void)cursor_column(); }},
      {"set_text_width", [] { set_text_width(80); }},
      {"set_text_mode", [] { set_text_mode(); }},
      {"hide_key_labels", [] { hide_key_labels(); }},
      {"write_cell", [] { write_cell(3, 3, 65); }},
      {"write_cell_attribute", [] { write_cell_attribute(3, 3, 7); }},
      {"read_cell", [] { (void)read_cell(3, 3); }},
      {"display_is_monochrome", [] { (void)display_is_monochrome(); }},
      {"display_adapter_type", [] { (void)display_adapter_type(); }},
      {"read_key", [] { (void)read_key(); }},
      {"check_events", [] { check_events(); }},
      {"timer_seconds", [] { (void)timer_seconds(); }},
      {"time_string", [] { (void)time_string(); }},
      {"random_unit", [] { (void)random_unit(); }},
      {"seed_random", [] { seed_random(1); }},
      {"set_keyboard_locks", [] { set_keyboard_locks(0); }},
      {"pause_steps", [] { pause_steps(0); }},
  };
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    HeadlessHost host;
    host.key(f10);
    int calls = 0;
    // Starts at -1 so that the check for 0 fails if the body never got as far as the sample. The
    // sample shows that collecting the press did not itself run the handler.
    int calls_before = -1;
    run_ended(host, [&] {
      on_function_key(10, [&] { ++calls; });
      enable_function_key(10);
      EXPECT_EQ(read_key(), "");  // the press is collected here and waits as pending
      calls_before = calls;
      operation.call();
    });
    EXPECT_EQ(calls_before, 0);
    EXPECT_EQ(calls, 1);
  }
}

TEST(Events, TheHandlerRunsBeforeTheOperationNotInsideIt) {
  HeadlessHost host;
  host.key(f10);
  run_ended(host, [&] {
    on_function_key(10, [] { print_text("H"); });
    enable_function_key(10);
    EXPECT_EQ(read_key(), "");
    print_text("text");
  });
  // H comes first and the text follows from where the handler left the cursor. A handler run after
  // the operation would give textH.
  EXPECT_TRUE(rows_are(host.screen(), 1, {"Htext"}));
}

TEST(Pauses, AStepIsHalfAMillisecondAndF10InterruptsWithoutShorteningIt) {
  HeadlessHost host;
  host.key(f10, 100ms, HeadlessHost::Delivery::at_time);
  Duration in_handler{};
  run_ended(host, [&] {
    on_function_key(10, [&] {
      const Duration start = host.now();
      pause_steps(1000);  // the handler itself takes 0.5 s
      in_handler = host.now() - start;
    });
    enable_function_key(10);
    pause_steps(4000);
  });
  EXPECT_EQ(in_handler, 500ms);
  // The pause of 4000 steps is 2000 ms and the handler's 1000 steps add 500 ms. The interrupted
  // pause resumes with its remaining 1900 ms, so time spent in a handler does not count towards
  // it.
  EXPECT_EQ(host.elapsed(), 2500ms);
  EXPECT_EQ(pause_step, 500us);
}

TEST(Clock, TimeStringRoundsAtFiftyHundredths) {
  struct Case {
    int h, m, s, hh;
    const char* text;
    float seconds;
  };
  // Only the string is rounded; the timer keeps the hundredths. Half a second before midnight
  // gives 24:00:00, with no wrap to zero: 23:59:59.50 is 86399.5 seconds.
  const Case cases[] = {
      {10, 5, 7, 62, "10:05:08", 36307.62F}, {10, 5, 7, 49, "10:05:07", 36307.49F},
      {10, 5, 7, 50, "10:05:08", 36307.5F},  {23, 59, 59, 50, "24:00:00", 86399.5F},
      {0, 0, 0, 0, "00:00:00", 0.0F},        {9, 59, 59, 99, "10:00:00", 35999.99F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HeadlessHost host;
    host.set_time_of_day(c.h, c.m, c.s, c.hh);
    run_ended(host, [&] {
      EXPECT_EQ(time_string(), c.text);
      EXPECT_EQ(timer_seconds(), c.seconds);
    });
  }
}

TEST(Clock, TimerFollowsTheVirtualClockAndPollingItSleeps) {
  HeadlessHost host;
  host.set_time_of_day(12, 0, 0, 0);
  int reads = 0;
  run_ended(host, [&] {
    const float start = timer_seconds();
    while (timer_seconds() < start + 1.0F) ++reads;
  });
  EXPECT_GE(host.elapsed(), 1s);
  EXPECT_LT(host.elapsed(), 1s + 20ms);
  // One second at about 10 ms a sleep makes about 100 reads.
  EXPECT_LT(reads, 150);
}

TEST(Random, ReferenceGeneratorSequence) {
  run_ended([] {
    // The values are 24-bit integers divided by 2^24, which a float holds exactly, so exact
    // comparison is sound.
    EXPECT_EQ(random_unit(), 1547971.0F / 16777216.0F);
    EXPECT_EQ(random_unit(), 5541498.0F / 16777216.0F);
    EXPECT_EQ(random_unit(), 7297877.0F / 16777216.0F);
  });
}

TEST(Random, SeedReplacesTheMiddleBitsAndRepeats) {
  std::vector<float> first;
  std::vector<float> second;
  for (auto* out : {&first, &second}) {
    run_ended([&] {
      // The low byte of the old state survives seeding. 327680 is 0x050000, so that byte is zero
      // and the new state is 0xC04200. The two runs agree because each seeds before its first
      // draw.
      seed_random(37);  // words 0x4042 ^ 0x8000 = 0xC042 replace bits 8-23 of 327680
      for (int i = 0; i < 5; ++i) out->push_back(random_unit());
    });
  }
  EXPECT_EQ(first, second);
  // The reference generator from state 0xC04200, worked out once outside the console.
  const std::vector<float> expected = {7198915.0F / 16777216.0F, 12181626.0F / 16777216.0F,
                                       484693.0F / 16777216.0F, 16384708.0F / 16777216.0F,
                                       4236919.0F / 16777216.0F};
  EXPECT_EQ(first, expected);
}

TEST(Restart, RunsTheProgramAgainKeepingScreenTypeAheadAndRandomState) {
  HeadlessHost host;
  host.type("ab", 0ms, HeadlessHost::Delivery::at_time);
  int runs = 0;
  int handler_calls = 0;
  float before = 0;
  float after = 0;
  const RunResult result = run_body(host, [&] {
    ++runs;
    if (runs == 1) {
      on_function_key(10, [&] { ++handler_calls; });
      enable_function_key(10);
      set_colour(14, 1);
      print_text("first run");
      // One step is enough to bring both typed keys into the buffer, so b is already waiting there
      // when the restart happens.
      pause_steps(1);
      EXPECT_EQ(read_key(), "a");
      before = random_unit();
      restart_program();
    }
    EXPECT_TRUE(rows_are(current_screen(), 1, {"first run"}));
    EXPECT_EQ(read_key(), "b");
    after = random_unit();
    print_text("!");
    end_program();
  });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(result.restarts, 1);
  EXPECT_EQ(result.outcome, RunOutcome::ended);
  // A generator reset by the restart would make the second run's first draw equal to the first
  // run's.
  EXPECT_NE(before, after);
  // The first run's text fills columns 1 to 9, so the cursor position survived if the mark lands
  // in column 10. Its attribute shows that the colours did too: background 1 times 16 plus
  // foreground 14 is 0x1E.
  EXPECT_EQ(host.screen().at(1, 10), (Cell{'!', 0x1E}));
  EXPECT_EQ(handler_calls, 0);
}

TEST(Restart, RestartClearsFunctionKeyRegistrations) {
  HeadlessHost host;
  // The first press triggers the restart; the second is left for the second run to read as an
  // ordinary key.
  host.key(f10).key(f10);
  int runs = 0;
  int calls = 0;
  run_ended(host, [&] {
    if (++runs == 1) {
      on_function_key(10, [&] {
        ++calls;
        restart_program();  // from inside a handler inside a key wait
      });
      enable_function_key(10);
      (void)wait_key();
    }
    EXPECT_EQ(wait_key(), f10);  // no longer trapped
    end_program();
  });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(calls, 1);
}

TEST(Restart, FromAHandlerInsideLineInputStartsCleanAndKeepsTheMachine) {
  HeadlessHost host;
  // The digits go to the line input, the first F1 restarts, and the second run reads the other F1
  // and the k. The digits do not come back after the restart.
  host.type("12").extended(scan::f1).extended(scan::f1).type("k");
  int runs = 0;
  int f1_calls = 0;
  bool cursor_shown = true;
  std::string second_key;
  run_ended(host, [&] {
    if (++runs == 1) {
      set_keyboard_locks(64);
      // The third argument hides the cursor before the line input shows its own, so a cursor still
      // visible in the second run would be a leftover of the abandoned input.
      locate(5, 5, 0);
      on_function_key(1, [&] {
        ++f1_calls;
        restart_program();
      });
      enable_function_key(1);
      float value = 0;
      input_line("n", value);
      ADD_FAILURE() << "line input went on after the restart";
    }
    // Second run: F1 is an ordinary key again, the line input's cursor is gone, Caps Lock (the
    // machine's) is still on.
    EXPECT_EQ(wait_key(), extended_key(scan::f1));
    cursor_shown = host.cursor().visible;
    second_key = wait_key();
    end_program();
  });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(f1_calls, 1);
  EXPECT_FALSE(cursor_shown);
  EXPECT_EQ(second_key, "K");
  EXPECT_TRUE(host.caps_lock());
}

TEST(Restart, EndFromAHandlerInsideAKeyWaitUnwindsEverything) {
  HeadlessHost host;
  host.key(f10);
  int destroyed = 0;
  // Counts destructions of a local in the program body. Ending from the handler must unwind
  // through the handler and the key wait, so that locals on the way are destroyed, and destroyed
  // once.
  struct Guard {
    int& n;
    ~Guard() { ++n; }
  };
  const RunResult result = run_body(host, [&] {
    Guard guard{destroyed};
    on_function_key(10, [] { end_program(); });
    enable_function_key(10);
    (void)wait_key();
    ADD_FAILURE() << "end_program returned";
  });
  EXPECT_EQ(result.outcome, RunOutcome::ended);
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(host.was_shut_down());
}

}  // namespace
}  // namespace console::testing
