// Every screen of the game against its golden file (text and colours).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_expect.h"
#include "game_harness.h"

namespace kestrum::testing {
namespace {

using console::Screen;
using console::testing::attribute_at;
using console::testing::matches_golden;
using console::testing::rows_are;
using console::testing::text_at;

// KESTRUM_GOLDEN_DIR is a macro that must be defined when this file is compiled; cat joins it and
// the file name into a string of its own.
std::string golden(const char* name) {
  return cat({KESTRUM_GOLDEN_DIR, "/", name});
}

// Keys and snapshots only queue up here; the screens are filled while run() plays the script, so
// they are read after it. No Enter is sent, so the name is still being entered at both snapshots.
TEST(Screens, NameQuestion) {
  ScriptedGame game;
  Screen question;
  game.snapshot(question).keys("abc");
  Screen typed;
  game.snapshot(typed);
  game.run();
  ASSERT_EQ(stage_of(question), Stage::name);
  EXPECT_TRUE(text_at(question, 4, 20, "What Is Your First Name Captain?"));
  // The question's 32 characters fill columns 20 to 51; the 33rd cell is the blank before column
  // 53, where the typed name begins.
  EXPECT_TRUE(attribute_at(question, 4, 20, 33, 15));
  EXPECT_TRUE(text_at(typed, 4, 53, "ABC"));
}

TEST(Screens, Title) {
  ScriptedGame game;
  Screen title;
  // Enter alone gives an empty name, which the game accepts.
  game.keys("\r").snapshot(title);
  game.run();
  ASSERT_EQ(stage_of(title), Stage::title);
  EXPECT_TRUE(matches_golden(title, golden("title.txt")));
  EXPECT_TRUE(text_at(title, 4, 30, "T O R V A L M E S H"));
  // The side borders are checked cell by cell as well, so a break in them is reported with its
  // row.
  for (int row = 2; row <= 22; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(title.at(row, 1).code, 219);
    EXPECT_EQ(title.at(row, 80).code, 219);
  }
}

TEST(Screens, Instructions) {
  ScriptedGame game;
  Screen instructions;
  // The snapshot comes while the game waits for any key, so no further key may be scripted before
  // it.
  game.keys("\r").keys("y").snapshot(instructions);
  game.run();
  ASSERT_EQ(stage_of(instructions), Stage::instructions);
  EXPECT_TRUE(matches_golden(instructions, golden("instructions.txt")));
  EXPECT_TRUE(
      text_at(instructions, 6, 10, "You're the C.O. on a destroyer.  You've played cat and mouse"));
  EXPECT_TRUE(text_at(instructions, 10, 10,
                      "first select a level  1,  2, or  3; then select the quadrant"));
  EXPECT_TRUE(text_at(instructions, 20, 10,
                      "next  assignment,  an  aircraft  carrier or a  garbage barge."));
  // The instruction line of row 10 covers the question.
  EXPECT_TRUE(text_at(instructions, 4, 30, "T O R V A L M E S H"));
  EXPECT_TRUE(text_at(instructions, 25, 27, "Strike Any Key To Continue"));
}

// The destroyer screens of the game that loses three torpedoes, before each volley.
std::vector<Screen> destroyer_screens() {
  ScriptedGame game(loss_second);
  std::vector<Screen> screens(3);
  game.start().snapshot(screens[0]);
  game.charge(1, 'A').charge(1, 'B').charge(1, 'C').snapshot(screens[1]);
  game.charge(1, 'D').charge(1, 'E').charge(1, 'F').snapshot(screens[2]);
  game.run();
  return screens;
}

TEST(Screens, DestroyerWithNoneOneAndTwoHits) {
  const std::vector<Screen> screens = destroyer_screens();
  // Checked for all three first, so that a script gone astray shows as a wrong stage and not as a
  // picture mismatch.
  for (const Screen& screen : screens) ASSERT_EQ(stage_of(screen), Stage::level_question);
  EXPECT_TRUE(matches_golden(screens[0], golden("destroyer_0_hits.txt")));
  EXPECT_TRUE(matches_golden(screens[1], golden("destroyer_1_hit.txt")));
  EXPECT_TRUE(matches_golden(screens[2], golden("destroyer_2_hits.txt")));

  // Row 7: full blocks from column 21 to 68, then lower half blocks at 45-47, then also 35-37.
  const std::string hull = "█████████████████████████████████████████████████";
  // substr counts bytes and a full block takes three in UTF-8, so 48 * 3 bytes are the 48 blocks
  // of columns 21 to 68, between the half blocks at 20 and 69.
  EXPECT_TRUE(text_at(screens[0], 7, 20, cat({"▀", hull.substr(0, 48 * 3), "▀"})));
  EXPECT_TRUE(text_at(screens[1], 7, 44, "█▄▄▄█"));
  // The second hit's place, columns 35 to 37, must still be whole after the first.
  EXPECT_TRUE(text_at(screens[1], 7, 34, "█████"));
  EXPECT_TRUE(text_at(screens[2], 7, 34, "█▄▄▄█"));
  EXPECT_TRUE(text_at(screens[2], 7, 44, "█▄▄▄█"));

  for (const Screen& screen : screens) {
    EXPECT_TRUE(text_at(screen, 10, 72, " LEVEL 1 "));
    EXPECT_TRUE(text_at(screen, 15, 72, " LEVEL 2 "));
    EXPECT_TRUE(text_at(screen, 20, 72, " LEVEL 3 "));
    // The hint: 78 blanks, then the text at column 25.
    EXPECT_TRUE(text_at(screen, 25, 25, " Strike <F10> To Leave This Game "));
    EXPECT_TRUE(text_at(screen, 24, 10, "Choose a level 1, 2, or 3 and strike corresponding key"));
  }
}

TEST(Screens, Periscope) {
  console::HeadlessHost host;
  // A null `prepare` leaves the board as at start-up.
  const StepRun step = run_step(host, nullptr, [](DepthChargeGame&) { draw_periscope_screen(); });
  EXPECT_TRUE(matches_golden(step.after, golden("periscope.txt")));
  EXPECT_TRUE(rows_are(
      step.after, 17,
      {"░│ ┼ │ ┼ │ ┼ │ ┼ │ ┼ │ ┼─┼ ┼ │ ┼ │ ┼ │ ┼ │ ┼ │ ┼ │ ┼ │ ┼ │ ┼ │ ┼ │ ┼ │ ┼ │ ┼ │ ░",
       "░  1   2   3   4   5   6 ─ 7   8   9   │  -9  -8  -7  -6  -5  -4  -3  -2  -1   ░"}));
  // The destroyer screen was drawn before the body ran and the periscope picture ends at row 23,
  // so these rows show that nothing of the old screen is left below it.
  EXPECT_EQ(row_text(step.after, 24), "");
  EXPECT_EQ(row_text(step.after, 25), "");
}

// The end screens of the won and the lost game.
TEST(Screens, EndScreens) {
  ScriptedGame won;
  Screen win;
  // P, J and V of level 3 are the submarine's three cells at the default second, hence the count
  // of 3 below.
  won.start("drake").charge(3, 'P').charge(3, 'J').charge(3, 'V').snapshot(win);
  won.run();
  ASSERT_EQ(stage_of(win), Stage::won);
  EXPECT_TRUE(matches_golden(win, golden("won.txt")));
  // Seven rows from row 10 on, the empty strings being rows 11 and 15; the blanks that pad the
  // name to eight are left out.
  EXPECT_TRUE(rows_are(win, 10,
                       {"                             Congratulations Captain DRAKE", "",
                        "                             You've Accomplished Your Mission",
                        "                             And Used Only  3  Depth Charges",
                        "                             Your Promotion Is On The Way!!!!", "",
                        "                         Would You Like To Play Again? <Y/N>"}));

  ScriptedGame lost(loss_second);
  Screen loss;
  lost.start("drake");
  // Nine misses on level 1 bring three torpedoes, and the third hit loses the ship. Looping over a
  // std::string keeps out the terminating zero, which a bare literal would pass on as a tenth
  // quadrant.
  for (char quadrant : std::string("ABCDEFGHI")) lost.charge(1, quadrant);
  lost.snapshot(loss);
  lost.run();
  ASSERT_EQ(stage_of(loss), Stage::lost);
  EXPECT_TRUE(matches_golden(loss, golden("lost.txt")));
  EXPECT_TRUE(rows_are(loss, 10,
                       {"                         We Are Very Sorry Captain DRAKE", "",
                        "                         Your Ship Was Lost  And Crew Killed!",
                        "                         You Should Be  Court-Marshalled For",
                        "                         Your Poor Judgement And Performance", "",
                        "                         Would You Like To Play Again? <Y/N>"}));
}

}  // namespace
}  // namespace kestrum::testing
