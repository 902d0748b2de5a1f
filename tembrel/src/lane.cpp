// One ball: the rack, the aiming ball in column 1, the roll along its row, the pins it knocks
// down (read off the screen), and the ball's mark on the score sheet.
#include <algorithm>
#include <cmath>
#include <string>

#include "bowling_game.h"
#include "console/key_codes.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/sound.h"
#include "console/text.h"
#include "pacing.h"
#include "rack.h"

namespace tembrel {

namespace {

using console::End;

// Rumble of the rolling ball: a low click and as long a silence, one unit each.
constexpr int rumble_hz = 37;
constexpr float rumble_ticks = 0.05F;
// A pin falling in a chain.
constexpr int pin_fall_hz = 74;
constexpr float pin_fall_ticks = 0.5F;
constexpr float pin_fall_silence_ticks = 0.1F;
constexpr int silence_hz = 32767;

// The counting loop between two aiming steps: a frame of its own, then aim_delay steps.
void aiming_pause(const BowlingGame& game) {
  long steps = aim_frame_steps;
  if (game.aim_delay > 0) {
    const double delay = std::min<double>(game.aim_delay, longest_aim_delay_steps);
    steps += static_cast<long>(std::floor(delay));
  }
  console::pause_steps(steps);
}

// Runs the ball up and down column 1 until a key is typed; returns the row it stood on.
int aim(const BowlingGame& game) {
  const int x = 1;
  int y = lane_bottom_row;
  int dy = -1;
  console::set_colour(0, bowler_colour(game.bowler));
  for (;;) {
    if (!console::read_key().empty()) return y;  // the key itself is not used
    console::print_at(y, x, " ", console::End::stay);
    y += dy;
    console::print_at(y, x, "O", console::End::stay);
    aiming_pause(game);
    if (y == lane_bottom_row || y == lane_top_row) dy = -dy;
  }
}

// The keys the rolling ball listens to: P pauses until any key, Esc leaves the game.
void keys_while_rolling() {
  const std::string key = console::read_key();
  if (key == "P") {
    (void)console::wait_key();
  } else if (key.size() == 1 && key[0] == console::key_code::esc) {
    show_closing_advert();
  }
}

void roll_pace(const BowlingGame& game) {
  if (game.aim_delay > 0) {
    console::sound_tone(rumble_hz, rumble_ticks);
    console::sound_tone(silence_hz, rumble_ticks);
  } else {
    console::pause_steps(silent_roll_steps);
  }
}

bool pin_at(int row, int column) {
  return console::read_cell(row, column) == pin_code;
}

// A hit pin knocks down the pins standing diagonally behind it, one after another, until a cell
// holds none; returns how many fell.
int knock_down_chain(const BowlingGame& game, int row, int column, int dy) {
  int fallen = 0;
  while (column < game.layout.screen_width && pin_at(row + dy, column + 1)) {
    row += dy;
    ++column;
    console::print_at(row, column, " ", console::End::stay);
    ++fallen;
    console::sound_tone(pin_fall_hz, pin_fall_ticks);
    console::sound_tone(silence_hz, pin_fall_silence_ticks);
  }
  return fallen;
}

void print_mark(const BowlingGame& game) {
  const int colour = bowler_colour(game.bowler);
  if (game.ball_number == 0) {
    console::set_colour(colour, 0);
  } else {
    console::set_colour(0, colour);
  }
  std::string mark;
  if (game.frame_pins == pins) {
    mark = game.fresh_rack ? "X" : "/";
  } else {
    mark = console::right_text(console::number_to_text(game.ball_pins), 1);
  }
  console::locate(2 * game.bowler + 3, 3 * game.frame + game.layout.mark_base + game.ball_number);
  console::print_text(mark, End::newline);
}

}  // namespace

void first_ball(BowlingGame& game) {
  console::set_colour(15);
  console::locate(rack_top_row, game.layout.rack_column);
  for (const std::uint8_t code : rack_sequence) console::print_text(console::char_of_code(code));
  game.fresh_rack = true;
  game.frame_pins = 0;
  roll_ball(game);
}

void second_ball(BowlingGame& game) {
  game.fresh_rack = false;
  roll_ball(game);
}

void roll_ball(BowlingGame& game) {
  const int width = game.layout.screen_width;
  const int y = aim(game);

  int x = 2;
  for (; x <= width - 5; ++x) {
    console::print_at(y, x - 1, " O", console::End::stay);
    keys_while_rolling();
    roll_pace(game);
  }

  // In front of the pins: the ball reads each cell before it rolls onto it.
  game.ball_pins = 0;
  for (; x < width; ++x) {
    if (pin_at(y, x)) {
      ++game.ball_pins;
      game.ball_pins += knock_down_chain(game, y, x, -1);
      game.ball_pins += knock_down_chain(game, y, x, +1);
    }
    console::print_at(y, x - 1, " O", console::End::stay);
    // No rumble here, but the same pace in silence, so that every step reaches the screen.
    console::pause_steps(silent_roll_steps);
  }
  game.frame_pins += game.ball_pins;

  print_mark(game);
  console::set_colour(0, bowler_colour(game.bowler));
  console::print_at(y, x - 1, " ", console::End::stay);
}

}  // namespace tembrel
