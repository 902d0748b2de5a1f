// The enemy torpedo in the periscope view: the damage already taken, the run up column 39, the
// outcome on row 25, the explosion marks of a hit, and the 2-second pause (across midnight too).
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "console/screen_expect.h"
#include "game_harness.h"

namespace kestrum::testing {
namespace {

using console::Screen;
using console::testing::text_at;
using Position = std::pair<int, int>;

constexpr int torpedo_glyph = 221;
constexpr int mark_glyph = 248;

struct TorpedoRun {
  StepRun step;
  std::vector<Screen> frames;
  console::Duration elapsed{};
};

TorpedoRun fire(int ship_hits, int outcome) {
  console::HeadlessHost inner;
  FrameHost frames(inner);
  TorpedoRun run;
  run.step = run_step(
      frames,
      [=](DepthChargeGame& game) {
        game.ship_hits = ship_hits;
        game.torpedo_outcome = outcome;
      },
      [](DepthChargeGame& game) {
        draw_periscope_screen();
        fire_torpedo(game);
      });
  run.frames = frames.frames;
  run.elapsed = inner.elapsed();
  return run;
}

std::vector<Position> marks_on(const Screen& screen) {
  std::vector<Position> found;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (screen.at(row, column).code == mark_glyph) found.emplace_back(row, column);
    }
  }
  std::ranges::sort(found);
  return found;
}

TEST(Torpedo, ClimbsColumn39FromRow22To13LeavingItBlank) {
  const TorpedoRun run = fire(0, torpedo_misses);
  std::vector<int> rows;
  for (const Screen& frame : run.frames) {
    for (int row = 1; row <= 25; ++row) {
      if (frame.at(row, 39).code == torpedo_glyph) rows.push_back(row);
    }
  }
  EXPECT_EQ(rows, (std::vector<int>{22, 21, 20, 19, 18, 17, 16, 15, 14, 13}));
  for (int row = 13; row <= 22; ++row) EXPECT_EQ(run.step.after.at(row, 39).code, ' ') << row;
}

TEST(Torpedo, AMissShowsTheNameAndNoMarks) {
  const TorpedoRun run = fire(0, torpedo_misses);
  EXPECT_TRUE(text_at(run.step.after, 25, 25, "Torpedo Missed Captain NELSON"));
  EXPECT_EQ(run.step.after.row_utf8(25).substr(24, 31), "Torpedo Missed Captain NELSON  ");
  EXPECT_TRUE(marks_on(run.step.after).empty());
}

TEST(Torpedo, AHitShowsTheBroadsideAndTenMarksOnAndAroundTheDestroyer) {
  const TorpedoRun run = fire(0, torpedo_hits);
  EXPECT_TRUE(text_at(run.step.after, 25, 25, "A Torpedo Broadside Captain NELSON"));
  std::vector<Position> expected{{10, 37}, {10, 43}, {11, 33}, {9, 34},  {11, 38},
                                 {11, 44}, {11, 36}, {11, 42}, {10, 34}, {8, 36}};
  std::ranges::sort(expected);
  EXPECT_EQ(marks_on(run.step.after), expected);
  // The marks come in seven steps, each held on screen by its pause.
  std::vector<std::size_t> counts;
  for (const Screen& frame : run.frames) {
    const std::size_t count = marks_on(frame).size();
    if (count != 0 && (counts.empty() || counts.back() != count)) counts.push_back(count);
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{2, 4, 5, 6, 7, 8, 10}));
  // The marks are written into the cells: the picture's attribute stays.
  for (const Position& p : expected) EXPECT_EQ(run.step.after.at(p.first, p.second).attribute, 15);
}

TEST(Torpedo, DamageAlreadyTakenShowsOnTheHull) {
  // Row 12 of the picture: the hull line, full blocks from column 13 to 66.
  const std::vector<std::pair<int, std::vector<int>>> cases{
      {0, {}}, {1, {42, 43, 44}}, {2, {35, 36, 37, 42, 43, 44}}};
  for (const auto& [hits, damaged] : cases) {
    SCOPED_TRACE(hits);
    const Screen after = fire(hits, torpedo_misses).step.after;
    for (int column = 13; column <= 66; ++column) {
      const bool marked = std::ranges::find(damaged, column) != damaged.end();
      EXPECT_EQ(after.at(12, column).code, marked ? 220 : 219) << column;
    }
  }
}

TEST(Torpedo, RunExplosionAndPauseTakeTheirTime) {
  // Without the opening tune the launch tones are in foreground: 3 x 120 tones of 2 units are
  // heard in full (the 121st is cut at once). The run: 10 x 300 counts of 0.5 ms; the
  // explosion: 7 x 100 counts; then 2 seconds on the clock, which moves in ticks of 1/18.2 s.
  using std::chrono::milliseconds;
  const auto miss = std::chrono::duration_cast<milliseconds>(fire(0, torpedo_misses).elapsed);
  const auto hit = std::chrono::duration_cast<milliseconds>(fire(0, torpedo_hits).elapsed);
  EXPECT_GE(miss, milliseconds(1800 + 1500 + 2000));
  EXPECT_LT(miss, milliseconds(1800 + 1500 + 2000 + 60));
  EXPECT_GE(hit - miss, milliseconds(350 - 60));
  EXPECT_LE(hit - miss, milliseconds(350 + 60));
}

struct PauseCase {
  const char* name;
  int hours, minutes, seconds, hundredths;
};

TEST(Torpedo, TwoSecondPauseAlsoAcrossMidnight) {
  for (const PauseCase& c :
       {PauseCase{"morning", 10, 0, 0, 0}, PauseCase{"midnight", 23, 59, 59, 0},
        PauseCase{"just before", 23, 59, 58, 90}}) {
    SCOPED_TRACE(c.name);
    console::HeadlessHost host;
    host.set_time_of_day(c.hours, c.minutes, c.seconds, c.hundredths);
    const auto result = console::run_headless(host, [] {
      pause_two_seconds();
      console::end_program();
    });
    EXPECT_EQ(result.outcome, console::RunOutcome::ended);
    EXPECT_GE(host.elapsed(), std::chrono::seconds(2) - std::chrono::milliseconds(55));
    EXPECT_LT(host.elapsed(), std::chrono::milliseconds(2100));
  }
}

}  // namespace
}  // namespace kestrum::testing
