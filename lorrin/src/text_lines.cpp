#include "text_lines.h"

#include <algorithm>

namespace lorrin {

namespace {

constexpr char carriage_return = 13;
constexpr char line_feed = 10;
constexpr char end_of_file = 26;

}  // namespace

// Without a code 26, find gives npos, the largest value, so the minimum is the size.
LineReader::LineReader(std::string_view bytes)
    : bytes_(bytes), end_(std::min(bytes.find(end_of_file), bytes.size())) {
  carriage_returns_ = bytes_.substr(0, end_).find(carriage_return) != std::string_view::npos;
}

std::string LineReader::next_line() {
  std::string line;
  bool after_kept_line_feed = false;
  while (position_ < end_) {
    const char c = bytes_[position_++];
    if (c == 0) continue;
    if (!carriage_returns_) {
      if (c == line_feed) return line;
      line += c;
      continue;
    }
    if (c == carriage_return && !after_kept_line_feed) {
      // Codes 0 are not there: a line feed after them still belongs to this line end.
      std::size_t next = position_;
      while (next < end_ && bytes_[next] == 0) ++next;
      if (next < end_ && bytes_[next] == line_feed) position_ = next + 1;
      return line;
    }
    line += c;
    after_kept_line_feed = c == line_feed;
  }
  return line;
}

std::string expand_tabs(std::string_view s, int width) {
  const auto tabs = std::count(s.begin(), s.end(), '\t');
  if (tabs == 0) return std::string(s);
  // The field holds every tab at its widest; text pushed past its end is lost, which width 8
  // never does.
  const auto field = static_cast<std::size_t>((width - 1) * tabs) + s.size() + 1;
  std::string buffer(field, ' ');
  std::copy(s.begin(), s.end(), buffer.begin());
  buffer[s.size()] = '\0';
  std::size_t from = 0;
  for (auto i = tabs; i > 0; --i) {
    const std::size_t tab = buffer.find('\t', from);
    from = tab + 1;
    // With width 8, a tab at index 10 becomes 6 blanks and the text goes on at index 16. Tabs
    // further left are already expanded, so the index is the column on the screen.
    const auto blanks = static_cast<std::size_t>(8 - static_cast<int>(tab) % width);
    std::string moved(blanks, ' ');
    moved.append(buffer, tab + 1);
    moved.resize(field - tab);
    buffer.replace(tab, field - tab, moved);
  }
  return buffer.substr(0, buffer.find('\0'));
}

std::string directory_part_of(std::string_view s) {
  // A typed path may use "/" as well as "\\".
  if (const auto slash = s.find_last_of("\\/"); slash != std::string_view::npos) {
    return std::string(s.substr(0, slash + 1));
  }
  if (const auto colon = s.find(':'); colon != std::string_view::npos) {
    return std::string(s.substr(0, colon + 1));
  }
  return {};
}

}  // namespace lorrin
