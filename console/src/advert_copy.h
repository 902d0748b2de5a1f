// The words of the closing advertisement: a made-up maker's catalogue disk. The layout they fill
// is fixed (see advert.cpp); every line here has the exact length its row needs, and the body
// lines keep blanks where the highlighted words are printed over them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/advert.h"

namespace console::advert_copy {

inline constexpr std::string_view title =
    "                      THE LANTERNBY GUIDE FROM WRENFIELD";

inline constexpr int first_body_row = 3;

// Rows 3-11. Read with the highlights filled in:
//   The LANTERNBY DISK GUIDE is an interactive catalogue of the tested programs for
//   your PC; it lists 412 programs, each with a page of notes on what it does, what
//   it needs and how to start it.  A menu lets you look through, or search by name,
//   keyword or maker.  The programs are grouped by subject in five sections, under
//   Games and Amusements, Business and Finance, Learning and Languages, Science and
//   Writing tools.  Each program in the guide may also be ordered from us on a disk
//   of its own, and every disk comes with the same notes.  Owners of the guide will
//   get every new edition by post, free of charge, for a period of one year.  Don't
//   wait!  For your own copy of the LANTERNBY DISK GUIDE, send $4.50 by post to us:
inline constexpr std::array<std::string_view, 9> body = {
    "The                      is an             catalogue of the tested programs for",
    "your PC; it lists     programs, each with a page of notes on what it does, what",
    "it needs and how to start it.  A menu lets you look through, or                ",
    "                   The programs are grouped by subject in five sections, under ",
    "                    ,                                                       and",
    "        tools.  Each program in the guide may also be ordered from us on a disk",
    "of its own, and every disk comes with the same notes.  Owners of the guide will",
    "get every new edition by post, free of charge, for a period of         .  Don't",
    "wait!  For your own copy of the                       send       by post to us:",
};

// In the order they are printed: by row, then by column.
inline constexpr std::array<AdvertHighlight, 13> highlights = {{
    {3, 5, 12, false, "LANTERNBY DISK GUIDE"},  // the disk's name
    {3, 32, 15, false, "interactive"},
    {4, 19, 15, false, "412"},  // the number of programs described
    {5, 65, 15, false, "search by name,"},
    {6, 1, 15, false, "keyword or maker."},
    {7, 1, 10, false, "Games and Amusements"},  // the categories
    {7, 23, 9, false, "Business and Finance,"},
    {7, 45, 11, false, "Learning and Languages,"},
    {7, 69, 13, true, "Science"},
    {8, 1, 14, true, "Writing"},
    {10, 64, 15, false, "one year"},
    {11, 33, 12, false, "LANTERNBY DISK GUIDE,"},  // the disk's name again
    {11, 60, 15, false, "$4.50"},                  // the price
}};

// Rows 13-16; the department letter follows the box line.
inline constexpr std::string_view maker_line = "                           Wrenfield Micro Works";
inline constexpr std::string_view box_line_before_department =
    "                          Post Box 4417, Dept. ";
inline constexpr std::string_view town_line = "                            Tarnwick, ZQ  99000";
inline constexpr std::string_view telephone_line = "                              (555) 555-0142";

inline constexpr std::string_view shipping_note =
    "             Please add $1.00 for postage on orders from abroad.";

// Row 21, the same in every copy of the advertisement.
inline constexpr std::string_view distribution_text = "Distribution Encouraged!";
inline constexpr std::string_view upload_text = "(Upload this file, make copies for friends.)";

inline constexpr std::string_view rights_notice =
    "      LANTERNBY GUIDE is (c) Wrenfield Micro Works. All rights reserved.";

// Every body line is 79 characters and blank wherever a highlight is printed.
consteval bool body_lines_are_79() {
  for (const std::string_view line : body) {
    if (line.size() != 79) return false;
  }
  return true;
}
static_assert(body_lines_are_79());
static_assert(highlights_fit_gaps(first_body_row, body, highlights));

static_assert(title.size() == 56);
static_assert(maker_line.size() == 48 && box_line_before_department.size() + 1 == 48);
static_assert(town_line.size() == 47 && telephone_line.size() == 44);
static_assert(shipping_note.size() == 64 && rights_notice.size() == 72);

}  // namespace console::advert_copy
