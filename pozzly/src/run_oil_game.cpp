// Start-up, the well loop and the end of a game.
#include <utility>

#include "console/keyboard.h"
#include "console/screen.h"
#include "oil_game.h"
#include "pozzly/pozzly.h"

namespace pozzly {

namespace {

console::LeaveGameRegistration use_oil_game_leave_values(OilGame& game) {
  console::LeaveGameValues values;
  values.clear_blanks = 79;
  values.question_foreground = 15;
  values.question_background = 0;
  values.question_column = 22;
  values.hint_foreground = 0;
  values.hint_background = 7;
  values.hint_column = 24;
  values.restore_cursor_always = true;
  values.initial_saved_row = 1;
  values.initial_saved_column = 1;
  values.exit_routine = [] { show_exit_screen(); };
  values.yes_no_reader = [&game] {
    read_yes_no(game);
    return game.yes_answer;
  };
  return console::use_leave_game(std::move(values));
}

void ask_play_again(OilGame& game) {
  console::locate(22, 23);
  console::set_colour(15, 0);
  console::print_text("Would You Like To Play Again? <Y/N>");
  console::set_colour(3, 0);
  read_yes_no(game);
  if (game.yes_answer) console::restart_program();
  show_exit_screen();
}

}  // namespace

void seed_generator() {
  console::seed_random(console::text_to_number(console::right_text(console::time_string(), 2)));
  const float second_seed = console::random_unit() * 30000.0F;
  console::seed_random(second_seed);
}

void run_oil_game() {
  // A fresh game for every run: restart_program discards this one and comes back here.
  OilGame game;

  console::clear_screen();
  console::swallow_function_keys();
  // F10 is registered now but enabled only with the hint under the first map.
  console::on_function_key(10, console::confirm_leave_game);

  console::set_text_width(80);
  console::set_colour(3, 0, 0);
  // Its reader refers to this game: the registration ends with it, before the game is gone.
  const console::LeaveGameRegistration leave = use_oil_game_leave_values(game);
  console::hide_key_labels();
  console::locate(1, 1, 0);

  seed_generator();
  game.cash = 1'000'000.0F;

  show_title_screen(game);
  generate_site_field(game);
  game.well_count = 0;

  for (;;) {
    draw_county_map(game);
    console::show_f10_hint();
    pick_drill_site(game);
    show_geology_report(game);
    if (game.yes_answer) {
      drill_well(game);
      if (game.out_of_money) break;
    }
    if (game.well_count >= well_slots) break;
  }

  show_final_statement(game);
  ask_play_again(game);
}

void run() {
  run_oil_game();
}

}  // namespace pozzly
