// The exit screen: a mail-order advertisement of the game's (made-up) maker for a desk mouse.
// The layout is fixed; the lengths are checked below at compile time.
#pragma once

#include <array>
#include <string_view>

#include "console/advert.h"

namespace pozzly {

using console::AdvertHighlight;

inline constexpr std::string_view exit_headline =
    "                    THE BURROWBACK DESK MOUSE BY WRENFIELD!";

// Read with the highlights in place:
//   Give your hand a rest and order the Burrowback Desk Mouse, the two-key pointing
//   device with a curved shell and two quiet buttons, sealed ball and soft feet. It
//    plugs right in, and uses no driver card. The Doodlewick drawing tool is thrown
//    in free to draw, shade, highlight or fill in color with one click. It also has
//    hot keys for the menus of any text mode program which reads arrow keys.
inline constexpr int exit_first_body_row = 3;

// Rows 3-7, blanks where the highlighted words go.
inline constexpr std::array<std::string_view, 5> exit_body_lines{{
    "Give      hand a rest and order                          , the two-key pointing",
    "device with a curved shell and two                                         . It",
    "                 and uses no        card. The Doodlewick drawing tool is       ",
    "            draw, shade,           or               with one click.            ",
    "          for the menus of any text mode program which reads arrow keys.",
}};

inline constexpr std::array<AdvertHighlight, 13> exit_highlights{{
    {3, 6, 12, false, "your"},
    {3, 33, 15, false, "the Burrowback Desk Mouse"},
    {4, 36, 11, false, "quiet buttons,"},
    {4, 51, 12, false, "sealed ball"},
    {4, 63, 9, false, "and soft feet"},
    {5, 2, 10, false, "plugs right in,"},
    {5, 30, 13, false, "driver"},
    {5, 74, 15, false, "thrown"},
    {6, 2, 15, false, "in free to"},
    {6, 26, 15, false, "highlight"},
    {6, 39, 14, false, "fill in color"},
    {6, 69, 15, false, "It also has"},
    {7, 2, 15, false, "hot keys"},
}};

inline constexpr std::string_view exit_order_line =
    "Only $59.95 (or $49.95 without Doodlewick). We take checks and money orders.";

// Name, post box with department, town, telephone (all made up; 555-01xx is never assigned).
inline constexpr std::array<std::string_view, 4> exit_address_lines{{
    "                          Wrenfield Micro Works",
    "                          Post Box 4417, Dept M",
    "                           Tarnwick, ZQ  99000",
    "                             (555) 555-0142",
}};

inline constexpr std::string_view exit_shipping_note =
    "Say if you need the round or the wide plug. Overseas orders add $7 postage.";

inline constexpr std::string_view distribution_encouraged = "Distribution Encouraged!";
inline constexpr std::string_view distribution_request =
    "(Upload this file, make copies for friends.)";

inline constexpr std::string_view exit_rights_notice =
    "      Burrowback and Doodlewick are trademarks of Wrenfield Micro Works.";

namespace exit_layout {

constexpr bool starts_with_blanks(std::string_view text, std::size_t blanks) {
  if (text.size() <= blanks) return false;
  for (std::size_t i = 0; i < blanks; ++i) {
    if (text[i] != ' ') return false;
  }
  return text[blanks] != ' ';
}

// Four body lines of 79 characters, the fifth of 72.
constexpr bool body_lengths_fit() {
  for (std::size_t i = 0; i < exit_body_lines.size(); ++i) {
    if (exit_body_lines[i].size() != (i + 1 == exit_body_lines.size() ? 72U : 79U)) return false;
  }
  return true;
}

static_assert(exit_headline.size() == 59 && starts_with_blanks(exit_headline, 20));
static_assert(body_lengths_fit());
static_assert(console::highlights_fit_gaps(exit_first_body_row, exit_body_lines, exit_highlights));
static_assert(exit_order_line.size() == 76);
static_assert(exit_address_lines[0].size() == 47 && starts_with_blanks(exit_address_lines[0], 26));
static_assert(exit_address_lines[1].size() == 47 && starts_with_blanks(exit_address_lines[1], 26));
static_assert(exit_address_lines[2].size() == 46 && starts_with_blanks(exit_address_lines[2], 27));
static_assert(exit_address_lines[3].size() == 43 && starts_with_blanks(exit_address_lines[3], 29));
static_assert(exit_shipping_note.size() == 75);
static_assert(distribution_encouraged.size() == 24 && distribution_request.size() == 44);
static_assert(exit_rights_notice.size() == 72 && starts_with_blanks(exit_rights_notice, 6));

}  // namespace exit_layout

}  // namespace pozzly
