// The thrown depth charge: it lands on every cell, leaves the screen as it found it but for the
// burst, shows every paused position, and takes the time of its pauses. The arc positions below
// were worked out by hand in single precision from y = cos(t) * (|s| + 3) + 6.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_expect.h"
#include "game_harness.h"

namespace kestrum::testing {
namespace {

using console::Screen;
using Position = std::pair<int, int>;  // row, column

constexpr int star_glyph = 15;
constexpr int sinking_glyph = 157;
constexpr int burst_glyph = 219;

// Rows of the quadrant rows in each level, and columns of each quadrant, as the board shows them.
constexpr std::array<std::array<int, 3>, 4> board_rows{
    {{9, 14, 19}, {10, 15, 20}, {11, 16, 21}, {12, 17, 22}}};
constexpr std::array<std::array<int, 6>, 4> board_columns{{{18, 28, 38, 48, 58, 68},
                                                           {16, 26, 36, 46, 56, 66},
                                                           {14, 24, 34, 44, 54, 64},
                                                           {12, 22, 32, 42, 52, 62}}};

void aim(DepthChargeGame& game, int cell) {
  game.target_level = cell / 24 + 1;
  game.target_cell = cell;
}

// Where the glyph stands on a frame, if anywhere in rows 1-23.
std::vector<Position> glyphs_on(const Screen& screen, int code) {
  std::vector<Position> found;
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (screen.at(row, column).code == code) found.emplace_back(row, column);
    }
  }
  return found;
}

TEST(Throw, LandsOnEveryCellAndLeavesEveryOtherCellAsItWas) {
  for (int cell = 0; cell < 72; ++cell) {
    SCOPED_TRACE(cell);
    const int quadrant = cell % 24;
    const int row =
        board_rows[static_cast<std::size_t>(quadrant / 6)][static_cast<std::size_t>(cell / 24)];
    const int column = board_columns[static_cast<std::size_t>(quadrant / 6)]
                                    [static_cast<std::size_t>(quadrant % 6)];
    console::HeadlessHost host;
    // A star and a blank on the board too, so that the restoring of attributes shows.
    const StepRun step = run_step(
        host,
        [](DepthChargeGame& game) {
          game.board_cells[47] = star_code;  // level 2 X
          game.board_cells[3] = miss_code;   // level 1 D
        },
        [cell](DepthChargeGame& game) {
          aim(game, cell);
          throw_charge(game);
        });
    ASSERT_EQ(step.result.outcome, console::RunOutcome::ended);
    EXPECT_EQ(step.after.at(row, column).code, burst_glyph);
    Screen expected = step.before;
    expected.at(row, column) = step.after.at(row, column);
    EXPECT_TRUE(step.after == expected) << step.after.to_utf8();
  }
}

struct ArcCase {
  const char* name;
  int cell;
  std::vector<Position> arc;
  int last_fall_row;
  int fall_column;
  long elapsed_ms;
};

TEST(Throw, EveryPausedPositionIsShownAndThePausesSetThePace) {
  const std::vector<ArcCase> cases{
      // F of level 1, drift 2: 40 counts at each of the 14 positions, then rows 8 and 9.
      {"level 1 F",
       5,
       {{6, 42},
        {5, 44},
        {4, 46},
        {3, 48},
        {2, 50},
        {1, 52},
        {1, 54},
        {1, 56},
        {1, 58},
        {2, 60},
        {3, 62},
        {4, 64},
        {5, 66},
        {6, 68}},
       9,
       68,
       480},
      // X of level 3, drift 1.55: 31 counts a position, then the 15 rows from 8 to 22.
      {"level 3 X",
       71,
       {{6, 42},
        {5, 44},
        {4, 45},
        {3, 47},
        {2, 48},
        {2, 50},
        {1, 51},
        {1, 53},
        {2, 54},
        {2, 56},
        {3, 57},
        {4, 59},
        {5, 61},
        {6, 62}},
       22,
       62,
       1717},
      // The left half flies without a pause: only the fall is seen.
      {"level 3 A", 48, {}, 19, 18, 1200},
      {"level 2 S", 42, {}, 17, 12, 1000},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.name);
    console::HeadlessHost inner;
    FrameHost frames(inner);
    const StepRun step = run_step(frames, nullptr, [&c](DepthChargeGame& game) {
      aim(game, c.cell);
      throw_charge(game);
    });
    ASSERT_EQ(step.result.outcome, console::RunOutcome::ended);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(inner.elapsed()).count(),
              c.elapsed_ms);
    // Every frame shows one charge.
    std::vector<Position> arc;
    std::vector<Position> fall;
    for (std::size_t i = 0; i < frames.frames.size(); ++i) {
      const std::vector<Position> stars = glyphs_on(frames.frames[i], star_glyph);
      const std::vector<Position> falling = glyphs_on(frames.frames[i], sinking_glyph);
      ASSERT_EQ(stars.size() + falling.size(), 1u) << frames.frames[i].to_utf8();
      (stars.empty() ? fall : arc).push_back(stars.empty() ? falling[0] : stars[0]);
    }
    EXPECT_EQ(arc, c.arc);
    ASSERT_FALSE(fall.empty());
    EXPECT_EQ(fall.front().first, 8);
    EXPECT_EQ(fall.back().first, c.last_fall_row);
    EXPECT_EQ(fall.size(), static_cast<std::size_t>(c.last_fall_row - 7));
    for (const Position& p : fall) EXPECT_EQ(p.second, c.fall_column);
  }
}

