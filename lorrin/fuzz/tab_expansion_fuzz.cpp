// The tab expansion the view draws every line with (width 8), on the lines the line reader
// makes of any file's bytes, cut to 160 as loading does, as they are or padded with blanks to
// 160 as the view reads them back from the line store. Properties: no crash, leak or undefined
// behaviour; no line holds code 0 (the reader drops it); a line without tabs comes back
// unchanged; the result is at most 7 bytes longer for every tab; every byte but the tabs is
// kept, in its order; and each tab becomes 1 to 8 blanks that end on a multiple of 8 (0-based)
// of the result, so the text after it starts there.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text_lines.h"

namespace {

// A property that does not hold ends the run as a crash, naming the property.
void check(bool condition, const char* property) {
  if (condition) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

constexpr int tab_width = 8;
constexpr std::size_t store_line = 160;

// The properties for one line.
void check_expansion(const std::string& line) {
  const std::string expanded = lorrin::expand_tabs(line, tab_width);
  std::size_t tabs = 0;
  for (const char c : line) tabs += c == '\t' ? 1 : 0;
  if (tabs == 0) {
    check(expanded == line, "a line without tabs is unchanged");
    return;
  }
  check(expanded.size() <= line.size() + 7 * tabs, "at most 7 more bytes for every tab");
  // Walk both: every other byte is where the blanks before it put it.
  std::size_t at = 0;
  for (const char c : line) {
    if (c != '\t') {
      check(at < expanded.size() && expanded[at] == c, "every byte but the tabs is kept in order");
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < expanded.size() && expanded[at] == ' ' && (at == start || at % tab_width != 0)) {
      ++at;
    }
    check(at > start && at - start <= tab_width, "a tab becomes 1 to 8 blanks");
    check(at % tab_width == 0, "a tab ends on a multiple of 8");
  }
  check(at == expanded.size(), "nothing follows the line's last byte");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: padded as from the store, or as it is.
  const bool padded = (data[0] & 1) != 0;
  lorrin::LineReader reader(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  for (int lines = 0; !reader.at_end() && lines < 5000; ++lines) {
    std::string line = reader.next_line();
    check(line.find('\0') == std::string::npos, "no line holds code 0");
    if (line.size() > store_line) line.resize(store_line);
    if (padded) line.resize(store_line, ' ');
    check_expansion(line);
  }
  return 0;
}
