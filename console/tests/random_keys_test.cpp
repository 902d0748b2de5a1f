// The random-key run itself: it passes a program that keeps answering and names each kind of
// fault in one that does not.
#include "console/random_keys.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "console/screen.h"

namespace console::testing {
namespace {

constexpr RandomKeyOptions few_keys{.keys = 3000};

// Echoes every key; Q ends the program.
void echo_until_q() {
  for (;;) {
    const std::string key = wait_key();
    if (key == "q" || key == "Q") end_program();
    locate(1, 1);
    print_text(key.size() == 1 ? key : std::string("ext"));
  }
}

TEST(RandomKeys, AProgramThatKeepsAnsweringPasses) {
  const RandomKeyReport report = run_random_keys("echo", echo_until_q, 7, few_keys);
  EXPECT_EQ(report.failure, "");
  EXPECT_EQ(report.keys, few_keys.keys);
  EXPECT_GT(report.starts, 1);  // Q ended it, and it was started again
}

TEST(RandomKeys, TheSameSeedGivesTheSameRun) {
  const RandomKeyReport a = run_random_keys("echo", echo_until_q, 11, few_keys);
  const RandomKeyReport b = run_random_keys("echo", echo_until_q, 11, few_keys);
  EXPECT_EQ(a.starts, b.starts);
  EXPECT_EQ(a.virtual_time, b.virtual_time);
  EXPECT_NE(a.starts, run_random_keys("echo", echo_until_q, 12, few_keys).starts);
}

TEST(RandomKeys, AnErrorReportFails) {
  const RandomKeyReport report = run_random_keys(
      "faulty",
      [] {
        for (;;) {
          if (wait_key() == "7") locate(0);  // an illegal argument
        }
      },
      7, few_keys);
  EXPECT_TRUE(report.failure.starts_with("error report: faulty: error 5")) << report.failure;
}

TEST(RandomKeys, AProgramThatStopsReadingKeysFails) {
  const RandomKeyReport report = run_random_keys(
      "stuck",
      [] {
        for (int i = 0; i < 100; ++i) (void)wait_key();
        for (;;) pause_steps(1000);  // never reads a key again
      },
      7, few_keys);
  EXPECT_TRUE(report.failure.starts_with("stopped: no key was read for ")) << report.failure;
}

TEST(RandomKeys, AProgramThatEndsWithoutReadingAKeyFails) {
  // Started again after its first end, it ends at once: it would never answer a key again.
  int starts = 0;
  const RandomKeyReport report = run_random_keys(
      "quitter",
      [&] {
        if (++starts > 1) end_program();
        (void)wait_key();
        end_program();
      },
      7, few_keys);
  EXPECT_EQ(report.starts, 2);
  EXPECT_TRUE(report.failure.starts_with("the program ends at once, without reading a key"))
      << report.failure;
}

TEST(RandomKeys, ScreenProblemsAreNamed) {
  const Screen screen;
  EXPECT_EQ(screen_problem(screen, CursorView{25, 80, true}), "");
  EXPECT_EQ(screen_problem(screen, CursorView{26, 1, true}),
            "the cursor stands at row 26, column 1");
  EXPECT_EQ(screen_problem(Screen(40), CursorView{1, 41, false}),
            "the cursor stands at row 1, column 41");
}

}  // namespace
}  // namespace console::testing
