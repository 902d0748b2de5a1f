#include "file_names.h"

#include <cstdint>

#include "console/screen.h"

namespace lorrin {

namespace {

// One UTF-8 scalar from the start of `s`: its value and length; length 0 when malformed.
struct Scalar {
  char32_t value = 0;
  std::size_t length = 0;
};

Scalar decode_utf8(std::string_view s) {
  const auto lead = static_cast<std::uint8_t>(s[0]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return {};
  }
  if (s.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    if ((b & 0xC0) != 0x80) return {};
    value = value << 6 | (b & 0x3F);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return {};
  return {value, length};
}

bool glob(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  // A "*" of the pattern is a wildcard even where the name holds a "*" too.
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::string shown_name(std::string_view real_name) {
  std::string shown;
  shown.reserve(real_name.size());
  while (!real_name.empty()) {
    const auto byte = static_cast<std::uint8_t>(real_name[0]);
    if (byte < 0x80) {
      shown.push_back(real_name[0]);
      real_name.remove_prefix(1);
      continue;
    }
    const Scalar scalar = decode_utf8(real_name);
    const auto code = scalar.length == 0 ? std::nullopt : console::unicode_to_cp437(scalar.value);
    // The pictures of codes 1-31 and 127 show too; a scalar never stands for plain ASCII.
    const bool showable = code && *code != 0 && (*code < 32 || *code > 126);
    shown.push_back(showable ? static_cast<char>(*code) : '?');
    real_name.remove_prefix(scalar.length == 0 ? 1 : scalar.length);
  }
  return shown;
}

std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool has_wildcards(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool pattern_matches(std::string_view pattern, std::string_view name) {
  if (glob(pattern, name)) return true;
  const bool no_dot = name.find('.') == std::string_view::npos;
  if (!no_dot) return false;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
    return glob(pattern.substr(0, pattern.size() - 2), name);
  }
  if (pattern.size() >= 2 && pattern.back() == '.' && pattern[pattern.size() - 2] != '.') {
    return glob(pattern.substr(0, pattern.size() - 1), name);
  }
  return false;
}

}  // namespace lorrin
