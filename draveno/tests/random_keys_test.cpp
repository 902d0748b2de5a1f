// The whole game under 100,000 random keys on the headless host.
#include <gtest/gtest.h>

#include "console/random_keys.h"
#include "draveno/draveno.h"

TEST(DravenoRandomKeys, KeepsAnsweringUnderRandomKeys) {
  console::testing::expect_survives_random_keys("draveno", draveno::run);
}
