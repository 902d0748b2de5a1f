// The show table: for each depth class, 40 equally likely entries of the show grade
// (1 no show, 2 richest ... 5 poorest).
#pragma once

#include <array>

namespace pozzly {

inline constexpr int show_entries = 40;

// show_table[depth_class - 1][entry - 1]
inline constexpr std::array<std::array<int, show_entries>, 3> show_table{{
    // class 1: no show 1-10, grade 2 11-16, 3 17-26, 4 27-34, 5 35-40
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
     2, 2, 2, 2, 2, 2, 3, 3, 3, 3,  //
     3, 3, 3, 3, 3, 3, 4, 4, 4, 4,  //
     4, 4, 4, 4, 5, 5, 5, 5, 5, 5},
    // class 2: no show 1-20, grade 2 21-26, 3 27-32, 4 33-36, 5 37-40
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
     1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
     2, 2, 2, 2, 2, 2, 3, 3, 3, 3,  //
     3, 3, 4, 4, 4, 4, 5, 5, 5, 5},
    // class 3: no show 1-30, grade 2 31-38, 5 39-40
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
     1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
     1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
     2, 2, 2, 2, 2, 2, 2, 2, 5, 5},
}};

}  // namespace pozzly
