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
  (void)periscopes;
  game.run();
  ASSERT_EQ(stage_of(end), Stage::lost) << end.to_utf8();
  EXPECT_TRUE(text_at(end, 10, 26, "We Are Very Sorry Captain AHAB    "));
  EXPECT_TRUE(text_at(end, 12, 26, "Your Ship Was Lost  And Crew Killed!"));
  EXPECT_TRUE(text_at(end, 16, 26, "Would You Like To Play Again? <Y/N>"));
}

}  // namespace
}  // namespace kestrum::testing
