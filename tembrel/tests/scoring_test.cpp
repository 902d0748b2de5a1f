// Scoring: whole games through the frame loop, the scoring states one by one, and the totals
// printed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bowling_game.h"
#include "console/headless.h"
#include "console/keyboard.h"
#include "game_harness.h"

namespace tembrel {
namespace {

// A bowler's game through the real frame loop: the ball released on chosen rows (16 and 24 a
// gutter ball, 17 one pin, 18 three, 19 six, 20 a strike; 20 after 19 takes the four left, 18
// after 18 none, 21 after 19 three), and the total printed after every ball, worked out by hand.
struct GameCase {
  std::string name;
  std::vector<std::vector<int>> rows;  // release rows of each frame, the tenth with its bonus
  std::size_t first_ball = 0;          // index of the first ball whose total is given
  std::vector<int> totals;             // the totals printed after that ball and the next ones
};

bool asks_play_again(const console::Screen& s) {
  return s.row_utf8(16).find("Play again? (y/n):") != std::string::npos;
}

// The total on the bowler's row, or nothing before the first ball is scored.
std::optional<int> total_shown(const console::Screen& s) {
  const std::string row = testing::row_text(s, 12);
  if (row.rfind("ANN:", 0) != 0 || row.size() == 4) return std::nullopt;
  return std::stoi(row.substr(4));
}

// The marks on the bowler's sheet row (40-column layout).
int marks_shown(const console::Screen& s) {
  int marks = 0;
  for (int frame = 1; frame <= 10; ++frame) {
    for (int ball = 0; ball < (frame == 10 ? 3 : 2); ++ball) {
      if (s.at(3, testing::mark_column(40, frame, ball)).code != ' ') ++marks;
    }
  }
  return marks;
}

// The totals after every ball. A ball's mark is printed before its total, so the total of one
// ball is read when the next ball's mark appears, and the last at the play-again question.
std::vector<int> play_game(const std::vector<std::vector<int>>& rows) {
  testing::LaneHost host;
  host.script().set_adapter(testing::colour_adapter);
  testing::type_set_up(host.script(), {"ann"}, "0");
  for (const std::vector<int>& frame : rows) {
    for (const int row : frame) host.release_on(row);
  }
  std::vector<int> totals;
  int marks = 0;
  host.watch([&](const console::Screen& s) {
    const int now = marks_shown(s);
    if (now == marks) return;
    if (marks > 0) totals.push_back(total_shown(s).value_or(-1));
    marks = now;
  });
  console::Screen end;
  host.capture_when(asks_play_again, end);
  (void)testing::run_game(host);
  EXPECT_TRUE(host.triggers_done()) << host.script().screen().to_utf8();
  totals.push_back(total_shown(end).value_or(-1));
  return totals;
}

void PrintTo(const GameCase& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.name;
}

class WholeGames : public ::testing::TestWithParam<GameCase> {};

TEST_P(WholeGames, RunningTotalsAfterEveryBall) {
  const GameCase& game = GetParam();
  const std::vector<int> totals = play_game(game.rows);
  ASSERT_EQ(totals.size(), game.first_ball + game.totals.size());
  const std::vector<int> shown(totals.begin() + static_cast<long>(game.first_ball), totals.end());
  EXPECT_EQ(shown, game.totals);
}

// Nine frames of the same releases and the tenth's own.
std::vector<std::vector<int>> frames_of(const std::vector<int>& balls,
                                        const std::vector<int>& tenth) {
  std::vector<std::vector<int>> rows(9, balls);
  rows.push_back(tenth);
  return rows;
}

// The given first frames, then gutter balls up to the ninth frame's and the tenth frame's
// releases.
std::vector<std::vector<int>> opening_then_gutters(std::vector<std::vector<int>> opening,
                                                   const std::vector<int>& ninth = {16, 24},
                                                   const std::vector<int>& tenth = {16, 24}) {
  while (opening.size() < 8) opening.push_back({16, 24});
  opening.push_back(ninth);
  opening.push_back(tenth);
  return opening;
}

INSTANTIATE_TEST_SUITE_P(
    Scoring, WholeGames,
    ::testing::Values(
        GameCase{"twelve_strikes",
                 frames_of({20}, {20, 20, 20}),
                 0,
                 {10, 30, 60, 90, 120, 150, 180, 210, 240, 270, 290, 300}},
        // The ninth's strike counts the tenth's strike and the six; the tenth counts 10 + 6 + 3.
        GameCase{"gutters_then_strike_strike_six_three",
                 opening_then_gutters({}, {20}, {20, 19, 21}),
                 16,
                 {10, 30, 42, 45}},
        GameCase{"six_and_spare_doubles_the_next_ball",
                 opening_then_gutters({{19, 20}, {18, 18}}),
                 0,
                 {6, 10, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
        GameCase{"spare_in_the_tenth_with_one_bonus_ball",
                 opening_then_gutters({}, {16, 24}, {19, 20, 19}),
                 18,
                 {6, 10, 16}},
        GameCase{"strike_then_spare_then_open",
                 opening_then_gutters({{20}, {19, 20}, {18, 18}}),
                 0,
                 {10, 22, 30, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36}},
        GameCase{"all_gutters", opening_then_gutters({}), 0, std::vector<int>(20, 0)},
        GameCase{"strike_in_the_tenth_then_six_and_a_spare",
                 opening_then_gutters({}, {16, 24}, {20, 19, 20}),
                 18,
                 {10, 16, 20}},
        GameCase{"strike_in_the_tenth_then_a_strike_and_six",
                 opening_then_gutters({}, {16, 24}, {20, 20, 19}),
                 18,
                 {10, 20, 26}}),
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
