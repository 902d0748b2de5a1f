// The game's flow: the set-up questions, the score sheet, whole games released row by row, the
// tenth frame's bonus balls, and play again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_expect.h"
#include "game_harness.h"

namespace tembrel {
namespace {

using namespace std::chrono_literals;
using console::Screen;
using console::testing::rows_are;
using console::testing::text_at;
using testing::LaneHost;

using Rows = std::vector<std::vector<int>>;  // release rows of each frame's balls

// Ten frames of the same balls, the tenth with its own.
Rows frames_of(const std::vector<int>& balls, const std::vector<int>& tenth) {
  // Nine copies of the same list, so a strike in frames 1 to 9 must be given as one release, as in
  // {20}, and an open frame or spare as two.
  Rows rows(9, balls);
  rows.push_back(tenth);
  return rows;
}

// The releases of the bowlers, frame by frame, bowler by bowler.
void release_all(LaneHost& host, const std::vector<Rows>& bowlers) {
  // Triggers fire strictly in the order they are queued, so this nesting must match the game's
  // turn order. One release too many for a frame is spent on the next ball and shifts the rest of
  // the game. Each Rows needs ten entries.
  for (std::size_t frame = 0; frame < 10; ++frame) {
    for (const Rows& rows : bowlers) {
      for (const int row : rows[frame]) host.release_on(row);
    }
  }
}

bool asks_play_again(const Screen& s) {
  return s.row_utf8(16).find("Play again? (y/n):") != std::string::npos;
}

TEST(SetUp, TheTitleAndQuestionScrollUpOneRowAndCapsLockIsOn) {
  for (const int adapter : {testing::colour_adapter, testing::monochrome_adapter}) {
    SCOPED_TRACE(adapter);
    LaneHost host;
    host.script().set_adapter(adapter);
    Screen question;
    // No key answers the question after the snapshot. The run ends because LaneHost stops the
    // program once script and triggers are used up and 10 s more have passed on its clock.
    host.script().snapshot(question);
    (void)testing::run_game(host);
    const bool wide = adapter == testing::monochrome_adapter;
    EXPECT_EQ(question.width(), wide ? 80 : 40);
    EXPECT_TRUE(text_at(question, 7, wide ? 34 : 12, "KALLOWMERIDAN!!"));
    EXPECT_TRUE(text_at(question, 12, wide ? 29 : 7, "How many bowlers? (1-4):"));
    // Row 25 never scrolls: the hint stays, and row 24 is the blank row scrolled in.
    EXPECT_TRUE(text_at(question, 25, 10, "Press ESC to Quit:"));
    EXPECT_EQ(testing::row_text(question, 24), "");
    EXPECT_EQ(testing::attribute_at(question, 7, wide ? 34 : 12), 15);
    EXPECT_TRUE(host.script().caps_lock());
  }
}

TEST(SetUp, WrongKeysAtTheBowlerCountAreIgnored) {
  LaneHost host;
  Screen names;
  // Four wrong keys come before the 2: digits on either side of 1-4, a letter, and a function key.
  // Had one been taken as the count, the prompts checked below would differ.
  host.script().type("0").type("5").type("x").extended(console::scan::f1).type("2");
  host.script().type("ann\r").snapshot(names);
  (void)testing::run_game(host);
  EXPECT_TRUE(text_at(names, 16, 8, "Bowler 1's name:? ANN"));
  EXPECT_TRUE(text_at(names, 17, 8, "Bowler 2's name:? "));
  EXPECT_EQ(testing::row_text(names, 18), "");
}

TEST(SetUp, EscAtTheBowlerCountShowsTheAdvertisement) {
  LaneHost host;
  host.script().type("\x1b");
  const console::RunResult result = testing::run_game(host);
  // The outcome tells a program that ended by itself from one LaneHost had to stop for want of
  // keys.
  EXPECT_EQ(result.outcome, console::RunOutcome::ended);
  EXPECT_FALSE(host.script().caps_lock());
  EXPECT_EQ(host.script().screen().width(), 80);
  EXPECT_TRUE(text_at(host.script().screen(), 21, 8, "Distribution Encouraged!"));
}

TEST(SetUp, NamesAreCutToTheLayoutsLengthAndKeepTheCaseCapsLockGives) {
  struct Case {
    int adapter;
    std::string typed;
    std::string kept;
    int column;
  };
  // Caps Lock swaps the case of what is typed, so Ann is kept as aNN. The 40-column layout keeps
  // eight characters, the 80-column one only two.
  for (const Case& c : {Case{testing::colour_adapter, "abcdefghij", "ABCDEFGH", 1},
                        Case{testing::colour_adapter, "Ann", "aNN", 1},
                        Case{testing::monochrome_adapter, "abc", "AB", 26},
                        Case{testing::monochrome_adapter, "Jo", "jO", 26}}) {
    SCOPED_TRACE(c.typed);
    LaneHost host;
    host.script().set_adapter(c.adapter);
    testing::type_set_up(host.script(), {c.typed}, "0");
    Screen sheet;
    // An aiming ball on row 23 means the set-up is answered and the sheet is drawn. The capture is
    // a trigger, so it works beside the scripted set-up keys.
    host.capture_when([](const Screen& s) { return testing::aiming_row(s) == 23; }, sheet);
    (void)testing::run_game(host);
    EXPECT_TRUE(text_at(sheet, 3, c.column, c.kept));
    // The text check above also passes for a longer name. The blank cell proves the cut: for
    // ABCDEFGH from column 1, column 9 must not hold I.
    EXPECT_EQ(testing::code_at(sheet, 3, c.column + static_cast<int>(c.kept.size())), ' ');
    const int status_column = c.adapter == testing::colour_adapter ? 1 : 10;
    EXPECT_TRUE(text_at(sheet, 12, status_column, c.kept + ":"));
  }
}

TEST(SetUp, ACommaInANameOrAWordForTheDifficultyIsRedoneFromStart) {
  LaneHost host;
  Screen names;
  Screen difficulty;
  Screen sheet;
  // The comma makes the first answer invalid, and the snapshot is taken before bob replaces it.
  // Only the prompt "? " comes back, not the question.
  host.script().type("1").type("a,b\r").snapshot(names).type("bob\r");
  host.script().type("abc\r").type("12a\r").snapshot(difficulty).type("60\r");
  host.capture_when([](const Screen& s) { return testing::aiming_row(s) == 23; }, sheet);
  (void)testing::run_game(host);
  EXPECT_TRUE(rows_are(names, 16, {"       Bowler 1's name:? A,B", "", "Redo from start", "? "}));
  EXPECT_TRUE(
      rows_are(difficulty, 13,
               {"      Difficulty Level (0-60).", "      60=Extremely Easy, 0=Pro Bowler", "",
                "        ? ABC", "", "Redo from start", "? 12A", "", "Redo from start", "? "}));
  EXPECT_TRUE(text_at(sheet, 3, 1, "BOB"));
}

TEST(ScoreSheet, BarsStandTwoColumnsRightOfEachFramesFirstBall) {
  for (const int adapter : {testing::colour_adapter, testing::monochrome_adapter}) {
    SCOPED_TRACE(adapter);
    LaneHost host;
    host.script().set_adapter(adapter);
    testing::type_set_up(host.script(), {"ann", "bob", "cy", "di"}, "0");
    Screen sheet;
    host.capture_when([](const Screen& s) { return testing::aiming_row(s) == 23; }, sheet);
    (void)testing::run_game(host);
    const int width = adapter == testing::colour_adapter ? 40 : 80;
    for (int row = 3; row <= 9; row += 2) {
      // The tenth frame is left out because its third ball's mark takes the place where a bar
      // would stand. In 40 columns frame 1 starts at 3 x 1 + 7 = 10, so its bar is in column 12.
      for (int frame = 1; frame <= 9; ++frame) {
        EXPECT_EQ(testing::code_at(sheet, row, testing::mark_column(width, frame, 0) + 2), 179)
            << row << ", frame " << frame;
      }
    }
  }
}

TEST(ScoreSheet, WithOneBowlerRowFourteenStaysEmpty) {
  LaneHost host;
  testing::type_set_up(host.script(), {"ann"}, "0");
  Screen sheet;
  host.capture_when([](const Screen& s) { return testing::aiming_row(s) == 23; }, sheet);
  (void)testing::run_game(host);
  EXPECT_EQ(testing::row_text(sheet, 12), "ANN:");
  EXPECT_EQ(testing::row_text(sheet, 14), "");
  EXPECT_EQ(testing::row_text(sheet, 5), "");
}

TEST(Frames, EachBowlerRollsOnALanePaintedInTheirColour) {
  LaneHost host;
  testing::type_set_up(host.script(), {"ann", "bob", "cy", "di"}, "0");
  // Sized before the loop because each capture keeps a reference to its element until the game
  // runs. Growing the vector afterwards would leave those references dangling.
  std::vector<Screen> lanes(4);
  for (Screen& lane : lanes) {
    host.capture_when([](const Screen& s) { return testing::aiming_row(s) == 23; }, lane);
    // Row 20 is a strike on a full rack, so one release finishes the bowler's frame and the next
    // capture shows the next bowler's lane.
    host.release_on(20);
  }
  (void)testing::run_game(host);
  ASSERT_TRUE(host.triggers_done());
  for (int bowler = 0; bowler < 4; ++bowler) {
    SCOPED_TRACE(bowler);
    const Screen& lane = lanes[static_cast<std::size_t>(bowler)];
    for (const int row : {16, 20, 24}) {
      for (int column = 2; column <= 35; ++column) {
        // Bits 4 to 6 of an attribute are the background, so bowler 0 has colour 2 and bowler 3
        // colour 5.
        EXPECT_EQ((testing::attribute_at(lane, row, column) >> 4) & 7, bowler + 2)
            << row << ", " << column;
      }
    }
    EXPECT_EQ(testing::attribute_at(lane, 23, 1), 16 * (bowler + 2));  // the black ball
    EXPECT_EQ(testing::standing_pins(lane), 10);
  }
  // The marks of the first ball in the bowler's colour on black.
  EXPECT_EQ(testing::attribute_at(lanes[3], 5, 10), 3);
  // The last capture comes before bowler 3 rolls, so the sheet holds marks for bowlers 0 to 2. Row
  // 7 is bowler 2's, hence colour 4.
  EXPECT_EQ(testing::attribute_at(lanes[3], 7, 10), 4);
}

struct WholeGame {
  std::string name;
  Rows rows;
  std::string marks;  // the sheet row from the first mark column on
  std::string total;
};

TEST(Frames, WholeGamesReleasedRowByRow) {
  // Rows 16 and 24 are gutters, 18 and 22 take three pins each, 19 takes six, and 20 takes a full
  // rack or what 19 left. Twelve strikes make 10 + 20 + 8 x 30 + 20 + 10 = 300, as the bonus balls
  // earn no bonus themselves. The spares make 9 x 16 + 20 = 164.
  const std::vector<WholeGame> games{
      {"twelve strikes", frames_of({20}, {20, 20, 20}), "X  X  X  X  X  X  X  X  X  XXX", " 300"},
      {"all gutters", frames_of({16, 24}, {24, 16}), "00 00 00 00 00 00 00 00 00 00", " 0"},
      {"spares doubling the next six", frames_of({19, 20}, {19, 20, 20}),
       "6/ 6/ 6/ 6/ 6/ 6/ 6/ 6/ 6/ 6/X", " 164"},
      {"three and three", frames_of({18, 22}, {18, 22}), "33 33 33 33 33 33 33 33 33 33", " 60"},
      {"strike in the tenth, then six and a spare", frames_of({16, 16}, {20, 19, 20}),
       "00 00 00 00 00 00 00 00 00 X6/", " 20"},
      {"strike in the tenth, then a strike and six", frames_of({16, 16}, {20, 20, 19}),
       "00 00 00 00 00 00 00 00 00 XX6", " 26"},
  };
  for (const int adapter : {testing::colour_adapter, testing::monochrome_adapter}) {
    for (const WholeGame& game : games) {
      SCOPED_TRACE(game.name + (adapter == testing::colour_adapter ? ", 40" : ", 80"));
      LaneHost host;
      host.script().set_adapter(adapter);
      testing::type_set_up(host.script(), {"ann"}, "0");
      release_all(host, {game.rows});
      Screen end;
      // Queued after the releases, so it cannot fire until the last ball has been released.
      host.capture_when(asks_play_again, end);
      (void)testing::run_game(host);
      ASSERT_TRUE(host.triggers_done()) << host.script().screen().to_utf8();
      // The offsets 9 and 28 are the first mark's columns 10 and 29 counted from zero. They count
      // bytes, and a bar takes three in UTF-8, so they hold only left of the first bar.
      const int width = adapter == testing::colour_adapter ? 40 : 80;
      // Every rack mark in its bowler's sheet row, separators between the frames.
      std::string sheet = end.row_utf8(3).substr(static_cast<std::size_t>(width == 40 ? 9 : 28));
      while (!sheet.empty() && sheet.back() == ' ') sheet.pop_back();
      // Compared with the separators as blanks (the sheet test checks them).
      std::string plain;
      // The index moves inside the loop, by three bytes for a bar and by one for any other
      // character.
      for (std::size_t i = 0; i < sheet.size();) {
        if (sheet.compare(i, 3, "│") == 0) {
          plain += ' ';
          i += 3;
        } else {
          plain += sheet[i++];
        }
      }
      EXPECT_EQ(plain, game.marks);
      // The trailing blank marks the end of the number; without it an expected 20 would also match
      // 200.
      EXPECT_TRUE(text_at(end, 12, width == 40 ? 11 : 13, game.total + " "));
    }
  }
}

TEST(Frames, TheTenthFramesMessagesStandForTheirPausesAndAreErased) {
  struct Case {
    std::vector<int> tenth;
    std::string message;
    console::Duration pause;
  };
  for (const Case& c : {Case{{20, 20, 20}, "Take two more balls, ANN", 1000ms},
                        Case{{19, 20, 20}, "Take one more ball, ANN", 1100ms}}) {
    SCOPED_TRACE(c.message);
    LaneHost host;
    testing::type_set_up(host.script(), {"ann"}, "0");
    release_all(host, {frames_of({16, 16}, c.tenth)});
    // The message comes after the tenth frame's last regular ball; the bonus releases follow.
    Screen shown;
    console::Duration appeared{};
    console::Duration gone{};
    // Observers run at each look at the keyboard, before the triggers are tested, so the message
    // is timed without using up a place in the trigger queue.
    host.watch([&](const Screen& s) {
      const bool up = s.row_utf8(20).rfind(c.message, 0) == 0;
      // Zero stands for "not seen yet", so only the first look with the message sets the time and
      // copies the screen. Its first absence after that sets the end.
      if (up && appeared == console::Duration{}) {
        appeared = host.now();
        shown = s;
      }
      if (!up && appeared != console::Duration{} && gone == console::Duration{}) gone = host.now();
    });
    (void)testing::run_game(host);
    EXPECT_TRUE(text_at(shown, 20, 1, c.message));
    EXPECT_EQ(testing::attribute_at(shown, 20, 1), 0x20);  // black on the lane's green
    // Compared without tolerance: the two looks must lie exactly the pause apart on the host's
    // clock.
    EXPECT_EQ(gone - appeared, c.pause);
  }
}

TEST(PlayAgain, TheYKeyWithCapsLockOnRestartsShiftYEnds) {
  struct Case {
    std::string typed;
    int restarts;
  };
  // Caps Lock turns a typed y into Y, which restarts, and a typed Y into y, which ends the game
  // just as n does.
  for (const Case& c : {Case{"y", 1}, Case{"Y", 0}, Case{"n", 0}}) {
    SCOPED_TRACE(c.typed);
    LaneHost host;
    testing::type_set_up(host.script(), {"ann"}, "0");
    release_all(host, {frames_of({16, 16}, {16, 16})});
    Screen end;
    // Both triggers can fire at the same look: the capture has no key, so the queue goes straight
    // on to the one that types the answer. The order keeps the question in the copy.
    host.capture_when(asks_play_again, end).when(asks_play_again, c.typed);
    // A restarted game waits at the bowler count again, and Esc there lets it end by itself
    // instead of being stopped by the host.
    if (c.restarts == 1) {
      host.when(
          [](const Screen& s) {
            return s.row_utf8(12).find("How many bowlers? (1-4):") != std::string::npos;
          },
          "\x1b");
    }
    const console::RunResult result = testing::run_game(host);
    EXPECT_TRUE(host.triggers_done());
    EXPECT_EQ(result.outcome, console::RunOutcome::ended);
    EXPECT_EQ(result.restarts, c.restarts);
    // Checked on the copy, since the live screen has moved on to the advertisement by now.
    EXPECT_TRUE(text_at(end, 16, 10, "Play again? (y/n):"));
    EXPECT_FALSE(host.script().caps_lock());
    EXPECT_TRUE(text_at(host.script().screen(), 21, 8, "Distribution Encouraged!"));
  }
}

}  // namespace
}  // namespace tembrel
