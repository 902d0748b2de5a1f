// The final statement: the first-year earnings and reserves of every well slot, the result
// against the loan, the total reserves and, when the money ran out, the closing messages.
#include <cmath>

#include "console/screen.h"
#include "oil_game.h"

namespace pozzly {

namespace {
constexpr float loan = 1'000'000.0F;
}  // namespace

void show_final_statement(OilGame& game) {
  console::clear_screen();
  // In the colour current on entry: the frame shows where the game ended.
  draw_statement_frame(15, 50);

  console::set_colour(3, 0);
  console::print_at(2, 26, "***** FINAL  STATEMENT *****", console::End::newline);
  console::print_at(3, 16, console::repeat_char(48, 205), console::End::newline);
  console::print_at(4, 17, "Well #     1st Year  Earnings         Reserves", console::End::newline);

  float total_reserves = 0;
  for (int well_number = 1; well_number <= well_slots; ++well_number) {
    const auto slot = static_cast<std::size_t>(well_number);
    console::locate({}, 19);
    console::print_using("##", static_cast<float>(well_number));
    console::print_spaces(10);
    console::print_using(money_picture, game.well_earnings[slot]);
    console::print_using(std::string("    ") + std::string(money_picture), game.well_reserves[slot],
                         console::End::newline);
    total_reserves = total_reserves + game.well_reserves[slot];
  }

  console::set_colour(15, 0);
  console::locate(15, 31);
  const float result = game.out_of_money ? -loan : game.cash - loan;
  console::print_using("$$#,###,###.##", result);
  console::locate({}, console::cursor_column() + 1);
  console::print_using("$$,###,###,###.##", total_reserves, console::End::newline);

  if (game.out_of_money) {
    console::locate(18, 23);
    console::print_text("You Ran Out Of Money At ");
    // Feet of drilling the cash left would pay for; negative when the cash is.
    const float feet = std::floor(game.cash / cost_per_foot);
    console::print_number(feet);
    console::print_text("Feet.", console::End::newline);
    console::print_at(19, 23, "You Have 30 Days To Repay Your Loan", console::End::newline);
    console::print_at(20, 23, "Personal Checks Are Not Accepted !!", console::End::newline);
  }
}

}  // namespace pozzly
