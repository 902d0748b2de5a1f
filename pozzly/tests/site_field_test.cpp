// The site field: its draws, one to three a site in site order, site 100 included.
#include <gtest/gtest.h>

#include <functional>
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

TEST(SiteField, DrawsInSiteOrderWithSingleLessThanTests) {
  for (int second : {0, 13, 42}) {
    SCOPED_TRACE(second);
    const std::vector<float> raw = raw_draws(second, 400);
    const Forecast f = forecast(second);
    std::size_t next = 0;
    for (int site = 0; site <= 100; ++site) {
      SCOPED_TRACE(site);
      const auto index = static_cast<std::size_t>(site);
      int expected_class = 0;
      if (!(raw[next++] < 0.6F)) {
        if (raw[next++] < 0.4F) {
          expected_class = 1;
        } else {
          expected_class = raw[next++] < 0.6F ? 2 : 3;
        }
      }
      EXPECT_EQ(f.field.depth_class[index], expected_class);
      EXPECT_EQ(f.field.site_status[index], expected_class == 0 ? site_not_offered : site_open);
      const float top[] = {0.0F, 4000.0F, 7500.0F, 10500.0F};
      const float bottom[] = {0.0F, 7000.0F, 10000.0F, 15000.0F};
      EXPECT_EQ(f.field.zone_top[index], top[expected_class]);
      EXPECT_EQ(f.field.zone_bottom[index], bottom[expected_class]);
    }
    // Site 100 took its draws too: the game's next draw is the one after them.
    ASSERT_LT(next, raw.size());
    EXPECT_EQ(f.draws.front(), raw[next]);
  }
}

TEST(SiteField, SeedComesFromTheSecondOfTheClock) {
  EXPECT_EQ(raw_draws(21, 5), raw_draws(21, 5));
  EXPECT_NE(raw_draws(21, 5), raw_draws(22, 5));
}

// Draws of a fresh generator after `seeding`.
std::vector<float> draws_after(const std::function<void()>& seeding) {
  console::HeadlessHost host;
  set_up_host(host, 0);
  std::vector<float> draws;
  (void)console::run_headless(host, [&] {
    seeding();
    for (int i = 0; i < 5; ++i) draws.push_back(console::random_unit());
    console::end_program();
  });
  return draws;
}

// The generator is seeded twice: from the second of the clock, then from a draw times 30000
// (in single precision), so a game's draws are those of the second seeding.
TEST(SiteField, SeedIsTheSecondThenTheFirstDrawTimes30000) {
  for (int second : {0, 21, 59}) {
    SCOPED_TRACE(second);
    const std::vector<float> once = draws_after([second] { console::seed_random(second); });
    const std::vector<float> twice = draws_after([second] {
      console::seed_random(second);
      const float reseed = console::random_unit() * 30000.0F;
      console::seed_random(reseed);
    });
    EXPECT_EQ(raw_draws(second, 5), twice);
    EXPECT_NE(raw_draws(second, 5), once);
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
