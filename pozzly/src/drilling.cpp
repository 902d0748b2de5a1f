// Drilling one well: the money checks, the show draw, one deeper test, the fracture and the
// strike. Every well that is paid for ends in its income statement; a well that cannot be paid
// for ends the game.
#include <algorithm>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "oil_game.h"
#include "production_table.h"
#include "rig_picture.h"
#include "show_table.h"

namespace pozzly {

namespace {

constexpr float target_below_top_feet = 500.0F;
constexpr float fracture_cost_per_foot = 10.0F;
// Compared with a count that starts at 1 before the first test, so a well gets two tests, not
// three.
constexpr int max_tries = 3;

// What drill_well does next. Each step returns one of these instead of calling its successor, and
// dry_hole, strike and stop end the well.
enum class Next { drill_step, deeper_question, new_test_depth, show, dry_hole, strike, stop };

// floor(random_unit * n) as a whole number 0 .. n - 1 (the product is never negative, so the
// conversion, which drops the fraction, is the floor).
int draw_below(int n) {
  const float scaled = console::random_unit() * static_cast<float>(n);
  // The float product can round up to n itself when the random number is just below 1; the min
  // keeps the result a valid table index.
  return std::min(static_cast<int>(scaled), n - 1);
}

void draw_drilling_screen(const WellState& well) {
  console::clear_screen();
  console::locate(21, 1);
  console::print_text(console::repeat_char(80, 178), console::End::newline);

  console::set_colour(12, 0);
  for (const RigRow& rig : rig_picture) {
    std::string text;
    for (int i = 0; i < rig.length; ++i) {
      text += static_cast<char>(rig.codes[static_cast<std::size_t>(i)]);
    }
    console::locate(rig.row, rig.column);
    console::print_text(text, console::End::newline);
  }

  console::set_colour(2, 0);
  console::locate(1, 19);
  console::print_text("Potential Pay Zone   :");
  console::set_colour(15, 0);
  console::print_number(well.zone_top);
  console::print_text("To");
  console::print_number(well.zone_bottom);
  console::print_text("Ft.", console::End::newline);

  console::set_colour(2, 0);
  console::locate(2, 25);
  console::print_text("Cost To Drill Per Ft : ");
  console::set_colour(15, 0);
  console::print_using("$$#.##", cost_per_foot, console::End::newline);
  console::set_colour(2, 0);
}

// False when the cash cannot pay the drilling cost; the unpaid well's slot then shows minus
// the cash on hand. Equal cash passes.
bool money_check(OilGame& game, int slot) {
  // Only a comparison: the cash stays as it is until the income statement books the whole well.
  // drill_cost is the running total, so the check covers all the feet drilled, not just the latest
  // ones.
  const float left_over = game.cash - game.well.drill_cost;
  if (left_over < 0.0F) {
    game.out_of_money = true;
    game.well_earnings[static_cast<std::size_t>(slot)] = -game.cash;
    return false;
  }
  return true;
}

// Makes one test at the current depth: checks the money, draws the show grade and picks the next
// step. It runs again after a deeper depth has been charged, so that charge is checked here before
// its test is drawn.
Next drill_step(OilGame& game) {
  WellState& well = game.well;
  // well_count already includes this well, so it is the slot itself here, without the + 1 of the
  // check in drill_well. On the first test the cost is unchanged since that check, so this one
  // passes.
  if (!money_check(game, game.well_count)) return Next::stop;

  console::set_colour(2, 0);
  console::locate(3, 25);
  console::print_text("Cost So Far ");
  console::set_colour(15, 0);
  console::print_using(money_picture, well.drill_cost, console::End::newline);
  console::set_colour(2, 0);
  console::locate(4, 25);
  console::print_text("Current Depth ");
  console::set_colour(15, 0);
  console::print_number(well.depth, console::End::newline);
  console::set_colour(3, 0);

  // drill_well sets tries to 1, so the first test makes it 2 and still allows the deeper question;
  // the second makes it 3 and ends the well if there is no show.
  well.tries = well.tries + 1;
  const int entry = draw_below(show_entries) + 1;
  // Both depth_class and entry count from 1, hence the two subtractions. In class 1, entry 12 is
  // grade 2 and goes on to the show, while entry 5 is grade 1, no show.
  well.show_grade = show_table[static_cast<std::size_t>(well.depth_class - 1)]
                              [static_cast<std::size_t>(entry - 1)];
  if (well.show_grade > 1) return Next::show;

  blank_line(23);
  blank_line(24);
  console::locate(23, 32);
  console::print_text("No Show At");
  console::print_using(" ##,### ", well.depth);
  console::print_text("Feet.");

  if (well.tries < max_tries) return Next::deeper_question;
  console::locate(24, 28);
  console::print_text("You Must Try A New Well Sight");
  pause();
  return Next::dry_hole;
}

// Asked at most once a well, since a second test without a show goes straight to the dry hole.
Next ask_deeper(OilGame& game) {
  console::set_colour(13, 0);
  console::locate(24, 27);
  console::print_text("Do You Wish To Go Deeper? <Y/N>");
  console::set_colour(3, 0);
  read_yes_no(game);
  return game.yes_answer ? Next::new_test_depth : Next::dry_hole;
}

Next show(OilGame& game) {
  WellState& well = game.well;
  blank_line(23);
  blank_line(24);
  console::locate(23, 27);
  console::print_text("Oil And GAS Show At");
  // A blank, five digit places and two blanks: eight columns.
  console::print_using(" #####  ", well.depth);
  console::print_text("Feet");

  // Charged on the full depth, not on the feet below the zone top: at 3500 feet it is $35,000.
  well.fracture_cost = fracture_cost_per_foot * well.depth;
  console::locate(24, 27);
  console::print_text("Fracture Cost Is");
  console::print_using(money_picture, well.fracture_cost);

  blank_line(25);
  console::locate(25, 27);
  console::print_text("Do You Want To Fracture? <Y/N>");
  read_yes_no(game);
  // The fracture cost is already stored at this point; dry_hole sets it back to zero, so a refused
  // fracture is not charged.
  if (game.no_answer) return Next::dry_hole;

  const int pair = draw_below(production_pairs);
  // show_grade is 2 to 5 here, because grade 1 never leads to this step, so the middle index runs
  // from 1 to 4.
  const ProductionPair& production =
      production_table[static_cast<std::size_t>(well.depth_class - 1)][static_cast<std::size_t>(
          well.show_grade - 1)][static_cast<std::size_t>(pair)];
  well.oil_per_day = static_cast<float>(production.oil_barrels);
  // The table counts gas in thousands of cubic feet, while the income statement prices single
  // cubic feet.
  well.gas_per_day = static_cast<float>(production.gas_thousand_cubic_feet) * gas_unit_cubic_feet;

  blank_line(23);
  blank_line(24);
  blank_line(25);
  console::locate(23, 20);
  console::print_text("    !!  EUREKA,  WE  STRUCK  OIL  !!", console::End::newline);

  console::locate(24, 19);
  console::print_text("Well Will Produce");
  console::set_colour(15, 0);
  console::print_using(" ### ", well.oil_per_day);
  console::set_colour(3, 0);
  console::print_text("Barrels Of Oil Per Day");

  console::locate(25, 19);
  console::set_colour(15, 0);
  console::print_using(" #,###,### ", well.gas_per_day);
  console::set_colour(3, 0);
  console::print_text("Cubic Feet Of Natural Gas Per Day");

  const int k = draw_below(75);
  // k is 0 to 74, so the first year's operation costs from $1,800 to $2,688 in steps of $12.
  well.operating_cost = 12.0F * static_cast<float>(k) + 1800.0F;

  // The prompt goes on row 22 because rows 23 to 25 hold the strike message and the two production
  // figures.
  console::locate(22, 27);
  console::set_colour(14, 0);
  console::print_text("Strike Any Key To Continue", console::End::newline);
  console::set_colour(3, 0);
  wait_for_any_key();
  return Next::strike;
}

// Clears income and the costs other than drilling, since the well record may still hold figures
// from an earlier well or a refused fracture. The statement then works out a net profit of minus
// the drilling cost, the same amount stored here.
void dry_hole(OilGame& game) {
  WellState& well = game.well;
  game.well_earnings[static_cast<std::size_t>(game.well_count)] = -well.drill_cost;
  well.oil_per_day = 0;
  well.gas_per_day = 0;
  well.fracture_cost = 0;
  well.operating_cost = 0;
}

}  // namespace

// Runs one well from the first money check to its end. The caller must have set site_index and the
// zone and depth class in game.well. Afterwards out_of_money tells the well loop whether to end
// the game.
void drill_well(OilGame& game) {
  WellState& well = game.well;
  draw_drilling_screen(well);

  // The site counts as drilled from here on, even when the money check below fails.
  game.site.site_status[static_cast<std::size_t>(game.site_index)] = site_drilled;
  // The cost is counted to the zone top while the bit starts 500 feet below it.
  well.drill_cost = well.zone_top * cost_per_foot;
  // With a zone top of 3000 feet the first test is at 3500 feet and the cost is $90,000, the price
  // of 3000 feet.
  well.depth = well.zone_top + target_below_top_feet;
  // The well is not counted yet, so its slot is one past well_count. The well loop stops at ten
  // wells, which keeps this slot at 10 or below.
  if (!money_check(game, game.well_count + 1)) return;

  well.tries = 1;
  // Raised only once the well is paid for, and before the first step, because the later steps and
  // the income statement use well_count as this well's slot.
  game.well_count = game.well_count + 1;

  Next next = Next::drill_step;
  for (;;) {
    switch (next) {
      case Next::drill_step:
        next = drill_step(game);
        break;
      case Next::deeper_question:
        next = ask_deeper(game);
        break;
      case Next::new_test_depth:
        read_new_test_depth(game);
        // Back to a full drill step, so the larger cost is checked and a new show grade is drawn
        // for the new depth.
        next = Next::drill_step;
        break;
      case Next::show:
        next = show(game);
        break;
      case Next::dry_hole:
        // Must come before the statement, which computes everything from the fields reset here.
        dry_hole(game);
        show_income_statement(game);
        return;
      case Next::strike:
        show_income_statement(game);
        return;
      // The money check has already set out_of_money and filled the slot; no statement follows, so
      // the cash stays as it was for the final statement.
      case Next::stop:
        return;
    }
  }
}

}  // namespace pozzly
