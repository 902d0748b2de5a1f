// The game's tables against the rows they were written from: where each cell of the board sits,
// the drift of the throw, the lies of the submarine and the two pictures.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>

#include "depth_charge_game.h"
#include "drift_table.h"
#include "pictures.h"
#include "rounding.h"
#include "submarine_lies.h"

namespace kestrum::testing {
namespace {

// Screen rows of the quadrant rows A-F, G-L, M-R, S-X in levels 1, 2, 3.
constexpr std::array<std::array<int, 3>, 4> board_rows{{{9, 14, 19},   // A-F
                                                        {10, 15, 20},  // G-L
                                                        {11, 16, 21},  // M-R
                                                        {12, 17, 22}}};
// Screen columns of the six quadrants of each quadrant row.
constexpr std::array<std::array<int, 6>, 4> board_columns{{{18, 28, 38, 48, 58, 68},
                                                           {16, 26, 36, 46, 56, 66},
                                                           {14, 24, 34, 44, 54, 64},
                                                           {12, 22, 32, 42, 52, 62}}};

TEST(Board, EveryCellSitsAtItsRowAndColumn) {
  for (int cell = 0; cell < cell_count; ++cell) {
    SCOPED_TRACE(cell);
    const int quadrant = cell % 24;
    const auto quadrant_row = static_cast<std::size_t>(quadrant / 6);
    EXPECT_EQ(cell_row(cell), board_rows[quadrant_row][static_cast<std::size_t>(cell / 24)]);
    EXPECT_EQ(cell_column(cell),
              board_columns[quadrant_row][static_cast<std::size_t>(quadrant % 6)]);
  }
}

TEST(Board, CellsAtTheirScreenMemoryOffsets) {
  // Cell A of the three levels at 1314, 2114 and 2914; the next quadrant 20 further, the one
  // below 156 further.
  for (int level = 1; level <= 3; ++level) {
    for (int quadrant = 0; quadrant < 24; ++quadrant) {
      const int cell = 24 * (level - 1) + quadrant;
      const int offset = 160 * (cell_row(cell) - 1) + 2 * (cell_column(cell) - 1);
      const int a_offset = std::array{1314, 2114, 2914}[static_cast<std::size_t>(level - 1)];
      EXPECT_EQ(offset, a_offset + 20 * (quadrant % 6) + 156 * (quadrant / 6)) << cell;
    }
  }
}

TEST(DriftTable, ThirteenStepsFromColumn42EndOnTheQuadrantsColumn) {
  for (int quadrant = 0; quadrant < 24; ++quadrant) {
    SCOPED_TRACE(quadrant);
    float x = 42.0f;
    for (int step = 0; step < 13; ++step) x += drift_values[static_cast<std::size_t>(quadrant)];
    EXPECT_EQ(round_half_even(x), board_columns[static_cast<std::size_t>(quadrant / 6)]
                                               [static_cast<std::size_t>(quadrant % 6)]);
  }
  // I: 42 - 6.5 = 35.5 goes to the even 36; V goes straight down.
  EXPECT_EQ(drift_values[8], -0.5f);
  EXPECT_EQ(drift_values[21], 0.0f);
}

TEST(SubmarineLies, EndsAreNeighboursOnOppositeSidesWithinTheLevel) {
  const std::array<std::array<int, 2>, 8> typed{
      {{1, -1}, {7, -7}, {6, -6}, {5, -5}, {-1, 1}, {-7, 7}, {-6, 6}, {-5, 5}}};
  for (std::size_t d = 0; d < 8; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(submarine_lies[d].first_end, typed[d][0]);
    EXPECT_EQ(submarine_lies[d].second_end, typed[d][1]);
  }
  EXPECT_EQ(inner_quadrants, (std::array{7, 8, 9, 10, 13, 14, 15, 16}));
}

// Every cell a picture writes, as (row, column) -> code; runs must not overlap.
template <std::size_t N>
std::map<std::pair<int, int>, int> cells_of(const std::array<PictureRun, N>& picture) {
  std::map<std::pair<int, int>, int> cells;
  for (const PictureRun& run : picture) {
    EXPECT_LE(run.first, run.last) << run.row;
    for (int column = run.first; column <= run.last; ++column) {
      EXPECT_TRUE(cells.emplace(std::pair{run.row, column}, run.code).second)
          << run.row << "," << column;
    }
  }
  return cells;
}

TEST(Pictures, NothingOnRows24And25AndEveryCellOnScreen) {
  for (const auto& [position, code] : cells_of(destroyer_picture)) {
    EXPECT_GE(position.first, 1);
    EXPECT_LE(position.first, 23);
    EXPECT_GE(position.second, 1);
    EXPECT_LE(position.second, 80);
  }
  for (const auto& [position, code] : cells_of(periscope_picture)) {
    EXPECT_GE(position.first, 1);
    EXPECT_LE(position.first, 23);
  }
}

TEST(Pictures, PeriscopeFrameOfLightShadeAroundTheScreen) {
  const auto cells = cells_of(periscope_picture);
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(cells.at({1, column}), 176) << column;
    EXPECT_EQ(cells.at({23, column}), 176) << column;
  }
  for (int row = 2; row <= 22; ++row) {
    EXPECT_EQ(cells.at({row, 1}), 176) << row;
    EXPECT_EQ(cells.at({row, 80}), 176) << row;
  }
  // Counted off the picture's drawing, row by row.
  EXPECT_EQ(cells.size(), 549u);
  EXPECT_EQ(cells_of(destroyer_picture).size(), 418u);
}

}  // namespace
}  // namespace kestrum::testing
