// Start-up, the turn loop of volleys and torpedoes, and the function keys.
#include <utility>

#include "console/advert.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/text.h"
#include "depth_charge_game.h"
#include "drift_table.h"
#include "kestrum/kestrum.h"
#include "rounding.h"

namespace kestrum {

namespace {

console::LeaveGameRegistration use_depth_charge_leave_values() {
  console::LeaveGameValues values;
  values.clear_blanks = 78;
  // The question keeps the colour that was current when F10 was pressed.
  values.question_column = 20;
  values.hint_foreground = 0;
  values.hint_background = 15;
  values.hint_column = 25;
  values.restore_cursor_always = false;
  // 0, 0: a position never saved, which the hint does not restore.
  values.initial_saved_row = 0;
  values.initial_saved_column = 0;
  values.exit_routine = [] { show_closing_advert(); };
  return console::use_leave_game(std::move(values));
}

}  // namespace

void show_closing_advert() {
  // This game's department letter in the advertisement's address.
  console::show_catalogue_advert({.department = 'K'});
}

int clock_seconds() {
  return static_cast<int>(console::text_to_number(console::right_text(console::time_string(), 2)));
}

void reseed_after_placement() {
  console::seed_random(clock_seconds());
  const double seconds = clock_seconds();
  const double r1 = console::random_unit();
  const double r2 = console::random_unit();
  const double r3 = console::random_unit();
  console::seed_random(seconds * r1 * r2 * r3);
}

void run_depth_charge_game() {
  // A fresh game for every run: restart_program discards this one and comes back here.
  DepthChargeGame game;

  console::set_colour(3, 0, 0);
  console::hide_key_labels();
  console::locate({}, {}, 0);  // the cursor stays hidden for the whole program

  console::swallow_function_keys();
  // F10 is registered now and enabled by the hint of the first destroyer screen; until then it
  // is an ordinary key.
  console::on_function_key(10, console::confirm_leave_game);
  const console::LeaveGameRegistration leave = use_depth_charge_leave_values();

  for (int quadrant = 0; quadrant < quadrant_count; ++quadrant) {
    for (int level = 0; level < level_count; ++level) {
      game.board_cells[static_cast<std::size_t>(level * quadrant_count + quadrant)] =
          'A' + quadrant;
    }
  }
  game.drift_table = drift_values;

  ask_captain_name(game);
  play_opening_tune();
  place_submarine(game);
  reseed_after_placement();

  for (;;) {
    draw_ship_screen(game);
    draw_board(game);
    for (;;) {
      choose_target(game);
      throw_charge(game);
      ++game.volley_charges;
      ++game.charges_used;
      if (resolve_charge(game)) {
        play_victory_tune();
        show_end_screen(game);
      }
      draw_board(game);
      if (game.volley_charges >= charges_per_volley) break;
    }
    game.volley_charges = 0;
    draw_periscope_screen();
    game.torpedo_outcome = whole_part(console::random_unit() * 2.0f);
    fire_torpedo(game);
    if (game.torpedo_outcome == torpedo_hits) {
      ++game.ship_hits;
      if (game.ship_hits == hits_to_sink) {
        play_sinking_tune();
        show_end_screen(game);
      }
    }
  }
}

void run() {
  run_depth_charge_game();
}

}  // namespace kestrum
