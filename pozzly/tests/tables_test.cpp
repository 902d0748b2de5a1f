// The game's data tables against the runs and rules they come from.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "production_table.h"
#include "show_table.h"
#include "site_tables.h"

namespace pozzly {
namespace {

// Each class's counts add up to 40 entries, so an entry moved between grades changes two of them.
// Class 3 has no entries of grades 3 and 4.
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
      // These two end the test on a grade outside 1 to 5, which would otherwise index past the end
      // of seen below.
      ASSERT_GE(grade, 1);
      ASSERT_LE(grade, 5);
      EXPECT_GE(grade, previous) << "runs are in grade order";
      previous = grade;
      ++seen[static_cast<std::size_t>(grade - 1)];
    }
    EXPECT_EQ(seen, counts[depth_class]);
  }
}

// A pair must be non-zero exactly when its grade is above 1 and occurs in the class's show table;
// all other pairs must be 0/0.
TEST(ProductionTable, EveryDrawablePairProducesSomething) {
  for (std::size_t depth_class = 0; depth_class < 3; ++depth_class) {
    for (std::size_t grade = 0; grade < 5; ++grade) {
      SCOPED_TRACE(testing::Message() << "class " << depth_class + 1 << " grade " << grade + 1);
      bool drawable = false;
      // The loop's grade counts from 0 and the table's entries from 1, hence the + 1.
      for (int entry : show_table[depth_class])
        drawable = drawable || entry == static_cast<int>(grade + 1);
      for (const ProductionPair& pair : production_table[depth_class][grade]) {
        // Grade 1 occurs in all three classes but is the no show, so its pairs have to be zero
        // although it can be drawn.
        if (drawable && grade > 0) {
          // The sum is tested because a strike may give only one of the two: 54/0 and 0/370 are
          // both valid.
          EXPECT_GT(pair.oil_barrels + pair.gas_thousand_cubic_feet, 0);
        } else {
          EXPECT_EQ(pair.oil_barrels, 0);
          EXPECT_EQ(pair.gas_thousand_cubic_feet, 0);
        }
        // The largest oil figure, reached by the seventh pair of class 3, grade 2.
        EXPECT_LE(pair.oil_barrels, 860);
      }
    }
  }
}

// The drawable rows as the rules list them, oil/gas pairs 1-10, typed in.
TEST(ProductionTable, EveryDrawableRowAsListed) {
  // Class and grade count from 1 here, so both are lowered by one to index the table. The gas
  // figure is in thousands: 13/240 means 13 barrels and 240,000 cubic feet.
  struct Row {
    int depth_class;
    int grade;
    const char* pairs;
  };
  const Row rows[] = {
      {1, 2, "54/0 13/240 0/370 112/0 41/600 0/514 70/112 95/0 0/301 62/98"},
      {1, 3, "37/0 12/128 0/131 19/50 0/167 6/114 42/0 36/20 0/185 39/11"},
      {1, 4, "0/75 15/32 21/0 7/39 0/78 3/67 17/0 0/59 0/133 22/11"},
      {1, 5, "0/22 8/11 2/0 6/13 0/61 3/36 8/2 0/60 4/0 0/24"},
      {2, 2, "0/461 123/0 78/502 124/120 270/0 0/960 41/581 108/333 0/1333 121/380"},
      {2, 3, "0/197 51/0 22/142 37/65 51/0 17/131 0/233 41/69 19/158 65/0"},
      {2, 4, "0/141 13/88 30/0 6/106 15/53 28/0 21/50 0/137 25/83 49/0"},
      {2, 5, "7/0 4/34 0/47 9/25 17/0 11/30 2/6 11/0 3/0 4/13"},
      {3, 2, "276/620 29/1500 282/0 0/4400 241/1200 35/1400 860/0 80/997 240/0 105/2200"},
      {3, 5, "0/200 40/0 23/90 41/33 0/187 32/104 0/202 43/0 0/281 27/104"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "class " << row.depth_class << " grade " << row.grade);
    std::string table;
    // Joining the row into one string lets a single comparison check the values, their order and
    // the number of pairs, and a failure prints the whole row.
    for (const ProductionPair& pair : production_table[static_cast<std::size_t>(
             row.depth_class - 1)][static_cast<std::size_t>(row.grade - 1)]) {
      if (!table.empty()) table += ' ';
      table +=
          std::to_string(pair.oil_barrels) + '/' + std::to_string(pair.gas_thousand_cubic_feet);
    }
    EXPECT_EQ(table, row.pairs);
  }
}

// The zones don't touch: 500 feet lie between one class's bottom and the next one's top. Whole
// feet of this size are exact in a float, so plain equality works.
TEST(DepthClasses, PayZones) {
  EXPECT_EQ(depth_classes[0].zone_top, 4000.0F);
  EXPECT_EQ(depth_classes[0].zone_bottom, 7000.0F);
  EXPECT_EQ(depth_classes[1].zone_top, 7500.0F);
  EXPECT_EQ(depth_classes[1].zone_bottom, 10000.0F);
  EXPECT_EQ(depth_classes[2].zone_top, 10500.0F);
  EXPECT_EQ(depth_classes[2].zone_bottom, 15000.0F);
  EXPECT_EQ(row_letters, "ABCDEFGHIJ");
}

}  // namespace
}  // namespace pozzly
