// The income statement of one well: its costs, first-year income, net profit and reserves. This
// is the only place where the cash on hand changes.
#include "console/screen.h"
#include "oil_game.h"

namespace pozzly {

namespace {

// Dollars a year for each barrel of daily output, so no count of days appears below: 50 barrels a
// day bring $450,000.
constexpr float oil_price_per_barrel_year = 9000.0F;
constexpr float gas_price_per_cubic_foot_year = 2.1F;  // the single-precision 2.0999999
// A double, so that the reserves are multiplied in double precision and rounded to single only at
// the end.
constexpr double reserves_per_income = 5.0;

void print_money_at(int row, int column, float amount) {
  console::locate(row, column);
  console::print_using(money_picture, amount, console::End::newline);
}

}  // namespace

// Shows and books one finished well, then waits for a key. Call it exactly once a well: each call
// adds the net profit to the cash again. The production and cost fields of game.well must be
// final, with zeros for a dry hole.
void show_income_statement(OilGame& game) {
  const WellState& well = game.well;
  // drill_well has already counted this well, so the slot is 1 to 10 and slot 0 stays unused.
  const auto slot = static_cast<std::size_t>(game.well_count);

  console::set_colour(3, 0);
  console::clear_screen();
  draw_statement_frame(20, 40);

  console::print_at(2, 26, "***** INCOME STATEMENT *****", console::End::newline);
  console::print_at(3, 21, console::repeat_char(38, 205), console::End::newline);
  console::locate(4, 22);
  console::set_colour(15, 0);
  console::print_text("Well #");
  console::print_number(game.well_count, console::End::newline);

  console::set_colour(1, 0);
  console::print_at(5, 38, "Costs", console::End::newline);

  console::set_colour(3, 0);
  console::print_at(6, 25, "Drilling", console::End::newline);
  console::print_at(7, 25, "Fracture", console::End::newline);
  console::set_colour(1, 0);
  console::print_at(8, 25, "1 YR. OPER.             ", console::End::newline);

  // The first time the three costs are added up; the money checks while drilling look at the
  // drilling cost alone.
  const float total_cost = well.operating_cost + well.fracture_cost + well.drill_cost;
  console::set_colour(3, 0);
  print_money_at(6, 40, well.drill_cost);
  print_money_at(7, 40, well.fracture_cost);
  console::set_colour(1, 0);
  print_money_at(8, 40, well.operating_cost);

  console::set_colour(15, 0);
  console::print_at(9, 25, "Total Cost", console::End::newline);
  print_money_at(9, 40, total_cost);

  console::set_colour(1, 0);
  console::print_at(11, 34, "Gross Income", console::End::newline);
  console::set_colour(3, 0);
  console::print_at(12, 25, "Oil", console::End::newline);
  console::set_colour(1, 0);
  console::print_at(13, 25, "Gas                  ", console::End::newline);

  const float oil_income = well.oil_per_day * oil_price_per_barrel_year;
  const float gas_income = well.gas_per_day * gas_price_per_cubic_foot_year;
  const float total_income = oil_income + gas_income;
  // The sum is kept unrounded here and the product rounded once.
  const auto reserves = static_cast<float>(
      (static_cast<double>(oil_income) + static_cast<double>(gas_income)) * reserves_per_income);
  // Stored before the running total further down, which reads this slot as well. A dry hole stores
  // 0.
  game.well_reserves[slot] = reserves;

  print_money_at(13, 40, gas_income);
  console::set_colour(3, 0);
  print_money_at(12, 40, oil_income);

  console::set_colour(15, 0);
  console::print_at(14, 25, "Total Income", console::End::newline);
  print_money_at(14, 40, total_income);

  console::set_colour(1, 0);
  console::print_at(15, 25, "Cost          -", console::End::newline);
  // Negative when the first year does not cover the costs: a dry hole drilled for $90,000 gives
  // -$90,000.
  const float net_profit = total_income - total_cost;
  print_money_at(15, 40, total_cost);

  console::set_colour(15, 0);
  console::print_at(16, 25, "Net Profit", console::End::newline);
  print_money_at(16, 40, net_profit);

  console::set_colour(3, 0);
  console::print_at(18, 25, "Estimated Reserves In Ground", console::End::newline);

  // The costs leave the cash here, netted against the income. After that dry hole, $1,000,000
  // becomes $910,000, and the next well's money check works with that.
  game.cash = game.cash + net_profit;
  // For a dry hole this replaces the loss already stored by dry_hole with the same amount.
  game.well_earnings[slot] = net_profit;

  console::set_colour(15, 0);
  print_money_at(19, 40, reserves);
  console::set_colour(3, 0);

  // Added up afresh from slot 1 to this well, so there is no separate running total to keep in
  // step.
  float reserves_so_far = 0;
  for (std::size_t well_number = 1; well_number <= slot; ++well_number) {
    reserves_so_far = reserves_so_far + game.well_reserves[well_number];
  }
  console::print_at(21, 25, "Total Reserves So Far ", console::End::newline);
  console::set_colour(15, 0);
  print_money_at(22, 40, reserves_so_far);
  console::set_colour(3, 0);

  console::set_colour(14, 0);
  console::locate(24, 27);
  console::print_text("Strike Any Key To Continue");
  console::set_colour(3, 0);
  wait_for_any_key();
}

}  // namespace pozzly
