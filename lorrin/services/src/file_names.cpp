/*
 * Turns real file names into what the viewer shows and tests names against wildcard patterns.
 * Matching compares bytes exactly, so callers that want case ignored pass both pattern and name
 * through the folding first. A pattern is tried as written, then, for names without a dot, again
 * with its dot ending removed.
 */
#include "file_names.h"

#include <cstdint>

#include "console/screen.h"
#include "console/utf8.h"
#include "lorrin/services/string_services.h"

namespace lorrin {

namespace {

// Only the latest "*" is remembered. On a mismatch it takes one more character and matching
// resumes behind it: "*AB" on "AAB" fails at the second A, then fits from index 1.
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
    const console::Utf8Char c = console::decode_utf8(real_name);
    const bool valid = c.status == console::Utf8Char::Status::valid;
    const auto code = valid ? console::unicode_to_cp437(c.scalar) : std::nullopt;
    // The pictures of codes 1-31 and 127 show too; a scalar never stands for plain ASCII.
    const bool showable = code && *code != 0 && (*code < 32 || *code > 126);
    shown.push_back(showable ? static_cast<char>(*code) : '?');
    // A bad sequence gives one "?" and skips a single byte, so the loop always advances and
    // decoding can pick up at the next byte.
    real_name.remove_prefix(valid ? c.length : 1);
  }
  return shown;
}

std::string folded(std::string_view text) {
  std::string out(text);
  upper_case_in_place(out);
  return out;
}

bool has_wildcards(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool pattern_matches(std::string_view pattern, std::string_view name) {
  if (glob(pattern, name)) return true;
  const bool no_dot = name.find('.') == std::string_view::npos;
  if (!no_dot) return false;
  // "*.*" becomes "*" and so matches "README".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
    return glob(pattern.substr(0, pattern.size() - 2), name);
  }
  // A single closing dot asks for names without one: "READ*." is tried as "READ*" and matches
  // "README", but never "READ.ME".
  if (pattern.size() >= 2 && pattern.back() == '.' && pattern[pattern.size() - 2] != '.') {
    return glob(pattern.substr(0, pattern.size() - 1), name);
  }
  return false;
}

}  // namespace lorrin
