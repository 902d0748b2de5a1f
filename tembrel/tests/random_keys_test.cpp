// The whole game under 100,000 random keys on the headless host, in both layouts: 40 columns on
// a colour display, 80 on a monochrome one.
#include <gtest/gtest.h>

#include "console/random_keys.h"
#include "tembrel/tembrel.h"

TEST(TembrelRandomKeys, KeepsAnsweringUnderRandomKeysOnAColourDisplay) {
  console::testing::expect_survives_random_keys("tembrel", tembrel::run, {.adapter = 7});
}

TEST(TembrelRandomKeys, KeepsAnsweringUnderRandomKeysOnAMonochromeDisplay) {
  console::testing::expect_survives_random_keys("tembrel-mono", tembrel::run, {.adapter = 1});
}
