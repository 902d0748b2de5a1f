// The terminal's cells of the program's screen cells, worked out once for each attribute and
// each code: every frame asks for them cell by cell. Pure.
#pragma once

#include <array>
#include <cstdint>

#include "console/internal/cell_style.h"
#include "console/screen.h"
#include "screen_writer.h"

namespace console {

class CellConverter {
 public:
  struct SentGlyph {
    char32_t glyph = U' ';
    bool line_drawing = false;
  };

  // `line_drawing`: what each VT100 line-drawing letter is sent as in the terminal's
  // line-drawing set (0: it has none, and an ASCII stand-in is drawn); only the ASCII glyph set
  // uses it.
  CellConverter(ColourMode mode, GlyphSet glyphs, const std::array<char, 128>& line_drawing);

  // The row's terminal cells, normalised: `width` of them, or at width 40 with `spaced` two
  // each (a glyph and its second half).
  void convert_row(const Cell* cells, int width, bool spaced, TermCell* out) const;

 private:
  [[nodiscard]] TermCell cell(Cell cell, const SentGlyph& glyph) const {
    if (glyph.glyph == U' ' || hidden_[cell.attribute]) return blank_cells_[cell.attribute];
    TermCell out = drawn_cells_[cell.attribute];
    out.glyph = glyph.glyph;
    out.line_drawing = glyph.line_drawing;
    return out;
  }

  // Each attribute's cell for a glyph (which is then set) and its blank; hidden attributes show
  // their blank whatever the glyph.
  std::array<TermCell, 256> drawn_cells_{};
  std::array<TermCell, 256> blank_cells_{};
  std::array<bool, 256> hidden_{};
  // Each code's glyph as sent: whole, and the two halves of a 40-column cell.
  std::array<SentGlyph, 256> whole_{};
  std::array<SentGlyph, 256> left_{};
  std::array<SentGlyph, 256> right_{};
};

}  // namespace console
