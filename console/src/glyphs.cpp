// The code page 437 glyphs as Unicode scalars, and the way back for typed characters.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/utf8.h"

namespace console {

namespace {

// Code 0 and 255 show as blanks (their PC glyphs are empty); 1-31 and 127 show the pictures the
// PC draws for them, so no code of a text ever reaches the terminal as a control character.
constexpr std::array<char32_t, 256> cp437_table = {
    // 0-31
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //   ☺ ☻ ♥ ♦ ♣ ♠ •
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // ► ◄ ↕ ‼ ¶ § ▬ ↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // ↑ ↓ → ← ∟ ↔ ▲ ▼
    // 32-127: ASCII, with the house for 127
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  //   ! " # $ % & '
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // ( ) * + , - . /
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0 1 2 3 4 5 6 7
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 8 9 : ; < = > ?
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // @ A B C D E F G
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // H I J K L M N O
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // P Q R S T U V W
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // X Y Z [ \ ] ^ _
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // ` a b c d e f g
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // h i j k l m n o
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // p q r s t u v w
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // x y z { | } ~ ⌂
    // 128-175: letters, currency and punctuation
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // ¿ ⌐ ¬ ½ ¼ ¡ « »
    // 176-223: shades, box lines and blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    // 224-255: Greek letters and mathematical signs
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020,  // ° ∙ · √ ⁿ ² ■
};

struct ReverseEntry {
  char32_t scalar = 0;
  std::uint8_t code = 0;
};

// The table sorted by scalar for binary search. The blank appears three times (0, 32, 255); a
// typed blank is code 32, so the duplicates are dropped and 32 kept.
constexpr std::size_t reverse_size = cp437_table.size() - 2;

constexpr std::array<ReverseEntry, reverse_size> make_reverse_table() {
  std::array<ReverseEntry, reverse_size> entries{};
  std::size_t count = 0;
  for (std::size_t code = 0; code < cp437_table.size(); ++code) {
    if (cp437_table[code] == U' ' && code != ' ') continue;
    entries[count++] = {cp437_table[code], static_cast<std::uint8_t>(code)};
  }
  std::sort(entries.begin(), entries.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.scalar < b.scalar; });
  return entries;
}

constexpr std::array<ReverseEntry, reverse_size> reverse_table = make_reverse_table();

static_assert(std::adjacent_find(reverse_table.begin(), reverse_table.end(),
                                 [](const ReverseEntry& a, const ReverseEntry& b) {
                                   return a.scalar == b.scalar;
                                 }) == reverse_table.end(),
              "every glyph but the blank stands for one code");

}  // namespace

std::size_t encode_utf8(char32_t scalar, char* out) {
  const auto byte = [](char32_t value) { return static_cast<char>(value); };
  if (scalar < 0x80) {
    out[0] = byte(scalar);
    return 1;
  }
  if (scalar < 0x800) {
    out[0] = byte(0xC0 | (scalar >> 6));
    out[1] = byte(0x80 | (scalar & 0x3F));
    return 2;
  }
  if (scalar < 0x10000) {
    out[0] = byte(0xE0 | (scalar >> 12));
    out[1] = byte(0x80 | ((scalar >> 6) & 0x3F));
    out[2] = byte(0x80 | (scalar & 0x3F));
    return 3;
  }
  out[0] = byte(0xF0 | (scalar >> 18));
  out[1] = byte(0x80 | ((scalar >> 12) & 0x3F));
  out[2] = byte(0x80 | ((scalar >> 6) & 0x3F));
  out[3] = byte(0x80 | (scalar & 0x3F));
  return 4;
}

void append_utf8(std::string& out, char32_t scalar) {
  char bytes[4];
  out.append(bytes, encode_utf8(scalar, bytes));
}

Utf8Char decode_utf8(std::string_view text) {
  const auto lead = static_cast<std::uint8_t>(text[0]);
  if (lead < 0x80) return {Utf8Char::Status::valid, 1, lead};
  std::size_t length = 0;
  char32_t scalar = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    scalar = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    scalar = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    scalar = lead & 0x07;
  } else {
    return {};  // a stray continuation byte or a lead that no character has
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size()) return {Utf8Char::Status::truncated, i, 0};
    const auto next = static_cast<std::uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return {Utf8Char::Status::invalid, i, 0};
    scalar = (scalar << 6) | (next & 0x3F);
  }
  const bool overlong = (length == 3 && scalar < 0x800) || (length == 4 && scalar < 0x10000);
  if (overlong || (scalar >= 0xD800 && scalar <= 0xDFFF) || scalar > 0x10FFFF) {
    return {Utf8Char::Status::invalid, length, 0};
  }
  return {Utf8Char::Status::valid, length, scalar};
}

char32_t cp437_to_unicode(std::uint8_t code) {
  return cp437_table[code];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t scalar) {
  const auto* found = std::lower_bound(
      reverse_table.begin(), reverse_table.end(), scalar,
      [](const ReverseEntry& entry, char32_t wanted) { return entry.scalar < wanted; });
  if (found == reverse_table.end() || found->scalar != scalar) return std::nullopt;
  return found->code;
}

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) append_utf8(out, cp437_table[static_cast<unsigned char>(c)]);
  return out;
}

}  // namespace console
