// UTF-8, one character at a time: for the glyph table's texts, the terminal's cells, the key
// decoder, the tools' input and file names alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// The UTF-8 form of `scalar` (at most U+10FFFF, no surrogate) written at `out`, which has room
// for 4 bytes; returns how many it took.
std::size_t encode_utf8(char32_t scalar, char* out);
// Appends the UTF-8 form of `scalar` to `out`.
void append_utf8(std::string& out, char32_t scalar);

// The UTF-8 character at the start of a text.
struct Utf8Char {
  enum class Status : std::uint8_t {
    valid,      // length bytes make the character `scalar`
    invalid,    // the first `length` bytes (at least 1) cannot start a character
    truncated,  // the text ends inside a character; `length` is what there is of it
  };
  Status status = Status::invalid;
  std::size_t length = 1;
  char32_t scalar = 0;  // valid only
};

// Decodes the character at the start of a non-empty `text`. A byte below 0x80 is a character of
// its own. Overlong forms, surrogates and values beyond U+10FFFF are invalid; an invalid
// sequence ends before the first byte that cannot continue it.
[[nodiscard]] Utf8Char decode_utf8(std::string_view text);

}  // namespace console
