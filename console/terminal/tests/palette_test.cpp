// The colour mode chosen for what the terminal offers, and the 256-colour palette's entries
// nearest to the PC's colours (worked out by hand from the palette's formula: cube levels 0, 95,
// 135, 175, 215, 255 at 16 + 36 r + 6 g + b; greys 8 + 10 n at 232 + n).
#include "palette.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// Checks the steps from a PC colour number to what a terminal is sent: a mode is chosen from the
// terminal's facts, the number becomes a palette entry or a direct value, and that becomes
// select-graphic-rendition parameters. Each function is compared with literal results and not fed
// from another, so an error in one cannot hide in the next. PC numbers run from 0 to 15.
TEST(Palette, NearestEntriesOfThe256ColourPalette) {
  // 0x000000 ... 0xFFFFFF in PC order.
  constexpr std::array<int, 16> expected{16,  19, 34, 37, 124, 127, 130, 248,
                                         240, 63, 83, 87, 203, 207, 227, 231};
  // PC 6 is 170, 85, 0: the nearest cube levels 175, 95, 0 are steps 3, 1, 0, so 16 + 108 + 6 =
  // 130. PC 7 is grey 170, where grey 168 (n = 16) beats cube level 175, so 248. Black is 16, not
  // 0, because terminals let users recolour the first 16 entries.
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE("PC colour " + std::to_string(pc));
    EXPECT_EQ(nearest_256(pc), expected[static_cast<std::size_t>(pc)]);
  }
}

