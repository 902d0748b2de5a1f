// The scoring states and the running totals under the bowlers' names.
#include "bowling_game.h"
#include "console/screen.h"
#include "scoring_states.h"

namespace tembrel {

Score score_ball(Score before, int ball_pins, int frame_pins, bool fresh_rack) {
  const ScoringState& rule = scoring_states[static_cast<std::size_t>(before.state - 1)];
  Score after;
  after.total = before.total + ball_pins * (1 + rule.extra_counts);
  const bool holds = rule.test == ScoringTest::rack_down ? frame_pins == pins : ball_pins == pins;
  if (!holds) {
    after.state = rule.next_otherwise;
  } else {
    after.state = fresh_rack ? rule.next_on_fresh_rack : rule.next_on_second_ball;
  }
  return after;
}

void record_ball(BowlingGame& game) {
  const auto p = static_cast<std::size_t>(game.bowler);
  const Score after = score_ball({game.running_total[p], game.bonus_state[p]}, game.ball_pins,
                                 game.frame_pins, game.fresh_rack);
  game.running_total[p] = after.total;
  game.bonus_state[p] = after.state;

  // Bowlers 0 and 1 share row 12, bowlers 2 and 3 row 14, twenty columns apart.
  console::set_colour(bowler_colour(game.bowler), 0);
  const int row = game.bowler < 2 ? 12 : 14;
  const int column =
      game.bowler % 2 == 1 ? game.layout.total_column : game.layout.total_column - 20;
  console::locate(row, column);
  console::print_number(after.total, console::End::newline);
  // The ball is drawn in black on the bowler's colour, the colour of the painted lane.
  console::set_colour(0, bowler_colour(game.bowler));
}

}  // namespace tembrel