// A throw at each quadrant of level 1, worked out by hand from the drift values as the rules
// list them: the charge falls in column 42 + 13 x drift (rounded, halves to even), and the throw
// lasts 14 arc positions of 20 x drift counts each (none for a drift of 0 or less) and one fall
// row of 200 counts for each row from 8 down to the target's (9 + the quadrant row). A count is
// half a millisecond.
TEST(Throw, EveryQuadrantsDriftSetsItsColumnAndItsPace) {
  struct QuadrantCase {
    char quadrant;
    int fall_column;
    long elapsed_ms;
  };
  const QuadrantCase cases[] = {
      {'A', 18, 200}, {'B', 28, 200}, {'C', 38, 200}, {'D', 48, 263}, {'E', 58, 368},
      {'F', 68, 480}, {'G', 16, 300}, {'H', 26, 300}, {'I', 36, 300}, {'J', 46, 342},
      {'K', 56, 454}, {'L', 66, 559}, {'M', 14, 400}, {'N', 24, 400}, {'O', 34, 400},
      {'P', 44, 421}, {'Q', 54, 526}, {'R', 64, 638}, {'S', 12, 500}, {'T', 22, 500},
      {'U', 32, 500}, {'V', 42, 500}, {'W', 52, 612}, {'X', 62, 717},
  };
  for (const QuadrantCase& c : cases) {
    SCOPED_TRACE(c.quadrant);
    console::HeadlessHost inner;
    FrameHost frames(inner);
    const StepRun step = run_step(frames, nullptr, [&c](DepthChargeGame& game) {
      aim(game, c.quadrant - 'A');
      throw_charge(game);
    });
    ASSERT_EQ(step.result.outcome, console::RunOutcome::ended);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(inner.elapsed()).count(),
              c.elapsed_ms);
    std::vector<Position> fall;
    for (const Screen& frame : frames.frames) {
      for (const Position& p : glyphs_on(frame, sinking_glyph)) fall.push_back(p);
    }
    ASSERT_FALSE(fall.empty());
    for (const Position& p : fall) EXPECT_EQ(p.second, c.fall_column);
  }
}

TEST(Throw, AtQuadrantVGoesStraightUpAndDownColumn42) {
  console::HeadlessHost inner;
  FrameHost frames(inner);
  (void)run_step(frames, nullptr, [](DepthChargeGame& game) {
    aim(game, 24 + 21);  // level 2 V
    throw_charge(game);
  });
  ASSERT_EQ(frames.frames.size(), 10u);  // only the fall from row 8 to 17 pauses
  for (std::size_t i = 0; i < frames.frames.size(); ++i) {
    EXPECT_EQ(glyphs_on(frames.frames[i], sinking_glyph),
              (std::vector<Position>{{static_cast<int>(8 + i), 42}}));
  }
}

TEST(Throw, OverADamagedCellTheStarKeepsItsBlinkingRed) {
  console::HeadlessHost inner;
  FrameHost frames(inner);
  // The fall to level 3 X passes over X of levels 1 and 2 at column 62.
  const StepRun step = run_step(
      frames, [](DepthChargeGame& game) { game.board_cells[23] = star_code; },
      [](DepthChargeGame& game) {
        aim(game, 71);
        throw_charge(game);
      });
  EXPECT_EQ(step.before.at(12, 62), (console::Cell{15, 132}));
  EXPECT_EQ(step.after.at(12, 62), (console::Cell{15, 132}));
  bool covered = false;
  for (const Screen& frame : frames.frames) covered |= frame.at(12, 62).code == sinking_glyph;
  EXPECT_TRUE(covered);
}

}  // namespace
}  // namespace kestrum::testing
