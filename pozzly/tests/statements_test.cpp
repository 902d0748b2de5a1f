// The income statement and the final statement on game states set up by hand: every row, the
// single-precision figures, the cash and the well slots they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/headless.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_expect.h"
#include "game_harness.h"

namespace pozzly::testing {
namespace {

using console::testing::attribute_at;
using console::testing::rows_are;
using console::testing::text_at;

// Code 177, the frames' shade.
const std::string shade = "\u2592";

// The shade takes several bytes in UTF-8, so the string constructor that repeats a single char
// cannot build the frames. A count of zero or less gives an empty string.
std::string repeat_text(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// The screen that `statement` leaves while it waits for its key, and the game after it.
console::Screen run_statement(OilGame& game, void (*statement)(OilGame&), int entry_colour = 3) {
  console::HeadlessHost host;
  set_up_host(host, 0);
  console::Screen screen;
  // The snapshot stands before the key in the script, so the screen is stored while the statement
  // is still waiting, before the blank lets it go on.
  host.snapshot(screen).key(" ");
  (void)console::run_headless(host, [&] {
    console::set_colour(entry_colour, 0);
    statement(game);
    // The final statement waits for no key itself: take its screen as it stands.
    if (!host.script_done()) screen = console::current_screen();
    console::end_program();
  });
  return screen;
}

// The first five numbers are put into the well. The amounts, the net profit and the reserves are
// what the statement must make of them.
struct IncomeCase {
  const char* name;
  float oil_per_day;
  float gas_per_day;
  float fracture_cost;
  float operating_cost;
  float drill_cost;
  // Amounts at column 40 of rows 6, 7, 8, 9, 12, 13, 14, 15, 16 and 19.
  std::vector<std::string> amounts;
  // Added to the cash and stored as the well's earnings. A dry hole gives the drilling cost as a
  // negative figure.
  float net_profit;
  // Five times the first year's income: 776,999.9375 x 5 is 3,884,999.6875, and the nearest float,
  // in steps of 0.25, is 3,884,999.75.
  float reserves;
};

// GoogleTest finds this function by its exact name in the namespace of the type, and shows the
// case name instead of the bytes of the struct.
void PrintTo(const IncomeCase& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.name;
}

class IncomeStatement : public ::testing::TestWithParam<IncomeCase> {};

TEST_P(IncomeStatement, FiguresInSinglePrecision) {
  const IncomeCase& c = GetParam();
  OilGame game;
  // The statement takes the current well's slot from well_count, so the earnings and reserves
  // checked below are those of slot 1.
  game.well_count = 1;
  game.well.oil_per_day = c.oil_per_day;
  game.well.gas_per_day = c.gas_per_day;
  game.well.fracture_cost = c.fracture_cost;
  game.well.operating_cost = c.operating_cost;
  game.well.drill_cost = c.drill_cost;
  const console::Screen screen = run_statement(game, show_income_statement);
  const std::vector<int> rows{6, 7, 8, 9, 12, 13, 14, 15, 16, 19};
  // Guards the indexing in the loop: each amount belongs to the row at the same position.
  ASSERT_EQ(c.amounts.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]);
    // An amount is 14 characters wide and right-aligned. Its leading blanks are compared as well,
    // so a figure shifted by one column fails.
    EXPECT_TRUE(text_at(screen, rows[i], 40, c.amounts[i]));
  }
  // One well so far: its reserves are the total.
  EXPECT_TRUE(text_at(screen, 22, 40, c.amounts.back()));
  // 1,000,000 is the cash a new game starts with. The sum is made in float here too, because the
  // comparison is exact: near 1,610,199.9375 floats are 0.125 apart, so that gas_only total has to
  // round the same way on both sides.
  EXPECT_EQ(game.cash, 1'000'000.0F + c.net_profit);
  EXPECT_EQ(game.well_earnings[1], c.net_profit);
  EXPECT_EQ(game.well_reserves[1], c.reserves);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, IncomeStatement,
    ::testing::Values(
        IncomeCase{"dry_hole",
                   0,
                   0,
                   0,
                   0,
                   120'000.0F,
                   {"   $120,000.00", "         $0.00", "         $0.00", "   $120,000.00",
                    "         $0.00", "         $0.00", "         $0.00", "   $120,000.00",
                    "  -$120,000.00", "         $0.00"},
                   -120'000.0F,
                   0},
        // 370,000 x 2.0999999 is stored as 776,999.9375.
        IncomeCase{"gas_only",
                   0,
                   370'000.0F,
                   45'000.0F,
                   1'800.0F,
                   120'000.0F,
                   {"   $120,000.00", "    $45,000.00", "     $1,800.00", "   $166,800.00",
                    "         $0.00", "   $776,999.94", "   $776,999.94", "   $166,800.00",
                    "   $610,199.94", " $3,884,999.75"},
                   610'199.9375F,
                   3'884'999.75F},
        // The total income rounds to 621,000 while the reserves come from the unrounded sum.
        IncomeCase{"oil_and_gas",
                   13,
                   240'000.0F,
                   45'000.0F,
                   2'688.0F,
                   120'000.0F,
                   {"   $120,000.00", "    $45,000.00", "     $2,688.00", "   $167,688.00",
                    "   $117,000.00", "   $503,999.97", "   $621,000.00", "   $167,688.00",
                    "   $453,312.00", " $3,104,999.75"},
                   453'312.0F,
                   3'104'999.75F}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The parameterised tests run under the name Examples/IncomeStatement, so this plain TEST can
// share the suite name without mixing fixtures.
TEST(IncomeStatement, EveryRowAtItsPlace) {
  OilGame game;
  game.well_count = 3;
  game.well_reserves[1] = 3'104'999.75F;
  game.well_reserves[2] = 0;
  // Not drilled yet: never counted.
  game.well_reserves[4] = 1'000.0F;
  // The well of the gas_only case again, now in slot 3, so that its known figures can be used for
  // the total over several wells.
  game.well.gas_per_day = 370'000.0F;
  game.well.fracture_cost = 45'000.0F;
  game.well.operating_cost = 1'800.0F;
  game.well.drill_cost = 120'000.0F;
  const console::Screen screen = run_statement(game, show_income_statement);
  // The left edge is in column 20. With 38 columns inside, the right edge falls in column 59, and
  // after 4 blanks and a label of 15 characters the amounts begin in column 40.
  const std::string side = cat({blanks(19), shade});
  // One entry for each of the 25 rows from row 1. The empty string at the end makes sure that
  // nothing is written below the key prompt.
  const std::vector<std::string> expected{
      cat({blanks(19), repeat_text(shade, 40)}),
      cat({side, blanks(5), "***** INCOME STATEMENT *****", blanks(5), shade}),
      cat({side, repeat_text("\u2550", 38), shade}),
      cat({side, blanks(1), "Well # 3", blanks(29), shade}),
      cat({side, blanks(17), "Costs", blanks(16), shade}),
      cat({side, blanks(4), "Drilling       ", "   $120,000.00", blanks(5), shade}),
      cat({side, blanks(4), "Fracture       ", "    $45,000.00", blanks(5), shade}),
      // The label's trailing blanks run under the amount.
      cat({side, blanks(4), "1 YR. OPER.    ", "     $1,800.00", blanks(5), shade}),
      cat({side, blanks(4), "Total Cost     ", "   $166,800.00", blanks(5), shade}),
      cat({side, blanks(38), shade}),
      cat({side, blanks(13), "Gross Income", blanks(13), shade}),
      cat({side, blanks(4), "Oil            ", "         $0.00", blanks(5), shade}),
      cat({side, blanks(4), "Gas            ", "   $776,999.94", blanks(5), shade}),
      cat({side, blanks(4), "Total Income   ", "   $776,999.94", blanks(5), shade}),
      cat({side, blanks(4), "Cost          -", "   $166,800.00", blanks(5), shade}),
      cat({side, blanks(4), "Net Profit     ", "   $610,199.94", blanks(5), shade}),
      cat({side, blanks(38), shade}),
      cat({side, blanks(4), "Estimated Reserves In Ground", blanks(6), shade}),
      cat({side, blanks(19), " $3,884,999.75", blanks(5), shade}),
      cat({side, blanks(38), shade}),
      cat({side, blanks(4), "Total Reserves So Far ", blanks(12), shade}),
      // 3,104,999.75 + 0 + 3,884,999.75 of wells 1 to 3.
      cat({side, blanks(19), " $6,989,999.50", blanks(5), shade}),
      cat({blanks(19), repeat_text(shade, 40)}),
      cat({blanks(26), "Strike Any Key To Continue"}),
      "",
  };
  EXPECT_TRUE(rows_are(screen, 1, expected));
  // Row, column, length and colour: the 26 characters of the prompt are in colour 14.
  EXPECT_TRUE(attribute_at(screen, 24, 27, 26, 14));
  EXPECT_EQ(game.well_earnings[3], 610'199.9375F);
  EXPECT_EQ(game.well_reserves[3], 3'884'999.75F);
}

TEST(FinalStatement, TenWellsEveryRowAtItsPlace) {
  OilGame game;
  game.well_count = 10;
  // An eighth is exact in a float of this size, so taking off the loan of 1,000,000 leaves exactly
  // 234,567.875, shown as $234,567.88.
  game.cash = 1'234'567.875F;
  game.well_earnings[1] = -120'000.0F;
  game.well_earnings[2] = 610'199.9375F;
  // Slot 10 tests the widest entries: a number of two digits and an amount that fills all 14
  // characters.
  game.well_earnings[10] = 12'345'678.0F;
  game.well_reserves[2] = 3'884'999.75F;
  game.well_reserves[10] = 46'200'000.0F;
  // The frame takes the colour current on entry.
  const console::Screen screen = run_statement(game, show_final_statement, 5);
  // The frame is 50 columns wide, from column 15 to column 64, with 48 inside.
  const std::string side = cat({blanks(14), shade});
  const std::string zero = "         $0.00";
  // The reserves column is 18 characters wide, four more than the earnings column, hence the extra
  // blanks in front of the same zero.
  const std::string zero_reserves = cat({"    ", zero});
  std::vector<std::string> expected{
      cat({blanks(14), repeat_text(shade, 50)}),
      cat({side, blanks(10), "***** FINAL  STATEMENT *****", blanks(10), shade}),
      cat({side, repeat_text("\u2550", 48), shade}),
      cat({side, " Well #     1st Year  Earnings         Reserves ", shade}),
      cat({side, blanks(3), " 1", blanks(10), "  -$120,000.00", zero_reserves, " ", shade}),
      cat({side, blanks(3), " 2", blanks(10), "   $610,199.94", "     $3,884,999.75", " ", shade}),
  };
  // Slots 3 to 9 were never set and must still be listed, with zeros. Well n stands on row n + 4,
  // so these fill rows 7 to 13; the blank before the digit keeps the number two characters wide.
  for (int slot = 3; slot <= 9; ++slot) {
    expected.push_back(cat(
        {side, blanks(3), " ", std::to_string(slot), blanks(10), zero, zero_reserves, " ", shade}));
  }
  expected.push_back(
      cat({side, blanks(3), "10", blanks(10), "$12,345,678.00", "    $46,200,000.00", " ", shade}));
  // The result against the loan, and the reserves summed in single precision
  // (50,084,999.75 is stored as 50,085,000).
  expected.push_back(cat({side, blanks(15), "   $234,567.88", " ", "   $50,085,000.00 ", shade}));
  // Without the out_of_money flag the rows for the closing messages stay empty inside the frame.
  for (int row = 16; row <= 22; ++row) expected.push_back(cat({side, blanks(48), shade}));
  expected.push_back(cat({blanks(14), repeat_text(shade, 50)}));
  EXPECT_TRUE(rows_are(screen, 1, expected));
  EXPECT_TRUE(attribute_at(screen, 1, 15, 50, 5));
  // The right edge in column 64 on a well's row: the frame keeps the entry colour 5 although the
  // text beside it is in colour 3.
  EXPECT_TRUE(attribute_at(screen, 12, 64, 1, 5));
  EXPECT_TRUE(attribute_at(screen, 2, 26, 28, 3));
  // Well 10 from its number in column 19 through 2 + 10 + 14 + 18 = 44 characters, up to the end
  // of its reserves.
  EXPECT_TRUE(attribute_at(screen, 14, 19, 44, 3));
  // The two totals stand out in colour 15. The blank between them, in column 45, is left out of
  // both checks.
  EXPECT_TRUE(attribute_at(screen, 15, 31, 14, 15));
  EXPECT_TRUE(attribute_at(screen, 15, 46, 17, 15));
  // The statement only reports: the loan is taken off in the figure shown, not in the game's cash.
  EXPECT_EQ(game.cash, 1'234'567.875F);
}

// The feet the cash left would pay for: floored, so negative cash gives a negative count.
struct RanOutCase {
  const char* name;
  float cash;
  // The cash divided by $30 a foot and floored: 55,000 gives 1833, 29.99 gives 0, and -100 gives
  // -3.33 and so -4. A number that is not negative has a blank in the place of the sign, hence the
  // two blanks after "At".
  const char* message;
};

void PrintTo(const RanOutCase& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.name;
}

class RanOutOfMoney : public ::testing::TestWithParam<RanOutCase> {};

TEST_P(RanOutOfMoney, ClosingMessages) {
  const RanOutCase& c = GetParam();
  OilGame game;
  game.well_count = 3;
  game.cash = c.cash;
  game.out_of_money = true;
  // The state the money check leaves when a well cannot be paid: well_count stays at 3, while the
  // next slot holds the cash left as a loss.
  game.well_earnings[4] = -c.cash;
  const console::Screen screen = run_statement(game, show_final_statement);
  // The loss is the whole loan in all three cases, whatever cash is left. With 55,000 in cash the
  // row does not show -$945,000, since that money counts as spent on the unfinished well.
  EXPECT_TRUE(text_at(screen, 15, 31, "-$1,000,000.00             $0.00"));
  // Column 16 is the first one inside the frame, so after 7 blanks the message begins in column
  // 23, where the colour check below starts and where the next two lines begin.
  EXPECT_TRUE(text_at(screen, 18, 16, cat({blanks(7), c.message, " "})));
  EXPECT_TRUE(text_at(screen, 19, 23, "You Have 30 Days To Repay Your Loan"));
  EXPECT_TRUE(text_at(screen, 20, 23, "Personal Checks Are Not Accepted !!"));
  EXPECT_TRUE(
      attribute_at(screen, 18, 23, static_cast<int>(std::string_view(c.message).size()), 15));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RanOutOfMoney,
    ::testing::Values(RanOutCase{"some_cash", 55'000.0F, "You Ran Out Of Money At  1833 Feet."},
                      RanOutCase{"under_a_foot", 29.99F, "You Ran Out Of Money At  0 Feet."},
                      RanOutCase{"negative_cash", -100.0F, "You Ran Out Of Money At -4 Feet."}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace pozzly::testing