TEST(Palette, PcValues) {
  EXPECT_EQ(pc_rgb(0), (Rgb{0x00, 0x00, 0x00}));
  EXPECT_EQ(pc_rgb(1), (Rgb{0x00, 0x00, 0xAA}));
  // Colour 6 is brown: its green is half of what the pattern of the other dark colours would give.
  EXPECT_EQ(pc_rgb(6), (Rgb{0xAA, 0x55, 0x00}));
  EXPECT_EQ(pc_rgb(8), (Rgb{0x55, 0x55, 0x55}));
  EXPECT_EQ(pc_rgb(14), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(pc_rgb(15), (Rgb{0xFF, 0xFF, 0xFF}));
}

// A forced "pc" beats NO_COLOR, and NO_COLOR beats direct colour. A forced 16 or 256 can lower the
// mode but not raise it: 256 on 16 colours stays sixteen. Only "pc" goes up, from a 256-colour
// entry to direct.
TEST(Palette, ModeForWhatTheTerminalOffers) {
  struct Case {
    const char* name;
    ColourFacts facts;
    ColourMode mode;
  };
  const ColourFacts xterm_256{
      .forced = "", .no_color = false, .has_colours = true, .colours = 256, .ecma_sgr = true};
  const ColourFacts xterm_16{
      .forced = "", .no_color = false, .has_colours = true, .colours = 16, .ecma_sgr = true};
  // COLORTERM=truecolor, or RGB or Tc in the entry.
  ColourFacts truecolor = xterm_256;
  truecolor.shows_direct = true;
  const ColourFacts xterm_direct{.forced = "",
                                 .no_color = false,
                                 .has_colours = true,
                                 .colours = 0x1000000,
                                 .shows_direct = true,
                                 .ecma_sgr = true};
  const ColourFacts xterm_8{
      .forced = "", .no_color = false, .has_colours = true, .colours = 8, .ecma_sgr = true};
  // Colours set by strings that are no select-graphic-rendition sequences.
  ColourFacts odd_direct = truecolor;
  // shows_direct stays true, so the rows with these facts show that direct colour needs ecma_sgr
  // as well; without it even a forced "pc" ends at palette_256.
  odd_direct.ecma_sgr = false;
  // Takes the facts by value, so each row alters its own copy and the shared ones above stay as
  // they are.
  const auto with = [](ColourFacts facts, const char* forced, bool no_color = false) {
    facts.forced = forced;
    facts.no_color = no_color;
    return facts;
  };
  for (const Case& c : {
           Case{"256 colours", xterm_256, ColourMode::palette_256},
           Case{"16 colours", xterm_16, ColourMode::sixteen},
           Case{"8 colours", xterm_8, ColourMode::eight},
           Case{"no colours", ColourFacts{}, ColourMode::monochrome},
           Case{"NO_COLOR", with(xterm_256, "", true), ColourMode::monochrome},
           Case{"NO_COLOR over truecolor", with(truecolor, "", true), ColourMode::monochrome},
           Case{"forced 16 on 256", with(xterm_256, "16"), ColourMode::sixteen},
           Case{"forced mono", with(xterm_256, "mono"), ColourMode::monochrome},
           Case{"truecolor on a 256-colour entry", truecolor, ColourMode::direct},
           Case{"direct colour", xterm_direct, ColourMode::direct},
           Case{"direct colour not sendable", odd_direct, ColourMode::palette_256},
           Case{"forced pc", with(xterm_direct, "pc"), ColourMode::direct},
           Case{"forced pc over NO_COLOR", with(xterm_direct, "pc", true), ColourMode::direct},
           Case{"forced pc on 256 colours", with(xterm_256, "pc"), ColourMode::direct},
           Case{"forced pc not sendable", with(odd_direct, "pc"), ColourMode::palette_256},
           Case{"forced 256 on direct colour", with(xterm_direct, "256"), ColourMode::palette_256},
           Case{"forced 16 on direct colour", with(xterm_direct, "16"), ColourMode::sixteen},
           Case{"forced mono on direct colour", with(xterm_direct, "mono"), ColourMode::monochrome},
           Case{"forced 256 on 16 colours", with(xterm_16, "256"), ColourMode::sixteen},
           Case{"forced 16 on 8 colours", with(xterm_8, "16"), ColourMode::eight},
           Case{"an unknown word", with(xterm_256, "truecolor"), ColourMode::palette_256},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose_colour_mode(c.facts), c.mode);
  }
}

// The PC's values as direct colour numbers, typed in from the PC's table.
TEST(Palette, DirectColourNumbers) {
  constexpr std::array<int, 16> expected{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE("PC colour " + std::to_string(pc));
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so PC 6 becomes 0xAA5500.
    EXPECT_EQ(direct_colour(pc), expected[static_cast<std::size_t>(pc)]);
  }
}

TEST(Palette, ColortermWords) {
  EXPECT_TRUE(colorterm_says_direct("truecolor"));
  EXPECT_TRUE(colorterm_says_direct("24bit"));
  EXPECT_FALSE(colorterm_says_direct(""));
  EXPECT_FALSE(colorterm_says_direct("yes"));
  // Case counts in the match.
  EXPECT_FALSE(colorterm_says_direct("TrueColor"));
}

// The parameters typed in from ECMA-48 and the aixterm and ISO 8613-6 forms terminals take.
TEST(Palette, SelectGraphicRenditionColours) {
  struct Case {
    int colour;
    bool background;
    ColourMode mode;
    const char* parameters;
  };
  // The mode gives the number its meaning: in direct mode 0 is red, green and blue all zero, and
  // 0xAA5500 splits into 170, 85, 0. Bright colours count from 90 or 100: 9 as foreground is 90 +
  // 1 = 91, 15 as background 100 + 7 = 107. A colour of -1 asks for the terminal's default.
  for (const Case& c : {
           Case{-1, false, ColourMode::palette_256, "39"},
           Case{-1, true, ColourMode::direct, "49"},
           Case{1, false, ColourMode::eight, "31"},
           Case{7, true, ColourMode::sixteen, "47"},
           Case{9, false, ColourMode::sixteen, "91"},
           Case{15, true, ColourMode::sixteen, "107"},
           Case{248, false, ColourMode::palette_256, "38;5;248"},
           Case{16, true, ColourMode::palette_256, "48;5;16"},
           Case{0x000000, true, ColourMode::direct, "48;2;0;0;0"},
           Case{0xAA5500, false, ColourMode::direct, "38;2;170;85;0"},
           Case{0xFFFFFF, true, ColourMode::direct, "48;2;255;255;255"},
       }) {
    SCOPED_TRACE(c.parameters);
    EXPECT_EQ(sgr_colour(c.colour, c.background, c.mode), c.parameters);
  }
}

}  // namespace
}  // namespace console
