// Scoring: whole games fed ball by ball through the scoring states, and the totals printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bowling_game.h"
#include "console/headless.h"
#include "console/keyboard.h"
#include "game_harness.h"

namespace tembrel {
namespace {

// One ball as the lane reports it.
struct Ball {
  int pins = 0;
  bool fresh_rack = true;
  int frame_pins = 0;
};

// A bowler's frames as pins per ball, the tenth with its bonus balls; each ball is scored as
// the game's frame loop rolls it, with the states the tenth frame sets before its bonus balls
// typed out as the rules give them.
struct GameCase {
  std::string name;
  std::vector<std::vector<int>> frames;
  std::size_t first_ball = 0;  // index of the first ball whose total is given
  std::vector<int> totals;     // the totals printed after that ball and the next ones
};

std::vector<int> play_through_states(const std::vector<std::vector<int>>& frames) {
  std::vector<int> totals;
  Score score;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    const std::vector<int>& balls = frames[f];
    int frame_pins = 0;
    bool fresh = true;
    for (std::size_t b = 0; b < balls.size(); ++b) {
      if (f == 9 && b == 2 && balls[0] == 10) {
        // Second bonus ball after a strike in the tenth: a new rack only after a first bonus
        // strike.
        score.state = 1;
        if (balls[1] == 10) {
          frame_pins = 0;
          fresh = true;
        }
      } else if (f == 9 && b == 1 && balls[0] == 10) {
        score.state -= 1;
        frame_pins = 0;
        fresh = true;
      } else if (f == 9 && b == 2) {
        score.state = 1;  // the bonus ball of a tenth-frame spare
        frame_pins = 0;
        fresh = true;
      }
      frame_pins += balls[b];
      score = score_ball(score, balls[b], frame_pins, fresh);
      totals.push_back(score.total);
      fresh = false;
    }
  }
  return totals;
}

void PrintTo(const GameCase& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.name;
}

class WholeGames : public ::testing::TestWithParam<GameCase> {};

TEST_P(WholeGames, RunningTotalsAfterEveryBall) {
  const GameCase& game = GetParam();
  const std::vector<int> totals = play_through_states(game.frames);
  ASSERT_EQ(totals.size(), game.first_ball + game.totals.size());
  const std::vector<int> shown(totals.begin() + static_cast<long>(game.first_ball), totals.end());
  EXPECT_EQ(shown, game.totals);
}

std::vector<std::vector<int>> frames_of(std::initializer_list<std::vector<int>> frames) {
  return frames;
}

INSTANTIATE_TEST_SUITE_P(
    Scoring, WholeGames,
    ::testing::Values(
        GameCase{"twelve_strikes",
                 frames_of({{10}, {10}, {10}, {10}, {10}, {10}, {10}, {10}, {10}, {10, 10, 10}}),
                 0,
                 {10, 30, 60, 90, 120, 150, 180, 210, 240, 270, 290, 300}},
        GameCase{
            "gutters_then_strike_strike_seven_two",
            frames_of(
                {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10}, {10, 7, 2}}),
            16,
            {10, 30, 44, 46}},
        GameCase{
            "nine_and_spare_doubles_the_next_ball",
            frames_of(
                {{9, 1}, {6, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}),
            0,
            {9, 10, 22, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24}},
        GameCase{"spare_in_the_tenth_with_one_bonus_ball",
                 frames_of({{0, 0},
                            {0, 0},
                            {0, 0},
                            {0, 0},
                            {0, 0},
                            {0, 0},
                            {0, 0},
                            {0, 0},
                            {0, 0},
                            {6, 4, 6}}),
                 18,
                 {6, 10, 16}},
        GameCase{
            "strike_then_spare_then_open",
            frames_of(
                {{10}, {6, 4}, {3, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}),
            0,
            {10, 22, 30, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36}},
        GameCase{
            "all_gutters",
            frames_of(
                {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}),
            0, std::vector<int>(20, 0)},
        GameCase{"strike_in_the_tenth_then_three_and_a_spare",
                 frames_of({{0, 0},
                            {0, 0},
                            {0, 0},
                            {0, 0},
                            {0, 0},
                            {0, 0},
                            {0, 0},
                            {0, 0},
                            {0, 0},
                            {10, 3, 7}}),
                 18,
                 {10, 13, 20}}),
    [](const ::testing::TestParamInfo<GameCase>& game_case) { return game_case.param.name; });

// Each state of the table on its own, typed from the rules: (state, ball pins, rack pins,
// fresh) -> (added, next state).
struct StateCase {
  int state;
  int ball_pins;
  int frame_pins;
  bool fresh;
  int added;
  int next;
};

TEST(ScoringStates, EveryRowOfTheTable) {
  const std::vector<StateCase> cases{
      {1, 3, 3, true, 3, 1},    {1, 10, 10, true, 10, 2}, {1, 4, 10, false, 4, 5},
      {1, 0, 6, false, 0, 1},   {2, 10, 10, true, 20, 3}, {2, 6, 6, true, 12, 4},
      {3, 10, 10, true, 30, 3}, {3, 7, 7, true, 21, 4},   {4, 3, 10, false, 6, 5},
      {4, 2, 9, false, 4, 1},   {5, 10, 10, true, 20, 2}, {5, 8, 8, true, 16, 1},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.state) + ", " + std::to_string(c.ball_pins) + " pins");
    const Score after = score_ball({100, c.state}, c.ball_pins, c.frame_pins, c.fresh);
    EXPECT_EQ(after.total, 100 + c.added);
    EXPECT_EQ(after.state, c.next);
  }
}

// record_ball prints the total at its row and column in the bowler's colour and leaves the
// ball's colours set.
TEST(RecordBall, PrintsEachBowlersTotalAtItsPlace) {
  struct Place {
    int bowler;
    int row;
    int column_40;
    int column_80;
  };
  for (const Place place :
       {Place{0, 12, 11, 13}, Place{1, 12, 31, 33}, Place{2, 14, 11, 13}, Place{3, 14, 31, 33}}) {
    for (const bool wide : {false, true}) {
      SCOPED_TRACE("bowler " + std::to_string(place.bowler) + (wide ? ", 80" : ", 40"));
      console::HeadlessHost host;
      host.set_adapter(wide ? testing::monochrome_adapter : testing::colour_adapter);
      console::Screen screen;
      (void)console::run_headless(host, [&] {
        BowlingGame game;
        game.layout = wide ? monochrome_layout : colour_layout;
        console::set_text_width(game.layout.screen_width);
        game.bowler = place.bowler;
        game.running_total[static_cast<std::size_t>(place.bowler)] = 37;
        game.bonus_state[static_cast<std::size_t>(place.bowler)] = 5;
        game.ball_pins = 8;
        game.frame_pins = 8;
        game.fresh_rack = true;
        record_ball(game);
        screen = console::current_screen();
        // The ball's colours: black on the bowler's colour (light on black on monochrome).
        console::locate(20, 1);
        console::print_text(" ");
        EXPECT_EQ(console::read_cell(20, 1, 1), wide ? 0x07 : 16 * (place.bowler + 2));
        console::end_program();
      });
      const int column = wide ? place.column_80 : place.column_40;
      EXPECT_EQ(testing::row_text(screen, place.row).substr(static_cast<std::size_t>(column - 1)),
                " 53");
      EXPECT_EQ(testing::attribute_at(screen, place.row, column + 1), place.bowler + 2);
    }
  }
}

}  // namespace
}  // namespace tembrel
