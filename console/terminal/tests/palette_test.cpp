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
  const ColourFacts xterm_direct{.forced = "",
                                 .no_color = false,
                                 .has_colours = true,
                                 .colours = 0x1000000,
                                 .pairs = 0x10000,
                                 .direct = true};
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
           Case{"direct colour", xterm_direct, ColourMode::direct},
           Case{"forced pc", with(xterm_direct, "pc"), ColourMode::direct},
           Case{"forced pc over NO_COLOR", with(xterm_direct, "pc", true), ColourMode::direct},
           Case{"forced pc without direct colour", with(xterm_256, "pc"), ColourMode::palette_256},
           // A direct entry (TERM=xterm-direct) has no numbered colours from 8 up.
           Case{"forced 256 on direct colour", with(xterm_direct, "256"), ColourMode::direct},
           Case{"forced 16 on direct colour", with(xterm_direct, "16"), ColourMode::direct},
           Case{"forced mono on direct colour", with(xterm_direct, "mono"), ColourMode::monochrome},
           Case{"forced 256 on 16 colours", with(xterm_16, "256"), ColourMode::sixteen},
           Case{"forced 16 on 8 colours", with(xterm_8, "16"), ColourMode::eight},
           Case{"an unknown word", with(xterm_256, "truecolor"), ColourMode::palette_256},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choose_colour_mode(c.facts), c.mode);
  }
}

// The PC's values as direct colour numbers, typed in from the PC's table; black is 0x000100,
// since the direct entries send 0 as the palette's (themed) colour 0.
TEST(Palette, DirectColourNumbers) {
  constexpr std::array<int, 16> expected{0x000100, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE("PC colour " + std::to_string(pc));
    EXPECT_EQ(direct_colour(pc), expected[static_cast<std::size_t>(pc)]);
  }
}

TEST(Palette, WhenDirectColourIsWanted) {
  struct Case {
    const char* forced;
    bool no_color;
    const char* colorterm;
    bool entry_says_direct;
    bool wanted;
  };
  for (const Case& c : {
           Case{"", false, "truecolor", false, true},
           Case{"", false, "24bit", false, true},
           Case{"", false, "", true, true},  // RGB or Tc in terminfo
           Case{"", false, "", false, false},
           Case{"", false, "yes", false, false},
           Case{"", true, "truecolor", true, false},  // NO_COLOR
           Case{"pc", false, "", false, true},
           Case{"pc", true, "", false, true},
           Case{"256", false, "truecolor", true, false},
           Case{"16", false, "truecolor", false, false},
           Case{"mono", false, "truecolor", false, false},
           Case{"other", false, "truecolor", false, true},
       }) {
    SCOPED_TRACE(std::string(c.forced) + "/" + std::to_string(c.no_color) + "/" + c.colorterm +
                 "/" + std::to_string(c.entry_says_direct));
    EXPECT_EQ(wants_direct_colour(c.forced, c.no_color, c.colorterm, c.entry_says_direct),
              c.wanted);
  }
}

TEST(Palette, DirectEntryOfTheSameTerminal) {
  struct Case {
    const char* term;
    const char* entry;
  };
  for (const Case& c : {
           Case{"xterm-256color", "xterm-direct"},
           Case{"tmux-256color", "tmux-direct"},
           Case{"konsole-256color", "konsole-direct"},
           Case{"rxvt-88color", "rxvt-direct"},
           Case{"xterm-16color", "xterm-direct"},
           Case{"xterm-color", "xterm-direct"},
           Case{"xterm", "xterm-direct"},
           Case{"xterm-direct", ""},
           Case{"-256color", ""},
       }) {
    SCOPED_TRACE(c.term);
    EXPECT_EQ(direct_entry_name(c.term), c.entry);
  }
}

}  // namespace
}  // namespace console
