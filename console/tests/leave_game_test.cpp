// The F10 leave-game confirmation with the two games' values.
#include <string>

#include "console_fixture.h"

namespace console::testing {
namespace {

const std::string f10 = extended_key(scan::f10);
// The question is 37 characters long and the hint 33, counting the blank at either end. The
// attribute checks below use these lengths as the width of the coloured run, so a change of
// wording has to be carried into them.
const char* const question = "Do You Wish To Leave This Game? <Y/N>";
const char* const hint = " Strike <F10> To Leave This Game ";

// The counter is captured by reference, so the caller's variable must live as long as the
// registration made from these values. The question has its own colour here, 15 on 0, whatever the
// game had set.
LeaveGameValues oil_values(int& exits) {
  LeaveGameValues v;
  v.clear_blanks = 79;
  v.question_foreground = 15;
  v.question_background = 0;
  v.question_column = 22;
  v.hint_foreground = 0;
  v.hint_background = 7;
  v.hint_column = 24;
  v.restore_cursor_always = true;
  // The hint puts the cursor back to a saved position. Until F10 has saved one, it is this pair.
  v.initial_saved_row = 1;
  v.initial_saved_column = 1;
  // The count comes first because end_program ends the run, and nothing after it in the routine
  // would take effect.
  v.exit_routine = [&exits] {
    ++exits;
    clear_screen();
    print_text("exit screen");
    end_program();
  };
  return v;
}

// No question colour is set, so the question appears in the colour the game has at that moment.
// The hint background 15 keeps only its low three bits, so 0 on 15 gives the same 0x70 as the
// other game's 0 on 7.
LeaveGameValues depth_charge_values(int& exits) {
  LeaveGameValues v;
  v.clear_blanks = 78;
  v.question_column = 20;
  v.hint_foreground = 0;
  v.hint_background = 15;
  v.hint_column = 25;
  // With false, a cursor saved on row 1 is not put back, and it stays behind the hint on row 25.
  v.restore_cursor_always = false;
  v.initial_saved_row = 0;
  v.initial_saved_column = 0;
  v.exit_routine = [&exits] {
    ++exits;
    end_program();
  };
  return v;
}

TEST(LeaveGame, HintOfTheOilGame) {
  int exits = 0;
  run_ended([&] {
    // The registration is held in a named local because its scope decides how long the values
    // apply.
    const LeaveGameRegistration leave = use_leave_game(oil_values(exits));
    on_function_key(10, confirm_leave_game);
    set_colour(14, 1);
    show_f10_hint();
    EXPECT_TRUE(text_at(current_screen(), 25, 24, hint));
    EXPECT_TRUE(attribute_at(current_screen(), 25, 24, 33, 0x70));
    // The blanks take the colour in force, 14 on 1, before the hint switches to its own. They show
    // in columns 1 to 23, left of the hint.
    EXPECT_TRUE(attribute_at(current_screen(), 25, 1, 23, 0x1E));  // the blanks of the clearing
    EXPECT_EQ(current_screen().at(25, 80).attribute, 7);           // 79 blanks leave column 80
    EXPECT_EQ(cursor_row(), 1);
    EXPECT_EQ(cursor_column(), 1);
    print_text("x");
    EXPECT_EQ(current_screen().at(1, 1).attribute, 3);  // 3 on 0 after the hint
  });
}

TEST(LeaveGame, NoAnswerRestoresTheCursorAndTheWaitGoesOn) {
  HeadlessHost host;
  Screen asking;
  // The second F10 and the x arrive while the question waits and must neither answer it nor open
  // another one. The n answers it, and k is then the first key left for the interrupted wait_key.
  host.key(f10).snapshot(asking).key(f10).type("x").type("n").type("k");
  int exits = 0;
  std::string key;
  run_ended(host, [&] {
    const LeaveGameRegistration leave = use_leave_game(oil_values(exits));
    on_function_key(10, confirm_leave_game);
    show_f10_hint();
    set_colour(6, 0);
    locate(12, 40);
    print_text("Pick? ");
    key = wait_key();
    print_text("after");
  });
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(key, "k");
  EXPECT_TRUE(text_at(asking, 25, 22, question));
  EXPECT_TRUE(attribute_at(asking, 25, 22, 37, 0x0F));
  EXPECT_TRUE(rows_are(asking, 25, {std::string(21, ' ') + question}));
  EXPECT_TRUE(text_at(host.screen(), 25, 24, hint));
  EXPECT_TRUE(text_at(host.screen(), 12, 40, "Pick? after"));
  // "Pick? " takes columns 40 to 45, so the wait resumes with the cursor at 46. The game's 6 on 0
  // does not come back: the hint leaves 3 on 0, and the text that follows has attribute 3.
  EXPECT_TRUE(attribute_at(host.screen(), 12, 46, 5, 3));
}

TEST(LeaveGame, YesRunsTheExitRoutine) {
  HeadlessHost host;
  // F10 comes at a set time, so it interrupts the pause, where no key wait would fetch it.
  host.key(f10, 10ms, HeadlessHost::Delivery::at_time).type("Y");
  int exits = 0;
  const RunResult result = run_body(host, [&] {
    const LeaveGameRegistration leave = use_leave_game(oil_values(exits));
    on_function_key(10, confirm_leave_game);
    show_f10_hint();
    pause_steps(100000);
    ADD_FAILURE() << "the pause went on after yes";
  });
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(result.outcome, RunOutcome::ended);
  // The exit routine clears the screen first, which homes the cursor and puts its text on row 1.
  EXPECT_TRUE(rows_are(host.screen(), 1, {"exit screen"}));
}

TEST(LeaveGame, DepthChargeGameKeepsItsColourAndSkipsTheRestoreFromRow1) {
  HeadlessHost host;
  Screen asking;
  host.key(f10).snapshot(asking).type("n").type("k");
  int exits = 0;
  run_ended(host, [&] {
    const LeaveGameRegistration leave = use_leave_game(depth_charge_values(exits));
    on_function_key(10, confirm_leave_game);
    show_f10_hint();
    EXPECT_EQ(cursor_row(), 25);  // never saved: 0, 0
    set_colour(12, 0);
    locate(1, 5);
    (void)wait_key();
    EXPECT_EQ(cursor_row(), 25);
    // The hint starts in column 25 and has 33 characters, so the cursor rests in column 58. The
    // game's own position, 1, 5, is lost.
    EXPECT_EQ(cursor_column(), 58);
  });
  EXPECT_TRUE(text_at(asking, 25, 20, question));
  // The colour set just before the wait, 12 on 0, is the one the question appears in.
  EXPECT_TRUE(attribute_at(asking, 25, 20, 37, 0x0C));
  EXPECT_TRUE(text_at(host.screen(), 25, 25, hint));
  EXPECT_TRUE(attribute_at(host.screen(), 25, 25, 33, 0x70));
  EXPECT_EQ(host.screen().at(25, 78).attribute, 0x0C);  // 78 blanks, in the colour of F10 time
  EXPECT_EQ(host.screen().at(25, 79).attribute, 0x07);
  EXPECT_EQ(exits, 0);
}

// The values are the same as in the test before, but the saved row is 10, so the position returns.
// The capital N counts as no, too.
TEST(LeaveGame, DepthChargeGameRestoresACursorBelowRow1) {
  HeadlessHost host;
  host.key(f10).type("N").type("k");
  int exits = 0;
  run_ended(host, [&] {
    const LeaveGameRegistration leave = use_leave_game(depth_charge_values(exits));
    on_function_key(10, confirm_leave_game);
    show_f10_hint();
    locate(10, 33);
    (void)wait_key();
    EXPECT_EQ(cursor_row(), 10);
    EXPECT_EQ(cursor_column(), 33);
  });
}

struct RestoreCase {
  const char* name;
  bool oil;
  int row;
  int column;
  int filled;  // characters printed from (row, column) before F10: 0, or to the end of the row
  int after_row;
  int after_column;
};

// Ten characters from column 71 end in column 80 and leave a wrap pending. The position saved is
// then where the next character would land: on row 24 that is 24, 1, and from row 1 it is 2, 1.
// The last case is therefore restored although its text stands on row 1.
TEST(LeaveGame, TheCursorAfterANoAnswer) {
  const RestoreCase cases[] = {
      {"oil game, row 1", true, 1, 5, 0, 1, 5},
      {"oil game, row 10", true, 10, 33, 0, 10, 33},
      {"oil game, wrap pending on row 24", true, 24, 71, 10, 24, 1},
      {"depth-charge game, row 1", false, 1, 5, 0, 25, 58},
      {"depth-charge game, row 10", false, 10, 33, 0, 10, 33},
      {"depth-charge game, wrap pending on row 1", false, 1, 71, 10, 2, 1},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessHost host;
    host.key(f10).type("n").type("k");
    int exits = 0;
    int row = 0;
    int column = 0;
    run_ended(host, [&] {
      const LeaveGameRegistration leave =
          use_leave_game(c.oil ? oil_values(exits) : depth_charge_values(exits));
      on_function_key(10, confirm_leave_game);
      show_f10_hint();
      locate(c.row, c.column);
      print_text(std::string(static_cast<std::size_t>(c.filled), '='));
      (void)wait_key();
      row = cursor_row();
      column = cursor_column();
    });
    EXPECT_EQ(row, c.after_row);
    EXPECT_EQ(column, c.after_column);
    EXPECT_EQ(exits, 0);
  }
}

// The game's question shares row 25 with the confirmation. Its text is wiped and not redrawn, but
// the n is used up by the confirmation and the y still reaches the game's wait_key.
TEST(LeaveGame, AGameQuestionOnRow25IsReplacedByTheHintAndStillAnswered) {
  HeadlessHost host;
  host.key(f10).type("n").type("y");
  int exits = 0;
  std::string answer;
  run_ended(host, [&] {
    const LeaveGameRegistration leave = use_leave_game(oil_values(exits));
    on_function_key(10, confirm_leave_game);
    show_f10_hint();
    locate(25, 30);
    print_text("Fracture? <Y/N> ");
    answer = wait_key();
  });
  EXPECT_EQ(answer, "y");
  EXPECT_TRUE(rows_are(host.screen(), 25, {std::string(23, ' ') + hint}));
}

// A game whose reader refers to its own record: once the record's scope has ended, F10 must not
// reach the reader (it would read a record that is gone); the console's own reader answers.
TEST(LeaveGame, TheValuesEndWithTheirRegistration) {
  HeadlessHost host;
  host.key(f10).type("n").type("k");
  int exits = 0;
  std::string key;
  run_ended(host, [&] {
    {
      // The record is declared before the registration. Locals are destroyed in reverse order, so
      // the reader is withdrawn before the record it refers to is gone.
      struct Game {
        int questions = 0;
      } game;
      LeaveGameValues values = oil_values(exits);
      values.yes_no_reader = [&game] {
        ++game.questions;
        return false;
      };
      const LeaveGameRegistration leave = use_leave_game(std::move(values));
    }
    // The handler is set up after the block, when the oil values no longer apply. F10 must still
    // ask, take the n and draw the hint.
    on_function_key(10, confirm_leave_game);
    show_f10_hint();
    key = wait_key();
  });
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(key, "k");
  EXPECT_TRUE(text_at(host.screen(), 25, 24, hint));
}

}  // namespace
}  // namespace console::testing
