/*
 * Checks what a console screen holds and reports it as gtest assertion results: the text of whole
 * rows, the text from one cell on, the attributes along a row, or the whole screen against a
 * stored file. Lengths are counted in UTF-8 scalars, not bytes, because one cell can take several
 * bytes. The row and file checks first build two lists of rows, then compare them, and hand both
 * to side_by_side when they differ. No state is kept between calls.
 */
#include "console/screen_expect.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace console::testing {

namespace {

// Only blanks go, so a tab or carriage return at the end still counts as text. An all-blank row
// becomes the empty string.
std::string trim_right(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Counts UTF-8 scalars, for aligning the side-by-side listing.
std::size_t display_length(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) {
    // Continuation bytes have the form 10xxxxxx and are skipped. A scalar stored as C3 A9 counts
    // once: C3 masks to C0, A9 to 80.
    if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) ++n;
  }
  return n;
}

// Text already as wide as the column comes back uncut, so nothing is lost from the listing.
std::string pad(std::string text, std::size_t width) {
  for (std::size_t n = display_length(text); n < width; ++n) text += ' ';
  return text;
}

// Rows are paired by index up to the size of `expected`, so `actual` must have at least as many;
// both callers pass lists of equal length.
std::string side_by_side(int first_row, const std::vector<std::string>& expected,
                         const std::vector<std::string>& actual) {
  // The length of the heading "expected", so the separator lines up even when the rows are
  // shorter.
  std::size_t width = 8;
  for (const auto& row : expected) width = std::max(width, display_length(row));
  std::ostringstream out;
  out << "row  " << pad("expected", width) << " | actual\n";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const bool same = expected[i] == actual[i];
    // A "!" marks a differing row. Row 9 gets a blank before its number so that it lines up with
    // row 10.
    out << (same ? "  " : "! ") << (first_row + static_cast<int>(i) < 10 ? " " : "")
        << first_row + static_cast<int>(i) << " " << pad(expected[i], width) << " | " << actual[i]
        << "\n";
  }
  return out.str();
}

}  // namespace

::testing::AssertionResult rows_are(const Screen& screen, int first_row,
                                    const std::vector<std::string>& expected) {
  std::vector<std::string> actual;
  std::vector<std::string> wanted;
  bool ok = true;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int row = first_row + static_cast<int>(i);
    if (row > screen_rows) return ::testing::AssertionFailure() << "row " << row << " is off";
    const std::string full = screen.row_utf8(row);
    // An expectation as wide as the screen is compared as it stands. With 80 columns, one of 79
    // scalars is trimmed together with the screen row, so blanks at its end do not matter.
    const bool exact = display_length(expected[i]) == static_cast<std::size_t>(screen.width());
    actual.push_back(exact ? full : trim_right(full));
    wanted.push_back(exact ? expected[i] : trim_right(expected[i]));
    // The loop goes on after a mismatch, so the listing shows all the rows asked for.
    ok = ok && actual.back() == wanted.back();
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen rows differ\n"
                                       << side_by_side(first_row, wanted, actual);
}

::testing::AssertionResult text_at(const Screen& screen, int row, int column,
                                   std::string_view text) {
  // Must come before the cut below: substr throws when its offset lies past the end of the row.
  if (row < 1 || row > screen_rows || column < 1 || column > screen.width()) {
    return ::testing::AssertionFailure() << "(" << row << ", " << column << ") is off the screen";
  }
  // Cut while each cell is still one byte: column 5 is offset 4. After the conversion to UTF-8 a
  // column no longer maps to a byte offset.
  std::string codes = screen.row_codes(row).substr(static_cast<std::size_t>(column - 1));
  std::string actual = cp437_to_utf8(codes);
  // Compare as many scalars as the expectation has.
  std::string cut;
  std::size_t want = display_length(text);
  std::size_t n = 0;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if ((static_cast<unsigned char>(actual[i]) & 0xC0U) != 0x80U) {
      // The stop comes at the first byte of the next scalar, so the last wanted one keeps its
      // continuation bytes. An empty `text` gives an empty cut and succeeds.
      if (n == want) break;
      ++n;
    }
    cut += actual[i];
  }
  if (cut == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "at (" << row << ", " << column << ")\n  expected: \"" << text << "\"\n    actual: \""
         << cut << "\"\n  row: \"" << screen.row_utf8(row) << "\"";
}

::testing::AssertionResult attribute_at(const Screen& screen, int row, int column, int length,
                                        int attribute) {
  if (row < 1 || row > screen_rows || column < 1) {
    return ::testing::AssertionFailure() << "(" << row << ", " << column << ") is off the screen";
  }
  // The right edge is checked cell by cell, so a wrong attribute further left is reported first. A
  // length of 0 succeeds without looking at a cell.
  for (int c = column; c < column + length; ++c) {
    if (c > screen.width()) return ::testing::AssertionFailure() << "column " << c << " is off";
    const int actual = screen.at(row, c).attribute;
    if (actual != attribute) {
      return ::testing::AssertionFailure()
             << "attribute at (" << row << ", " << c << ") is " << actual << ", expected "
             << attribute << " (row: \"" << screen.row_utf8(row) << "\")";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult matches_golden(const Screen& screen, const std::string& path) {
  std::vector<std::string> actual;
  for (int row = 1; row <= screen_rows; ++row) actual.push_back(trim_right(screen.row_utf8(row)));
  const char* update = std::getenv("PCC_UPDATE_GOLDEN");
  // Just the value "1" writes the file. The old content is replaced and nothing is compared, so
  // such a run says nothing about the screen.
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream out(path);
    for (const auto& row : actual) out << row << "\n";
    return out ? ::testing::AssertionSuccess()
               : ::testing::AssertionFailure() << "cannot write " << path;
  }
  std::ifstream in(path);
  if (!in) {
    return ::testing::AssertionFailure()
           << "no golden file " << path << " (PCC_UPDATE_GOLDEN=1 writes it)\n"
           << screen.to_utf8();
  }
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(trim_right(line));
  // Tested before the resize below, which would otherwise drop the surplus rows and let the
  // comparison pass.
  if (expected.size() > static_cast<std::size_t>(screen_rows)) {
    return ::testing::AssertionFailure()
           << path << " has " << expected.size() << " rows, a screen " << screen_rows;
  }
  // Rows the file lacks become empty, so a short file demands blank rows below its last line. It
  // also gives both lists the equal length side_by_side needs.
  expected.resize(screen_rows);
  if (expected == actual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen differs from " << path << "\n"
                                       << side_by_side(1, expected, actual);
}

// Blanks at the start and inside the row stay, so a caller can still check an indent.
std::string row_text(const Screen& screen, int row) {
  std::string text = screen.row_utf8(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Matches at any column; an empty `text` is found in every row.
bool row_has(const Screen& screen, int row, std::string_view text) {
  return screen.row_utf8(row).find(text) != std::string::npos;
}

}  // namespace console::testing
