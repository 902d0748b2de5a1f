/*
 * Builds tables for all 256 attributes and all 256 character codes in the constructor, so that
 * converting a row is just a lookup of each cell's style and glyph. The glyph set and the
 * terminal's line-drawing letters are therefore fixed for the converter's life.
 */
#include "cell_conversion.h"

namespace console {

namespace {

CellConverter::SentGlyph sent(char32_t glyph, GlyphSet glyphs,
                              const std::array<char, 128>& line_drawing) {
  if (glyphs == GlyphSet::utf8) return {glyph, false};
  const AsciiGlyph ascii = ascii_glyph(glyph);
  if (!ascii.line_drawing) return {static_cast<unsigned char>(ascii.character), false};
  // For U+2500 the letter is 'q': a nonzero entry at 'q' is sent in the line-drawing set, a zero
  // one falls through to '-'. The mask keeps the index inside the 128 entries.
  const char letter = line_drawing[static_cast<unsigned char>(ascii.character) & 127];
  if (letter != 0) return {static_cast<unsigned char>(letter), true};
  // The terminal has no line-drawing character for it: the nearest ASCII one.
  return {static_cast<unsigned char>(line_drawing_stand_in(ascii.character)), false};
}

}  // namespace

CellConverter::CellConverter(ColourMode mode, GlyphSet glyphs,
                             const std::array<char, 128>& line_drawing) {
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    const CellStyle style = style_of(byte, mode);
    // Hiding is kept apart from the style: a hidden attribute is shown by choosing its blank cell,
    // so the stored cells never carry the flag.
    hidden_[byte] = style.hidden;
    TermCell drawn;
    drawn.style = style;
    drawn.style.hidden = false;
    drawn.glyph = U'x';  // any glyph but a blank
    drawn_cells_[byte] = drawn;
    drawn.glyph = U' ';
    blank_cells_[byte] = normalised(drawn);
    const auto to_sent = [&](char32_t glyph) { return sent(glyph, glyphs, line_drawing); };
    whole_[byte] = to_sent(display_glyph(byte));
    const WideGlyph wide = wide_glyph(byte);
    left_[byte] = to_sent(wide.left);
    right_[byte] = to_sent(wide.right);
  }
}

void CellConverter::convert_row(const Cell* cells, int width, bool spaced, TermCell* out) const {
  if (spaced) {
    // Two cells are written per column, so `out` needs room for twice `width`.
    for (int column = 0; column < width; ++column, out += 2) {
      const Cell c = cells[column];
      out[0] = cell(c, left_[c.code]);
      out[1] = cell(c, right_[c.code]);
    }
    return;
  }
  for (int column = 0; column < width; ++column)
    out[column] = cell(cells[column], whole_[cells[column].code]);
}

}  // namespace console
