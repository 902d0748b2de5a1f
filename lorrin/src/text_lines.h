// Splitting a text file into the lines the viewer shows, and the tab expansion of a shown line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lorrin {

// Reads the lines of a file's bytes one at a time. A byte of code 26 ends the file and code 0 is
// dropped as if it were not there (CR NUL LF is one line end). A file that holds a carriage return
// (before its end) is read the PC way: a carriage return ends a line and a line feed directly after
// it is skipped; a line feed elsewhere stays in the line as a character, and so does a carriage
// return directly after such a line feed. A file without any carriage return is a Linux text file:
// each line feed ends a line. The end of the file ends a last line that has no line end.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes);

  [[nodiscard]] bool at_end() const { return position_ >= end_; }
  // The next line, whole (the caller cuts it); empty at the end.
  [[nodiscard]] std::string next_line();
  [[nodiscard]] bool carriage_returns_end_lines() const { return carriage_returns_; }

 private:
  std::string_view bytes_;
  std::size_t end_ = 0;  // the first code 26, or the size
  std::size_t position_ = 0;
  bool carriage_returns_ = false;
};

// s with every tab character replaced by blanks up to the next multiple of 8 (0-based) of the
// line as expanded so far, in a field that width - 1 blanks per tab make long enough. The viewer
// passes width 8.
[[nodiscard]] std::string expand_tabs(std::string_view s, int width);

// The directory prefix of a path: up to and including its last backslash (or "/"); without one, up
// to and including its first ":"; empty when there is neither.
[[nodiscard]] std::string directory_part_of(std::string_view s);

}  // namespace lorrin
