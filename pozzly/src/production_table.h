// The production table: for each depth class and show grade, ten equally likely pairs of oil in
// barrels a day and gas in thousands of cubic feet a day. Grade 1 (no show) is never drawn; in
// class 3 neither are grades 3 and 4. Those rows hold zeros.
#pragma once

#include <array>

namespace pozzly {

// Both halves are drawn together, so a well's oil and gas are not independent of each other. A
// zero in one half means the well yields only the other product.
struct ProductionPair {
  int oil_barrels = 0;
  // In thousands, unlike gas_per_day in WellState, which holds cubic feet: an entry of 75 stands
  // for 75,000 cubic feet a day.
  int gas_thousand_cubic_feet = 0;
};

// Also the length of each row. A row written with fewer pairs still compiles and is filled up with
// 0/0 pairs, which would then be drawn as wells without any output; a row with more does not
// compile.
inline constexpr int production_pairs = 10;
// Turns a table entry into the cubic feet that the gas price is applied to.
inline constexpr float gas_unit_cubic_feet = 1000.0F;

using ProductionRow = std::array<ProductionPair, production_pairs>;
// Fills the places of grades that are not drawn, so that show_grade - 1 indexes a class directly.
// In class 2, grade 4 with pair 10 is production_table[1][3][9], which is 49 barrels and no gas.
// If show_table ever gave class 3 a grade 3 or 4, the well would land on this row and earn
// nothing.
inline constexpr ProductionRow no_production{};

// production_table[depth_class - 1][show_grade - 1][pair - 1]
inline constexpr std::array<std::array<ProductionRow, 5>, 3> production_table{{
    {{
        no_production,
        {{{54, 0},
          {13, 240},
          {0, 370},
          {112, 0},
          {41, 600},  //
          {0, 514},
          {70, 112},
          {95, 0},
          {0, 301},
          {62, 98}}},
        {{{37, 0},
          {12, 128},
          {0, 131},
          {19, 50},
          {0, 167},  //
          {6, 114},
          {42, 0},
          {36, 20},
          {0, 185},
          {39, 11}}},
        {{{0, 75},
          {15, 32},
          {21, 0},
          {7, 39},
          {0, 78},  //
          {3, 67},
          {17, 0},
          {0, 59},
          {0, 133},
          {22, 11}}},
        {{{0, 22},
          {8, 11},
          {2, 0},
          {6, 13},
          {0, 61},  //
          {3, 36},
          {8, 2},
          {0, 60},
          {4, 0},
          {0, 24}}},
    }},
    {{
        no_production,
        {{{0, 461},
          {123, 0},
          {78, 502},
          {124, 120},
          {270, 0},  //
          {0, 960},
          {41, 581},
          {108, 333},
          {0, 1333},
          {121, 380}}},
        {{{0, 197},
          {51, 0},
          {22, 142},
          {37, 65},
          {51, 0},  //
          {17, 131},
          {0, 233},
          {41, 69},
          {19, 158},
          {65, 0}}},
        {{{0, 141},
          {13, 88},
          {30, 0},
          {6, 106},
          {15, 53},  //
          {28, 0},
          {21, 50},
          {0, 137},
          {25, 83},
          {49, 0}}},
        {{{7, 0},
          {4, 34},
          {0, 47},
          {9, 25},
          {17, 0},  //
          {11, 30},
          {2, 6},
          {11, 0},
          {3, 0},
          {4, 13}}},
    }},
    {{
        no_production,
        {{{276, 620},
          {29, 1500},
          {282, 0},
          {0, 4400},
          {241, 1200},  //
          {35, 1400},
          {860, 0},
          {80, 997},
          {240, 0},
          {105, 2200}}},
        no_production,
        no_production,
        {{{0, 200},
          {40, 0},
          {23, 90},
          {41, 33},
          {0, 187},  //
          {32, 104},
          {0, 202},
          {43, 0},
          {0, 281},
          {27, 104}}},
    }},
}};

}  // namespace pozzly
