// UTF-8 of one Unicode scalar, for the glyph table's texts and the terminal's cells alike.
#pragma once

#include <string>

namespace console {

// Appends the UTF-8 form of `scalar` (at most U+10FFFF, no surrogate) to `out`.
void append_utf8(std::string& out, char32_t scalar);

}  // namespace console
