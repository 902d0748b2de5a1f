// The colour mode chosen for what the terminal offers, and the 256-colour palette's entries
// nearest to the PC's colours (worked out by hand from the palette's formula: cube levels 0, 95,
// 135, 175, 215, 255 at 16 + 36 r + 6 g + b; greys 8 + 10 n at 232 + n).
#include "palette.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

TEST(Palette, NearestEntriesOfThe256ColourPalette) {
  // 0x000000 ... 0xFFFFFF in PC order.
  constexpr std::array<int, 16> expected{16,  19, 34, 37, 124, 127, 130, 248,
                                         240, 63, 83, 87, 203, 207, 227, 231};
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE("PC colour " + std::to_string(pc));
    EXPECT_EQ(nearest_256(pc), expected[static_cast<std::size_t>(pc)]);
  }
}

TEST(Palette, PcValues) {
  EXPECT_EQ(pc_rgb(0), (Rgb{0x00, 0x00, 0x00}));
  EXPECT_EQ(pc_rgb(1), (Rgb{0x00, 0x00, 0xAA}));
  EXPECT_EQ(pc_rgb(6), (Rgb{0xAA, 0x55, 0x00}));
  EXPECT_EQ(pc_rgb(8), (Rgb{0x55, 0x55, 0x55}));
  EXPECT_EQ(pc_rgb(14), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(pc_rgb(15), (Rgb{0xFF, 0xFF, 0xFF}));
}

TEST(Palette, ModeForWhatTheTerminalOffers) {
  struct Case {
    const char* name;
    ColourFacts facts;
    ColourMode mode;
  };
  const ColourFacts xterm_256{
      .forced = "", .no_color = false, .has_colours = true, .colours = 256, .pairs = 65536};
  const ColourFacts xterm_16{
      .forced = "", .no_color = false, .has_colours = true, .colours = 16, .pairs = 256};
  const ColourFacts xterm_8{
      .forced = "", .no_color = false, .has_colours = true, .colours = 8, .pairs = 64};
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
           Case{"forced 16 on 256", with(xterm_256, "16"), ColourMode::sixteen},
           Case{"forced mono", with(xterm_256, "mono"), ColourMode::monochrome},
           Case{"forced pc", with(xterm_256, "pc"), ColourMode::palette_256},
           Case{"forced pc over NO_COLOR", with(xterm_256, "pc", true), ColourMode::palette_256},
           Case{"forced 256 on 16 colours", with(xterm_16, "256"), ColourMode::sixteen},
           Case{"forced 16 on 8 colours", with(xterm_8, "16"), ColourMode::eight},
           Case{"an unknown word", with(xterm_256, "truecolor"), ColourMode::palette_256},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose_colour_mode(c.facts), c.mode);
  }
}

}  // namespace
}  // namespace console
