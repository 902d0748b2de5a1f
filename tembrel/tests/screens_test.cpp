// Whole screens in both layouts against golden files: the set-up questions, the score sheet of
// four bowlers with the first lane and its rack, the pins left for a second ball, and a finished
// game of four bowlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen_expect.h"
#include "game_harness.h"

namespace tembrel {
namespace {

using console::Screen;
using console::testing::matches_golden;
using testing::LaneHost;

// The suffix is already part of name, so "rack_40" gives rack_40.txt under the directory set at
// build time.
std::string golden(const std::string& name) {
  return std::string(TEMBREL_GOLDEN_DIR) + "/" + name + ".txt";
}

// The adapter makes the game choose its layout; the suffix names that layout's golden files and
// labels failures.
struct LayoutCase {
  int adapter;
  std::string suffix;
};
const std::vector<LayoutCase> layouts{{testing::colour_adapter, "_40"},
                                      {testing::monochrome_adapter, "_80"}};

const std::vector<std::string> four_names{"ann", "bob", "cyd", "dee"};

TEST(Golden, SetUpScreens) {
  for (const LayoutCase& layout : layouts) {
    SCOPED_TRACE(layout.suffix);
    LaneHost host;
    host.script().set_adapter(layout.adapter);
    Screen question;
    Screen names;
    Screen difficulty;
    // Snapshots and keys share one queue and run in the order written, so this screen is taken
    // before the 4 is typed.
    host.script().snapshot(question).type("4");
    // The snapshot sits between "dee" and its Enter, so it holds the last name typed but not yet
    // entered.
    host.script().type("ann\r").type("bob\r").type("cyd\r").type("dee").snapshot(names).type("\r");
    host.script().type("60").snapshot(difficulty).type("\r");
    (void)testing::run_game(host);
    EXPECT_TRUE(matches_golden(question, golden("question" + layout.suffix)));
    EXPECT_TRUE(matches_golden(names, golden("names" + layout.suffix)));
    EXPECT_TRUE(matches_golden(difficulty, golden("difficulty" + layout.suffix)));
  }
}

TEST(Golden, TheSheetOfFourBowlersTheRackAndThePinsLeft) {
  for (const LayoutCase& layout : layouts) {
    SCOPED_TRACE(layout.suffix);
    LaneHost host;
    host.script().set_adapter(layout.adapter);
    testing::type_set_up(host.script(), four_names, "0");
    Screen rack;
    Screen pins_left;
    host.capture_when([](const Screen& s) { return testing::aiming_row(s) == 23; }, rack);
    // Row 19 knocks down six pins of a full rack, which leaves four for the second ball.
    host.release_on(19);
    // Wait until no ball is being aimed, so that the next sight of row 23 belongs to the second
    // ball's aiming and not the first's.
    host.when([](const Screen& s) { return testing::aiming_row(s) == 0; }, "");
    host.capture_when([](const Screen& s) { return testing::aiming_row(s) == 23; }, pins_left);
    (void)testing::run_game(host);
    ASSERT_TRUE(host.triggers_done());
    EXPECT_TRUE(matches_golden(rack, golden("rack" + layout.suffix)));
    EXPECT_TRUE(matches_golden(pins_left, golden("pins_left" + layout.suffix)));
  }
}

// Each number is a release row. The spare bowler scores 10 + 6 in each of nine frames, 144, then
// 10 + 10 in the tenth: 164. The last bowler takes 3 + 3 in ten frames: 60.
TEST(Golden, AFinishedGameOfFourBowlers) {
  // Strikes; spares of six and four; gutter balls; three and three.
  const std::vector<std::vector<std::vector<int>>> bowlers{
      {{20}, {20}, {20}, {20}, {20}, {20}, {20}, {20}, {20}, {20, 20, 20}},
      {{19, 20},
       {19, 20},
       {19, 20},
       {19, 20},
       {19, 20},
       {19, 20},
       {19, 20},
       {19, 20},
       {19, 20},
       {19, 20, 20}},
      {{16, 24},
       {16, 24},
       {16, 24},
       {16, 24},
       {16, 24},
       {16, 24},
       {16, 24},
       {16, 24},
       {16, 24},
       {16, 24}},
      {{18, 22},
       {18, 22},
       {18, 22},
       {18, 22},
       {18, 22},
       {18, 22},
       {18, 22},
       {18, 22},
       {18, 22},
       {18, 22}},
  };
  for (const LayoutCase& layout : layouts) {
    SCOPED_TRACE(layout.suffix);
    LaneHost host;
    host.script().set_adapter(layout.adapter);
    testing::type_set_up(host.script(), four_names, "0");
    // The bowlers take turns within a frame, so releases are queued frame by frame; with the loops
    // swapped, one bowler's rows would go to the others.
    for (std::size_t frame = 0; frame < 10; ++frame) {
      for (const auto& frames : bowlers) {
        for (const int row : frames[frame]) host.release_on(row);
      }
    }
    Screen end;
    host.capture_when(
        [](const Screen& s) { return s.row_utf8(16).find("Play again?") != std::string::npos; },
        end);
    (void)testing::run_game(host);
    // Stop here if a release or the capture never fired, since the screen compared below would
    // then be meaningless.
    ASSERT_TRUE(host.triggers_done());
    EXPECT_TRUE(matches_golden(end, golden("finished" + layout.suffix)));
    const bool wide = layout.adapter == testing::monochrome_adapter;
    // The blanks on both sides are part of the match, so a longer number at the same place fails.
    EXPECT_TRUE(console::testing::text_at(end, 12, wide ? 13 : 11, " 300 "));
    EXPECT_TRUE(console::testing::text_at(end, 12, wide ? 33 : 31, " 164 "));
    EXPECT_TRUE(console::testing::text_at(end, 14, wide ? 13 : 11, " 0 "));
    EXPECT_TRUE(console::testing::text_at(end, 14, wide ? 33 : 31, " 60 "));
  }
}

}  // namespace
}  // namespace tembrel
