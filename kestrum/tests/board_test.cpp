// The board's steps on their own: hiding the submarine, choosing a target, and what a charge
// does. The placements below were worked out with the reference generator from its start state,
// by hand, for each second of the clock.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_expect.h"
#include "game_harness.h"

namespace kestrum::testing {
namespace {

using console::testing::attribute_at;
using console::testing::text_at;

struct Placement {
  int second;
  std::array<int, 3> cells;  // centre, first end, second end
};

// Runs only the placement in a headless program whose clock is set to 10:00 and the given second,
// so that second is the one input that varies. The cells are copied out before end_program, since
// the game record lives inside the run.
std::array<int, 3> placed_at(int second) {
  console::HeadlessHost host;
  host.set_time_of_day(10, 0, second, 0);
  std::array<int, 3> cells{};
  (void)console::run_headless(host, [&] {
    DepthChargeGame game;
    place_submarine(game);
    cells = game.submarine_cells;
    console::end_program();
  });
  return cells;
}

// Second 0 gives centre 31, which is level 2 and quadrant 7 (24 + 7), with the ends 7 before and 7
// after it: a diagonal. Second 8 gives 55 with 56 and 54, a horizontal one.
TEST(PlaceSubmarine, FollowsTheClockSecondsDiscardsAndReseed) {
  for (const Placement& p :
       {Placement{0, {31, 24, 38}}, Placement{2, {10, 17, 3}}, Placement{3, {56, 50, 62}},
        Placement{8, {55, 56, 54}}, Placement{37, {63, 57, 69}}, Placement{46, {37, 38, 36}},
        Placement{59, {58, 64, 52}}}) {
    SCOPED_TRACE(p.second);
    EXPECT_EQ(placed_at(p.second), p.cells);
  }
}

TEST(PlaceSubmarine, CentreOffTheOuterRingAndTheEndsInALineOnItsLevel) {
  const std::set<int> inner{7, 8, 9, 10, 13, 14, 15, 16};
  std::set<int> steps;
  for (int second = 0; second < 60; ++second) {
    SCOPED_TRACE(second);
    const std::array<int, 3> cells = placed_at(second);
    EXPECT_TRUE(inner.contains(cells[0] % 24));
    // Equal quotients mean the same level; the distance from the centre alone would not show an
    // end that had slipped into the next level.
    EXPECT_EQ(cells[1] / 24, cells[0] / 24);
    EXPECT_EQ(cells[2] / 24, cells[0] / 24);
    EXPECT_EQ(cells[1] - cells[0], cells[0] - cells[2]);
    // The sign only says which end was stored first; the size gives the direction: 1 along the
    // row, 6 down, 5 and 7 diagonal.
    steps.insert(std::abs(cells[1] - cells[0]));
  }
  EXPECT_EQ(steps, (std::set<int>{1, 5, 6, 7}));
}

// The draws that follow, as k / 16777216, after the placement alone and after the two reseeds
// of the start-up as well.
std::vector<float> draws_after(int second, bool start_up_reseeds) {
  console::HeadlessHost host;
  host.set_time_of_day(10, 0, second, 0);
  std::vector<float> draws;
  (void)console::run_headless(host, [&] {
    DepthChargeGame game;
    place_submarine(game);
    if (start_up_reseeds) reseed_after_placement();
    // Multiplying by 2 to the 24th turns a draw into the whole number k without rounding, so the
    // vectors can be compared for equality.
    for (int i = 0; i < 3; ++i) draws.push_back(console::random_unit() * 16777216.0f);
    console::end_program();
  });
  return draws;
}

// The same second is used both times, so the two lists differ only through reseed_after_placement.
TEST(PlaceSubmarine, ReseedsTheGeneratorAndTheStartUpTwiceMore) {
  EXPECT_EQ(draws_after(37, false), (std::vector<float>{9275234, 10096797, 10035436}));
  EXPECT_EQ(draws_after(37, true), (std::vector<float>{13993727, 8308166, 8709489}));
}

// The cell is 24 * (level - 1) + quadrant: the keys 2 and B give 24 + 1 = 25.
struct KeyCase {
  const char* name;
  std::vector<std::string> keys;  // keys typed; the last one is taken
  int level;
  int cell;
};

// Many refused keys sit right beside the accepted ones: 0 and 4 around the level digits, @ just
// before A, the grave accent just before a, and Y and Z after X. The script_done check makes sure
// that the whole key list was used up.
TEST(ChooseTarget, TakesOnlyTheLevelDigitsAndTheQuadrantLetters) {
  const std::string up = console::extended_key(console::scan::up);
  const std::string left = console::extended_key(console::scan::left);
  const std::vector<KeyCase> cases{
      {"1 and A", {"1", "A"}, 1, 0},
      {"3 and X", {"3", "X"}, 3, 71},
      {"lower case", {"2", "m"}, 2, 36},
      {"lower x", {"1", "x"}, 1, 23},
      {"level keys refused", {"0", "4", "a", "\r", up, left, "9", " ", "2", "B"}, 2, 25},
      {"quadrant keys refused", {"3", "Y", "Z", "y", "z", "5", up, "[", "@", "`", "C"}, 3, 50},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    console::HeadlessHost host;
    console::Screen level_question;
    host.snapshot(level_question);
    for (const std::string& key : c.keys) host.key(key, key_delay);
    DepthChargeGame chosen;
    (void)console::run_headless(host, [&] {
      choose_target(chosen);
      console::end_program();
    });
    EXPECT_EQ(chosen.target_level, c.level);
    EXPECT_EQ(chosen.target_cell, c.cell);
    EXPECT_TRUE(host.script_done());
    EXPECT_TRUE(
        text_at(level_question, 24, 10, "Choose a level 1, 2, or 3 and strike corresponding key"));
  }
}

TEST(ChooseTarget, KeysTypedBeforeTheQuestionAreThrownAway) {
  console::HeadlessHost host;
  // Typed while nothing reads keys, then the real answers.
  host.key("3").key("X").key("1", key_delay).key("B", key_delay);
  DepthChargeGame chosen;
  (void)console::run_headless(host, [&] {
    // Lets the first two keys arrive before the question is asked. Were they kept, 3 and X would
    // choose cell 71; 1 and B give cell 1.
    console::pause_steps(100);
    choose_target(chosen);
    console::end_program();
  });
  EXPECT_EQ(chosen.target_cell, 1);
}

// The shown values are compared after the last charge, so a cell that is charged twice is listed
// twice with its final value.
struct ChargeCase {
  const char* name;
  std::vector<int> targets;
  std::vector<int> shown;  // board_cells of each target afterwards
  bool sunk;
};

TEST(ResolveCharge, StarsHitsBlanksMissesAndSinksOnTheThirdCell) {
  const std::vector<ChargeCase> cases{
      {"a miss", {0}, {0}, false},
      {"the centre", {63}, {15}, false},
      {"an end", {69}, {15}, false},
      {"all three", {57, 69, 63}, {15, 15, 15}, true},
      // A second charge on a hit cell finds no entry: the star goes, the part stays hit.
      {"a starred cell again", {63, 63}, {0, 0}, false},
      {"starred again, then the other two", {63, 63, 57, 69}, {0, 0, 15, 15}, true},
      {"two hit, then a starred one", {57, 69, 57}, {0, 15, 0}, false},
  };
  for (const ChargeCase& c : cases) {
    SCOPED_TRACE(c.name);
    DepthChargeGame game;
    // Centre 63 is level 3, quadrant 15 (48 + 15), with the ends one row of six above and below.
    game.submarine_cells = {63, 57, 69};
    bool sunk = false;
    for (int target : c.targets) {
      game.target_cell = target;
      sunk = resolve_charge(game);
    }
    EXPECT_EQ(sunk, c.sunk);
    for (std::size_t i = 0; i < c.targets.size(); ++i) {
      EXPECT_EQ(game.board_cells[static_cast<std::size_t>(c.targets[i])], c.shown[i]) << i;
    }
  }
}

// The drawing under test happens in run_step, after the cells are prepared, so the step itself is
// empty. Attribute 132 is 128 for blinking plus 4 for red; 15 is bright white on black and 0x70
// black on white.
TEST(DrawBoard, WritesTheCellsWithoutTheCursorAndStarsBlinkRed) {
  console::HeadlessHost host;
  const StepRun step = run_step(
      host,
      [](DepthChargeGame& game) {
        game.board_cells[0] = star_code;   // level 1 A
        game.board_cells[71] = miss_code;  // level 3 X
      },
      [](DepthChargeGame&) {});
  EXPECT_EQ(step.after.at(9, 18), (console::Cell{15, 132}));
  EXPECT_EQ(step.after.at(22, 62), (console::Cell{0, 15}));
  EXPECT_EQ(step.after.at(22, 52), (console::Cell{'W', 15}));
  EXPECT_EQ(step.after.at(14, 18), (console::Cell{'A', 15}));
  EXPECT_TRUE(text_at(step.after, 20, 72, " LEVEL 3 "));
  EXPECT_TRUE(attribute_at(step.after, 20, 72, 9, 0x70));
}

}  // namespace
}  // namespace kestrum::testing
