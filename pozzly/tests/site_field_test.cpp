// The site field: its draws, one to three a site in site order, site 100 included.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/screen_expect.h"
#include "game_harness.h"

namespace pozzly::testing {
namespace {

std::vector<float> raw_draws(int second, int count) {
  console::HeadlessHost host;
  set_up_host(host, second);
  std::vector<float> draws;
  (void)console::run_headless(host, [&] {
    seed_generator();
    for (int i = 0; i < count; ++i) draws.push_back(console::random_unit());
    console::end_program();
  });
  return draws;
}

std::vector<float> units(std::initializer_list<std::uint32_t> ks) {
  std::vector<float> values;
  for (const std::uint32_t k : ks) values.push_back(static_cast<float>(k) / 16777216.0F);
  return values;
}

// Every second of the minute: the game's field and the draws after it are the reference games'.
TEST(SiteField, EverySecondDealsTheReferenceField) {
  for (int second = 0; second < 60; ++second) {
    SCOPED_TRACE(second);
    console::HeadlessHost host;
    set_up_host(host, second);
    OilGame game;
    std::vector<float> after;
    (void)console::run_headless(host, [&] {
      seed_generator();
      generate_site_field(game);
      for (int i = 0; i < 12; ++i) after.push_back(console::random_unit());
      console::end_program();
    });
    const Forecast expected = forecast(second);
    EXPECT_EQ(game.site.site_status, expected.field.site_status);
    EXPECT_EQ(game.site.depth_class, expected.field.depth_class);
    EXPECT_EQ(game.site.zone_top, expected.field.zone_top);
    EXPECT_EQ(game.site.zone_bottom, expected.field.zone_bottom);
    // Site 100 took its draws too: the game's next draw is the one after them.
    EXPECT_EQ(after, expected.draws);
  }
}

TEST(SiteField, SeedComesFromTheSecondOfTheClock) {
  EXPECT_EQ(raw_draws(21, 5), raw_draws(21, 5));
  EXPECT_NE(raw_draws(21, 5), raw_draws(22, 5));
}

// The generator is seeded twice: from the second of the clock, then from a draw times 30000
// (in single precision), so a game's draws are those of the second seeding. The draws of the
// reference generator after one seeding and after both, typed in.
TEST(SiteField, SeedIsTheSecondThenTheFirstDrawTimes30000) {
  struct Case {
    int second;
    std::vector<float> once;
    std::vector<float> twice;
  };
  const Case cases[] = {
      {0, units({2531011, 2592378, 16145237, 8724676, 9915511}),
       units({979322, 9187925, 14654404, 3398519, 3909726})},
      {21, units({7995331, 15821690, 5030997, 6677956, 4783479}),
       units({8482170, 2408021, 4585412, 7391095, 3466334})},
      {59, units({5879747, 3294074, 15350869, 7175620, 9581943}),
       units({9895802, 11274325, 5773764, 4350327, 11015774})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    const std::vector<float> drawn = raw_draws(c.second, 5);
    EXPECT_EQ(drawn, c.twice);
    EXPECT_NE(drawn, c.once);
  }
}

// The message goes where the cursor leaves it, in the colour of the moment, and stays there.
TEST(SiteField, OneMomentPleaseAtRow12Column30) {
  console::HeadlessHost host;
  set_up_host(host, 7);
  int row = 0;
  int column = 0;
  (void)console::run_headless(host, [&] {
    OilGame game;
    console::set_colour(3, 0);
    console::clear_screen();
    generate_site_field(game);
    row = console::cursor_row();
    column = console::cursor_column();
    console::end_program();
  });
  const console::Screen& screen = host.screen();
  EXPECT_EQ(row_text(screen, 12), cat({blanks(29), "ONE MOMENT PLEASE"}));
  EXPECT_TRUE(console::testing::attribute_at(screen, 12, 30, 17, 3));
  // No newline after it.
  EXPECT_EQ(row, 12);
  EXPECT_EQ(column, 47);
}

}  // namespace
}  // namespace pozzly::testing
