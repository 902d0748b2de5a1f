// Whole games on the headless host: winning, losing, a charge on a starred cell, playing again,
// the function keys, the name entry and the questions. The submarine's cells for the two start
// seconds were worked out with the reference generator (see game_harness.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_expect.h"
#include "game_harness.h"

namespace kestrum::testing {
namespace {

using console::RunOutcome;
using console::Screen;
using console::testing::attribute_at;
using console::testing::text_at;

constexpr int star_glyph = 15;

TEST(Game, WonWithThreeHitsInTheFirstThreeCharges) {
  ScriptedGame game;
  Screen after_first;
  Screen end;
  game.start().charge(3, 'P').snapshot(after_first).charge(3, 'j').charge(3, 'V').snapshot(end);
  game.run();
  ASSERT_EQ(stage_of(after_first), Stage::level_question);
  // Quadrant P of level 3: row 21, column 44, a blinking red star.
  EXPECT_EQ(after_first.at(21, 44).code, star_glyph);
  EXPECT_EQ(after_first.at(21, 44).attribute, 132);
  ASSERT_EQ(stage_of(end), Stage::won);
  EXPECT_TRUE(text_at(end, 10, 30, "Congratulations Captain NELSON  "));
  EXPECT_TRUE(text_at(end, 13, 30, "And Used Only  3  Depth Charges"));
}

TEST(Game, LostToThreeTorpedoesWithTwoCellsOfTheSubmarineHit) {
  ScriptedGame game(loss_second);
  std::vector<Screen> periscopes(3);
  Screen end;
  game.start("ahab");
  // The submarine lies at level 3 C, I and O; the first volley hits two of them.
  game.charge(3, 'C').charge(3, 'I').charge(1, 'A').snapshot(periscopes[0]);
  game.charge(1, 'B').charge(1, 'C').charge(1, 'D').snapshot(periscopes[1]);
  game.charge(2, 'A').charge(2, 'B').charge(2, 'C').snapshot(end);
  game.run();
  ASSERT_EQ(stage_of(periscopes[0]), Stage::level_question);
  ASSERT_EQ(stage_of(end), Stage::lost) << end.to_utf8();
  EXPECT_TRUE(text_at(end, 10, 26, "We Are Very Sorry Captain AHAB    "));
  EXPECT_TRUE(text_at(end, 12, 26, "Your Ship Was Lost  And Crew Killed!"));
  EXPECT_TRUE(text_at(end, 16, 26, "Would You Like To Play Again? <Y/N>"));
}

TEST(Game, AChargeOnAStarredCellBlanksItAndDoesNotSink) {
  ScriptedGame game;
  Screen after;
  Screen third;
  // P and J hit, then P again: the star goes and the submarine is not sunk.
  game.start().charge(3, 'P').charge(3, 'J').charge(3, 'P').snapshot(third);
  game.charge(3, 'V').snapshot(after);
  game.run();
  ASSERT_EQ(stage_of(third), Stage::level_question);
  EXPECT_EQ(third.at(21, 44).code, 0);           // P: blank
  EXPECT_EQ(third.at(20, 46).code, star_glyph);  // J still a star
  // The fourth charge, on V, sinks it: P's part still counts as hit.
  ASSERT_EQ(stage_of(after), Stage::won);
  EXPECT_TRUE(text_at(after, 13, 30, "And Used Only  4  Depth Charges"));
}

TEST(Game, PlayAgainAsksTheNameAgainWithANewBoardAndCountersFromZero) {
  ScriptedGame game;
  Screen name;
  Screen board;
  Screen end;
  game.start().charge(3, 'P').charge(3, 'J').charge(3, 'V');
  game.keys("x").keys("Y").snapshot(name).start("hood").snapshot(board);
  game.run();
  ASSERT_EQ(stage_of(name), Stage::name);
  EXPECT_TRUE(row_text(name, 10).empty());  // the name question on a cleared screen
  ASSERT_EQ(stage_of(board), Stage::level_question);
  // Every letter is back on the board, and the destroyer is whole.
  EXPECT_EQ(board.at(21, 44).code, 'P');
  EXPECT_EQ(board.at(20, 46).code, 'J');
  EXPECT_EQ(board.at(22, 42).code, 'V');
  EXPECT_EQ(board.at(7, 45).code, 219);
}

TEST(Game, PlayAgainPlacesANewSubmarine) {
  // The same three charges that won the first game: the second submarine lies elsewhere.
  ScriptedGame game;
  Screen second;
  game.start().charge(3, 'P').charge(3, 'J').charge(3, 'V').keys("y").start();
  game.charge(3, 'P').charge(3, 'J').charge(3, 'V').snapshot(second);
  game.run();
  EXPECT_NE(stage_of(second), Stage::won);
}

TEST(Game, F10ThenNoDuringTheFallGoesOnInColour3) {
  ScriptedGame game;
  Screen question;
  Screen next;
  game.start().charge(3, 'A');
  // Level 3 A: no pauses in the arc, then 12 rows of 100 ms; F10 comes during the fourth.
  game.host.extended(console::scan::f10, 350ms, console::HeadlessHost::Delivery::at_time);
  game.snapshot(question).key("n").snapshot(next);
  console::HeadlessHost& inner = game.host;
  FrameHost frames(inner);
  (void)game.run_recording(frames);
  ASSERT_EQ(stage_of(question), Stage::leave_question);
  EXPECT_TRUE(text_at(question, 25, 20, "Do You Wish To Leave This Game? <Y/N>"));
  EXPECT_EQ(question.at(11, 18).code, 157);  // the charge stands in row 11 of its fall
  EXPECT_EQ(question.at(11, 18).attribute, 15);
  ASSERT_EQ(stage_of(next), Stage::level_question);
  EXPECT_TRUE(text_at(next, 25, 25, " Strike <F10> To Leave This Game "));
  EXPECT_EQ(next.at(19, 18).code, 0);  // the charge came down on level 3 A
  // After the answer the rest of the fall is printed in 3 on 0.
  int later_rows = 0;
  for (const Screen& frame : frames.frames) {
    for (int row = 12; row <= 19; ++row) {
      if (frame.at(row, 18).code == 157) {
        EXPECT_EQ(frame.at(row, 18).attribute, 3) << row;
        ++later_rows;
      }
    }
  }
  EXPECT_EQ(later_rows, 8);
  // The cells it passed are as they were.
  EXPECT_EQ(next.at(14, 18), (console::Cell{'A', 15}));
}

TEST(Game, F10ThenYesDuringTheTorpedoShowsTheAdvertisement) {
  ScriptedGame game;
  game.start().charge(1, 'A').charge(1, 'B').charge(1, 'C');
  // The launch tones take 1.2 s; the run then climbs for 1.5 s.
  game.host.extended(console::scan::f10, 2s, console::HeadlessHost::Delivery::at_time);
  Screen question;
  game.snapshot(question).key("Y");
  const console::RunResult result = game.run();
  EXPECT_EQ(result.outcome, RunOutcome::ended);
  ASSERT_EQ(stage_of(question), Stage::leave_question);
  EXPECT_EQ(stage_of(game.host.screen()), Stage::advert);
  EXPECT_TRUE(row_has(game.host.screen(), 14, "Dept. K"));
}

TEST(Game, F10ThenYesOnTheBoardShowsTheAdvertisement) {
  ScriptedGame game;
  game.start().key(f10()).key("y");
  const console::RunResult result = game.run();
  EXPECT_EQ(result.outcome, RunOutcome::ended);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(stage_of(game.host.screen()), Stage::advert);
}

TEST(Game, FunctionKeysOneToNineDoNothingAndF10WaitsForTheFirstDestroyerScreen) {
  ScriptedGame game;
  Screen title;
  Screen still_title;
  Screen instructions;
  Screen board;
  // F1-F9 and F10 in the name: nothing is echoed; F10 at the title question is ignored, and at
  // the any-key wait it is the key.
  for (int scan = console::scan::f1; scan <= console::scan::f10; ++scan) {
    game.key(console::extended_key(scan));
  }
  game.keys("ab\r").snapshot(title);
  for (int scan = console::scan::f1; scan <= console::scan::f10; ++scan) {
    game.key(console::extended_key(scan));
  }
  game.snapshot(still_title).keys("y").snapshot(instructions).key(f10()).snapshot(board);
  for (int scan = console::scan::f1; scan <= console::scan::f9; ++scan) {
    game.key(console::extended_key(scan));
  }
  game.charge(1, 'A');
  Screen after_charge;
  game.snapshot(after_charge);
  game.run();
  ASSERT_EQ(stage_of(title), Stage::title);
  ASSERT_EQ(stage_of(still_title), Stage::title);
  ASSERT_EQ(stage_of(instructions), Stage::instructions);
  ASSERT_EQ(stage_of(board), Stage::level_question);
  ASSERT_EQ(stage_of(after_charge), Stage::level_question);
  EXPECT_EQ(after_charge.at(9, 18).code, 0);
}

struct NameCase {
  const char* name;
  std::vector<std::string> keys;  // before Enter
  std::string stored;             // as the end screen shows it, 8 characters
  std::string echoed;             // row 4 from column 53
};

TEST(Game, TheNameIsUpperCasedKeptToEightAndEditedWithBackspaceOrLeft) {
  const std::string left = console::extended_key(console::scan::left);
  const std::string up = console::extended_key(console::scan::up);
  const std::vector<NameCase> cases{
      {"empty", {}, "        ", ""},
      {"lower case", {"n", "e", "l", "s", "o", "n"}, "NELSON  ", "NELSON"},
      {"digits and punctuation", {"j", "-", "7", "'"}, "J-7'    ", "J-7'"},
      {"a ninth character", {"a", "b", "c", "d", "e", "f", "g", "h", "i"}, "ABCDEFGH", "ABCDEFGH"},
      {"backspace", {"a", "b", "\b", "c"}, "AC      ", "AC"},
      {"left arrow", {"a", "b", left, left, "c"}, "C       ", "C"},
      {"erase at the start", {"\b", left, "q"}, "Q       ", "Q"},
      {"other extended keys", {"a", up, "b"}, "AB      ", "AB"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedGame game;
    for (const std::string& key : c.keys) game.key(key);
    Screen echo;
    Screen end;
    game.snapshot(echo).keys("\rn").charge(3, 'P').charge(3, 'J').charge(3, 'V').snapshot(end);
    game.run();
    ASSERT_EQ(stage_of(echo), Stage::name);
    EXPECT_EQ(echo.row_utf8(4).substr(52, 9), (c.echoed + std::string(9, ' ')).substr(0, 9));
    ASSERT_EQ(stage_of(end), Stage::won);
    EXPECT_TRUE(text_at(end, 10, 30, cat({"Congratulations Captain ", c.stored})));
  }
}

TEST(Game, KeysTypedBeforeTheNameQuestionAreThrownAway) {
  ScriptedGame game;
  game.host.type("zz", {}, console::HeadlessHost::Delivery::at_time);
  Screen echo;
  game.keys("ok").snapshot(echo);
  game.run();
  EXPECT_EQ(row_text(echo, 4), "                   What Is Your First Name Captain? OK");
}

TEST(Game, OnlyYAndNAnswerTheInstructionsAndPlayAgainQuestions) {
  ScriptedGame game;
  Screen title;
  Screen end;
  Screen still_end;
  game.keys("\r").keys("a").keys("1").key(console::extended_key(console::scan::down));
  game.snapshot(title).keys("N");
  game.charge(3, 'P').charge(3, 'J').charge(3, 'V').snapshot(end).keys("q").keys("\r");
  game.snapshot(still_end).keys("n");
  const console::RunResult result = game.run();
  EXPECT_EQ(stage_of(title), Stage::title);
  EXPECT_EQ(stage_of(end), Stage::won);
  EXPECT_EQ(stage_of(still_end), Stage::won);
  EXPECT_EQ(result.outcome, RunOutcome::ended);
  EXPECT_EQ(stage_of(game.host.screen()), Stage::advert);
}

TEST(Game, KeysTypedDuringTheFallAreThrownAwayBeforeTheNextQuestion) {
  ScriptedGame game;
  game.start().charge(3, 'A');
  // During the fall: 2 and B, which would choose level 2 B.
  game.host.type("2B", 300ms, console::HeadlessHost::Delivery::at_time);
  Screen next;
  game.snapshot(next).charge(1, 'C');
  Screen after;
  game.snapshot(after);
  game.run();
  ASSERT_EQ(stage_of(next), Stage::level_question);
  EXPECT_EQ(after.at(14, 28).code, 'B');  // level 2 B untouched
  EXPECT_EQ(after.at(9, 38).code, 0);     // level 1 C charged
}

}  // namespace
}  // namespace kestrum::testing
