// Start-up, the set-up questions, the score sheet, the frame loop with the tenth frame's bonus
// balls, and the end of a game.
#include <string>

#include "bowling_game.h"
#include "console/advert.h"
#include "console/key_codes.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"
#include "pacing.h"
#include "tembrel/tembrel.h"

namespace tembrel {

namespace {

using console::End;

// The department letter of this game's copy of the advertisement.
constexpr char advert_department = 'T';
constexpr int caps_lock = 64;
constexpr int sheet_line_code = 196;
constexpr int bar_code = 179;
constexpr int sheet_line_length = 31;
constexpr int lane_paint_length = 39;

// Lines are printed one character at a time, as the cells of the sheet are.
void print_line_of(int code, int length) {
  for (int i = 0; i < length; ++i) console::print_text(console::char_of_code(code));
}

void start_up(BowlingGame& game) {
  console::set_colour(3, 0, 0);
  console::clear_screen();
  game.layout = layout_for_adapter(console::display_adapter_type());
  console::set_text_width(game.layout.screen_width);
  console::locate(1, 1, 0);
  console::clear_screen();
  console::set_keyboard_locks(caps_lock);
}

void ask_bowler_count(BowlingGame& game) {
  console::set_colour(15, 0);
  console::print_at(8, game.layout.title_column, "KALLOWMERIDAN!!", End::newline);
  console::set_colour(15, 0);
  console::print_at(13, game.layout.prompt_column, "How many bowlers? (1-4):", End::newline);
  // The newline on row 25 scrolls the window: the title ends on row 7, the question on row 12.
  console::print_at(25, 10, "Press ESC to Quit:", End::newline);
  for (;;) {
    const std::string key = console::wait_key();
    if (key.size() == 1 && key[0] == console::key_code::esc) show_closing_advert();
    if (key[0] >= '1' && key[0] <= '4') {
      game.bowler_count = key[0] - '0';
      return;
    }
  }
}

void ask_names(BowlingGame& game) {
  for (int i = 1; i <= game.bowler_count; ++i) {
    console::locate(15 + i, 8);
    console::print_text("Bowler");
    console::print_number(i);
    // Column 16 covers the blank after the number: "Bowler 1's name:".
    console::locate(15 + i, 16);
    console::print_text("'s");
    console::print_text(game.layout.name_word);
    console::print_text(":");
    std::string answer;
    console::input_line("", answer);
    game.bowler_names[static_cast<std::size_t>(i - 1)] =
        console::left_text(answer, game.layout.name_length);
  }
}

void ask_difficulty(BowlingGame& game) {
  console::clear_screen();
  console::print_at(13, 7, "Difficulty Level (0-60).", End::newline);
  console::print_at(14, 7, "60=Extremely Easy, 0=Pro Bowler", End::newline);
  console::locate(16, 9);
  float difficulty = 0;
  console::input_line("", difficulty);
  // No range: a larger number only slows the aiming further.
  game.aim_delay = 4.0F * difficulty;
}

void paint_lane(const BowlingGame& game) {
  console::set_colour(std::nullopt, bowler_colour(game.bowler));
  const std::string paint = console::blank_text(lane_paint_length);
  for (int row = 16; row <= 24; ++row) console::print_at(row, 1, paint, End::stay);
}

const std::string& name_of(const BowlingGame& game) {
  return game.bowler_names[static_cast<std::size_t>(game.bowler)];
}

int& state_of(BowlingGame& game) {
  return game.bonus_state[static_cast<std::size_t>(game.bowler)];
}

// A strike in the tenth frame. The states set before the bonus balls make them count only as
// bonuses of the strikes already on the sheet.
void take_two_more_balls(BowlingGame& game) {
  console::print_at(20, 1, "Take two more balls, ", End::stay);
  console::print_text(name_of(game));
  console::pause_steps(two_more_balls_pause_steps);
  console::print_at(20, 1, console::blank_text(29), End::stay);
  state_of(game) -= 1;
  game.ball_number = 1;
  first_ball(game);
  record_ball(game);
  state_of(game) = 1;
  game.ball_number = 2;
  if (game.ball_pins == pins) {
    first_ball(game);
  } else {
    second_ball(game);
  }
  record_ball(game);
}

// A spare in the tenth frame.
void take_one_more_ball(BowlingGame& game) {
  console::print_at(20, 1, "Take one more ball, ", End::stay);
  console::print_text(name_of(game));
  console::pause_steps(one_more_ball_pause_steps);
  console::print_at(20, 1, console::blank_text(28), End::stay);
  state_of(game) = 1;
  game.ball_number = 2;
  first_ball(game);
  record_ball(game);
}

void play_frames(BowlingGame& game) {
  for (game.frame = 1; game.frame <= frames; ++game.frame) {
    for (game.bowler = 0; game.bowler < game.bowler_count; ++game.bowler) {
      paint_lane(game);
      game.ball_number = 0;
      first_ball(game);
      record_ball(game);
      if (game.frame_pins != pins) {
        game.ball_number = 1;
        second_ball(game);
        record_ball(game);
      }
      if (game.frame != frames) continue;
      const int state = state_of(game);
      if (state == 2 || state == 3) {
        take_two_more_balls(game);
      } else if (state == 5) {
        take_one_more_ball(game);
      }
    }
  }
}

void ask_play_again() {
  console::print_at(16, 10, "Play again? (y/n):", End::newline);
  // Only the y key with Caps Lock on gives "Y"; Shift+y ends the game like any other key.
  if (console::wait_key() == "Y") console::restart_program();
  show_closing_advert();
}

}  // namespace

void draw_score_sheet(BowlingGame& game) {
  const Layout& layout = game.layout;
  console::clear_screen();
  console::set_colour(15);
  console::print_at(1, layout.sheet_column, "1  2  3  4  5  6  7  8  9  10", End::newline);
  console::locate(2, layout.sheet_column);
  print_line_of(sheet_line_code, sheet_line_length);

  for (int p = 0; p < game.bowler_count; ++p) {
    const int row = 2 * p + 3;
    console::locate(row, layout.name_column);
    console::set_colour(bowler_colour(p));
    console::print_text(game.bowler_names[static_cast<std::size_t>(p)]);
    console::locate(row, layout.bar_column);
    console::set_colour(15);
    for (int frame = 1; frame < frames; ++frame) {
      console::print_text(console::char_of_code(bar_code));
      console::print_text("  ");
    }
    console::locate(row + 1, layout.sheet_column);
    print_line_of(sheet_line_code, sheet_line_length);
  }

  console::locate(12, layout.status_column);
  for (int p = 0; p < game.bowler_count; ++p) {
    if (p == 2) console::locate(14, layout.status_column);
    console::set_colour(bowler_colour(p));
    const std::string& name = game.bowler_names[static_cast<std::size_t>(p)];
    console::print_text(name);
    console::print_text(":");
    console::print_text(console::blank_text(19 - static_cast<int>(name.size())));
  }

  // The lane's borders.
  console::set_colour(15);
  console::locate(15, 1);
  print_line_of(sheet_line_code, layout.rack_column);
  console::locate(25, 1);
  print_line_of(sheet_line_code, layout.rack_column);

  game.bonus_state.fill(1);
  game.running_total.fill(0);
}

void show_closing_advert() {
  console::show_catalogue_advert({.department = advert_department, .bowling_extras = true});
}

void run_bowling() {
  // A fresh game for every run: restart_program discards this one and comes back here.
  BowlingGame game;
  start_up(game);
  ask_bowler_count(game);
  ask_names(game);
  ask_difficulty(game);
  draw_score_sheet(game);
  play_frames(game);
  ask_play_again();
}

void run() {
  run_bowling();
}

}  // namespace tembrel
