// The game's data tables against the runs and rules they come from.
#include <gtest/gtest.h>

#include <array>

#include "production_table.h"
#include "show_table.h"

namespace pozzly {
namespace {

// Tallies the grades in each depth class's row and compares them with fixed counts; each row of
// counts adds up to 40 entries.
TEST(ShowTable, RunsOfEachClass) {
  // Entries per grade 1-5.
  constexpr std::array<std::array<int, 5>, 3> counts{{
      {10, 6, 10, 8, 6},
      {20, 6, 6, 4, 4},
      {30, 8, 0, 0, 2},
  }};
  for (std::size_t depth_class = 0; depth_class < 3; ++depth_class) {
    SCOPED_TRACE(depth_class + 1);
    std::array<int, 5> seen{};
    int previous = 1;
    for (int grade : show_table[depth_class]) {
      // These two stop the test instead of letting it go on, because the grade becomes an index
      // below: a 0 would wrap to a huge one.
      ASSERT_GE(grade, 1);
      ASSERT_LE(grade, 5);
      EXPECT_GE(grade, previous) << "runs are in grade order";
      previous = grade;
      ++seen[static_cast<std::size_t>(grade - 1)];
    }
    EXPECT_EQ(seen, counts[depth_class]);
  }
}

TEST(ProductionTable, EveryDrawablePairProducesSomething) {
  for (std::size_t depth_class = 0; depth_class < 3; ++depth_class) {
    for (std::size_t grade = 0; grade < 5; ++grade) {
      SCOPED_TRACE(testing::Message() << "class " << depth_class + 1 << " grade " << grade + 1);
      bool drawable = false;
      for (int entry : show_table[depth_class])
        drawable = drawable || entry == static_cast<int>(grade + 1);
      for (const ProductionPair& pair : production_table[depth_class][grade]) {
        // Grade 1 is the no show, so its pairs must be zero although it can be drawn. So must
        // those of class 3, grades 3 and 4, which have no entries.
        if (drawable && grade > 0) {
          // Only the sum is tested, since a strike may give gas alone, such as 0 and 60.
          EXPECT_GT(pair.oil_barrels + pair.gas_thousand_cubic_feet, 0);
        } else {
          EXPECT_EQ(pair.oil_barrels, 0);
          EXPECT_EQ(pair.gas_thousand_cubic_feet, 0);
        }
        EXPECT_LE(pair.oil_barrels, 860);
      }
    }
  }
}

}  // namespace
}  // namespace pozzly
