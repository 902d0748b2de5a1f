// The cursor a program places apart from its print position, with a shape, and Ctrl+C trapped
// as a key instead of ending the program.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/signalled_host.h"
#include "console_fixture.h"

namespace console::testing {
namespace {

// The placed cursor and the print position are kept apart: the host shows row 10, column 20, while
// the program still reads back 3 and 4 from its own locate.
TEST(PlacedCursor, HostShowsThePlacedCursorAndThePrintPositionStays) {
  HeadlessHost host;
  CursorView seen;
  // The callback is scripted ahead of the key, so it records the cursor while the program is still
  // waiting in wait_key.
  host.then([&](const Screen&) { seen = host.cursor(); }).type("x");
  run_ended(host, [] {
    locate(3, 4);
    place_cursor(CursorView{10, 20, true, CursorShape::underline});
    (void)wait_key();
    EXPECT_EQ(cursor_row(), 3);
    EXPECT_EQ(cursor_column(), 4);
  });
  EXPECT_EQ(seen, (CursorView{10, 20, true, CursorShape::underline}));
}

TEST(PlacedCursor, ReleasedCursorFollowsThePrintPositionAgain) {
  HeadlessHost host;
  CursorView seen;
  host.then([&](const Screen&) { seen = host.cursor(); }).type("x");
  run_ended(host, [] {
    place_cursor(CursorView{10, 20, true, CursorShape::block});
    place_cursor(std::nullopt);
    locate(5, 6, 1);
    (void)wait_key();
  });
  EXPECT_EQ(seen, (CursorView{5, 6, true, CursorShape::standard}));
}

TEST(PlacedCursor, OutsideTheScreenIsAnIllegalArgument) {
  const RunResult result = run_body([] {
    // The screen has 25 rows, so row 26 is the first one outside it.
    place_cursor(CursorView{26, 1, true, CursorShape::block});
  });
  EXPECT_EQ(result.outcome, RunOutcome::error);
  EXPECT_EQ(result.error_number, 5);
}

TEST(TrappedBreak, CtrlCArrivesAsAKeyWhileTrapped) {
  HeadlessHost host;
  // The script's order matters: the first interrupt is read under the trap, "a" shows that
  // ordinary keys still arrive, and the last interrupt meets an untrapped wait and ends the
  // program.
  host.interrupt().type("a").interrupt();
  const RunResult result = run_body(host, [] {
    trap_break(true);
    EXPECT_EQ(wait_key(), "\x03");
    trap_break(false);
    EXPECT_EQ(wait_key(), "a");
    (void)wait_key();
    ADD_FAILURE() << "the second Ctrl+C should have ended the program";
  });
  EXPECT_EQ(result.outcome, RunOutcome::stopped);
  EXPECT_EQ(result.stop_reason, "interrupted");
}

TEST(TrappedBreak, ABreakTrapPutsTheTrappingBackAsItWas) {
  HeadlessHost host;
  host.interrupt().interrupt().interrupt().interrupt();
  const RunResult result = run_body(host, [] {
    trap_break(true);
    {
      const BreakTrap inner;
      EXPECT_EQ(wait_key(), "\x03");
    }
    EXPECT_EQ(wait_key(), "\x03");  // still trapped, as before the guard
    trap_break(false);
    {
      const BreakTrap trapped;
      EXPECT_EQ(wait_key(), "\x03");
    }
    (void)wait_key();
    ADD_FAILURE() << "Ctrl+C should end the program again once the guard has gone";
  });
  EXPECT_EQ(result.stop_reason, "interrupted");
}

// The guard's end asks the host nothing: a stop that keeps coming at every look at the host
// still ends the program once, as a stop.
TEST(TrappedBreak, AStopWhileABreakTrapLivesEndsTheProgramOnce) {
  HeadlessHost inner;
  SignalledHost host(inner, 129);
  const RunResult result = run_program(host, ProgramInfo{"test"}, [] {
    const BreakTrap trapped;
    (void)wait_key();
  });
  EXPECT_EQ(result.outcome, RunOutcome::stopped);
  EXPECT_EQ(result.exit_status, 129);
}

TEST(TypeAhead, DiscardDropsTypedKeysAndWaitsForNone) {
  HeadlessHost host;
  // With at_time the clock delivers "ab" whether or not a key is being read; "c" is still to come
  // when the discard runs.
  host.type("ab", {}, HeadlessHost::Delivery::at_time).type("c");
  run_ended(host, [] {
    pause_steps(10);  // "ab" arrive meanwhile
    discard_type_ahead();
    EXPECT_EQ(wait_key(), "c");
  });
}

TEST(KeyboardLocks, ReadBackAsSet) {
  run_ended([] {
    EXPECT_EQ(keyboard_locks(), 0);
    set_keyboard_locks(128 + 32);
    EXPECT_EQ(keyboard_locks(), 160);
  });
}

}  // namespace
}  // namespace console::testing
