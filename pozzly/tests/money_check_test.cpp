// The money check before drilling, on a game state set up by hand.
#include <gtest/gtest.h>

#include "console/headless.h"
#include "console/keyboard.h"
#include "game_harness.h"

namespace pozzly::testing {
namespace {

struct MoneyCase {
  const char* name;
  float cash;
  bool pays;
};

void PrintTo(const MoneyCase& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << c.name;
}

class MoneyCheck : public ::testing::TestWithParam<MoneyCase> {};

// A class-1 site costs 4000 ft x $30 = $120,000 to start.
TEST_P(MoneyCheck, EqualCashPasses) {
  const MoneyCase& c = GetParam();
  console::HeadlessHost host;
  set_up_host(host, 0);
  // No to whichever question follows the show draw, then a key after the income statement.
  host.key("N").key(" ");
  OilGame game;
  (void)console::run_headless(host, [&] {
    seed_generator();
    game.cash = c.cash;
    game.well_count = 2;
    game.site_index = 37;
    game.site.site_status[37] = site_open;
    game.well.zone_top = 4000.0F;
    game.well.zone_bottom = 7000.0F;
    game.well.depth_class = 1;
    drill_well(game);
    console::end_program();
  });
  EXPECT_EQ(game.site.site_status[37], site_drilled) << "drilled even when it cannot be paid";
  EXPECT_EQ(game.out_of_money, !c.pays);
  if (c.pays) {
    EXPECT_EQ(game.well_count, 3);
    EXPECT_EQ(game.cash, c.cash - 120000.0F);
    EXPECT_EQ(game.well_earnings[3], -120000.0F);
  } else {
    EXPECT_EQ(game.well_count, 2);
    EXPECT_EQ(game.well_earnings[3], -c.cash);
    EXPECT_EQ(game.cash, c.cash);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MoneyCheck,
                         ::testing::Values(MoneyCase{"more", 120000.5F, true},
                                           MoneyCase{"equal", 120000.0F, true},
                                           MoneyCase{"short", 119999.99F, false},
                                           MoneyCase{"negative", -5.0F, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace pozzly::testing
