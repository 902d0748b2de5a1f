// The code page 437 glyph table and its reverse lookup.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/screen.h"
#include "console/utf8.h"

namespace console {
namespace {

// Going from code to glyph and back must return the same code, which also shows that no two codes
// share a glyph apart from the blanks. Comparing with an optional makes a glyph without a reverse
// entry fail here instead of being dereferenced.
TEST(Glyphs, EveryCodeComesBackFromItsGlyph) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto byte = static_cast<std::uint8_t>(code);
    // 0 and 255 show as blanks, and a typed blank is the blank 32.
    const int expected = code == 0 || code == 255 ? 32 : code;
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(byte)), std::optional<std::uint8_t>(expected));
  }
}

TEST(Glyphs, NoCodeShowsAsAControlCharacter) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char32_t scalar = cp437_to_unicode(static_cast<std::uint8_t>(code));
    // The two checks together shut out 0 to 31, DEL and the range 0x80 to 0x9F, which a terminal
    // could act on instead of drawing.
    EXPECT_GE(scalar, U' ');
    EXPECT_FALSE(scalar >= 0x7F && scalar < 0xA0);
  }
}

TEST(Glyphs, AsciiIsItself) {
  for (char32_t c = 32; c <= 126; ++c) {
    EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(c)), c);
    EXPECT_EQ(unicode_to_cp437(c), std::optional<std::uint8_t>(c));
  }
}

TEST(Glyphs, PicturesOfTheLowCodes) {
  // The index in the string is the code, so each glyph must be a single char32_t. The first one is
  // the blank of code 0.
  const std::u32string pictures = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  // A glyph lost or added while editing the string would shift the later ones or make the loop
  // read past the end, so the size is asserted first.
  ASSERT_EQ(pictures.size(), 32U);
  for (int code = 0; code < 32; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(code)), pictures[code]);
  }
  EXPECT_EQ(cp437_to_unicode(127), U'⌂');
  EXPECT_EQ(cp437_to_unicode(255), U' ');
}

TEST(Glyphs, ShadesBoxLinesAndBlocks) {
  const std::u32string expected = U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀";  // 176-223
  ASSERT_EQ(expected.size(), 48U);
  for (int code = 176; code <= 223; ++code) {
    SCOPED_TRACE(code);
    // The string starts at code 176, so code 205 is compared with element 29, the double
    // horizontal line.
    EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(code)), expected[code - 176]);
  }
}

TEST(Glyphs, LettersAndSigns) {
  EXPECT_EQ(cp437_to_unicode(128), U'Ç');
  EXPECT_EQ(cp437_to_unicode(130), U'é');
  EXPECT_EQ(cp437_to_unicode(156), U'£');
  EXPECT_EQ(cp437_to_unicode(158), U'₧');
  EXPECT_EQ(cp437_to_unicode(225), U'ß');
  EXPECT_EQ(cp437_to_unicode(227), U'π');
  EXPECT_EQ(cp437_to_unicode(241), U'±');
  // Codes 249 and 250 look nearly alike on screen but are different scalars, U+2219 and U+00B7,
  // and must not be swapped.
  EXPECT_EQ(cp437_to_unicode(249), U'∙');
  EXPECT_EQ(cp437_to_unicode(250), U'·');
  EXPECT_EQ(cp437_to_unicode(254), U'■');
}

// Codes 1 and 27 do have pictures, but the control scalars 0x01 and 0x1B are not those pictures
// and find nothing. The no-break space 0xA0 is likewise not accepted as code 255. The last line
// shows that an ordinary glyph is still found.
TEST(Glyphs, ScalarsOutsideTheTableHaveNoCode) {
  EXPECT_EQ(unicode_to_cp437(0x01), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(0x1B), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(0x7F), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(0xA0), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(0x1F600), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(U'╬'), std::optional<std::uint8_t>(206));
}

TEST(Glyphs, TextsBecomeUtf8ThroughTheTable) {
  EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB"), "╔═╗");
  // The explicit length keeps the NUL inside the text; built from the pointer alone, the string
  // would end before it. Codes 0 and 255 come out as the two blanks at the end.
  EXPECT_EQ(cp437_to_utf8(std::string("A\x01\x1B\0\xFF", 5)), "A☺←  ");
  // The literal is split because a hex escape takes as many hex digits as follow, and the 5 would
  // become part of it.
  EXPECT_EQ(cp437_to_utf8("Price \x9C"
                          "5"),
            "Price £5");
  EXPECT_EQ(cp437_to_utf8(""), "");
}

TEST(Utf8, OneToFourBytes) {
  std::string text;
  // Appending to one string also checks that earlier characters are kept: the five scalars take 1,
  // 2, 3, 3 and 4 bytes.
  for (const char32_t u : {U'A', U'é', U'═', U'☺', U'\U0001F600'}) append_utf8(text, u);
  EXPECT_EQ(text, "A\xC3\xA9\xE2\x95\x90\xE2\x98\xBA\xF0\x9F\x98\x80");
}

// The length tells a caller how far to advance even after an error. In E2 followed by "A" only the
// E2 is used up, so the letter is decoded next, while E0 80 AF is well formed but overlong and is
// skipped as three bytes. Truncated is kept apart from invalid because more input could still
// complete the character.
TEST(Utf8, DecodesTheFirstCharacter) {
  using Status = Utf8Char::Status;
  struct Case {
    const char* name;
    std::string_view bytes;
    Status status;
    std::size_t length;
    char32_t scalar;
  };
  const Case cases[] = {
      {"ascii", "A?", Status::valid, 1, U'A'},
      {"two bytes", "\xC3\xA9x", Status::valid, 2, U'é'},
      {"three bytes", "\xE2\x95\x90", Status::valid, 3, U'═'},
      {"four bytes", "\xF0\x9F\x98\x80", Status::valid, 4, U'\U0001F600'},
      {"stray continuation",
       "\x80"
       "A",
       Status::invalid, 1, 0},
      {"overlong lead C0", "\xC0\xAF", Status::invalid, 1, 0},
      {"lead beyond F4", "\xF5\x80\x80\x80", Status::invalid, 1, 0},
      {"overlong three bytes", "\xE0\x80\xAF", Status::invalid, 3, 0},
      {"surrogate", "\xED\xA0\x80", Status::invalid, 3, 0},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", Status::invalid, 4, 0},
      {"broken at the second byte",
       "\xE2"
       "A",
       Status::invalid, 1, 0},
      {"broken at the third byte",
       "\xE2\x95"
       "A",
       Status::invalid, 2, 0},
      {"cut off", "\xE2\x95", Status::truncated, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Char decoded = decode_utf8(c.bytes);
    EXPECT_EQ(decoded.status, c.status);
    EXPECT_EQ(decoded.length, c.length);
    // The scalar counts just for valid input; the zeros in the other rows are fillers.
    if (c.status == Status::valid) {
      EXPECT_EQ(decoded.scalar, c.scalar);
    }
  }
}

}  // namespace
}  // namespace console
