/*
 * Checks a text screen against literal rows, a piece of text, a run of attributes or a golden
 * file, and returns gtest assertion results whose failures show what was found. Text is compared
 * as UTF-8 and colours as attribute bytes; letters stand for those bytes only in golden files and
 * failure listings. For a golden file, golden_of takes a snapshot of the screen, which is either
 * written out or held against the one read_golden parses. Text is compared before colours, so a
 * colour listing appears only when the text already agrees. Rows and columns count from 1, and the
 * helpers share no state.
 */
#include "console/screen_expect.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace console::testing {

namespace {

// Only the blank goes. A tab or a carriage return at the end stays and counts in comparisons.
std::string trim_right(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Counts UTF-8 scalars, for aligning the side-by-side listing.
std::size_t display_length(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting every other byte counts
    // scalars: "é" is C3 A9 and adds 1.
    if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) ++n;
  }
  return n;
}

// Pads by scalars, not bytes, or rows with box-drawing characters would push the separator out of
// line. Text that is already wide enough comes back unchanged.
std::string pad(std::string text, std::size_t width) {
  for (std::size_t n = display_length(text); n < width; ++n) text += ' ';
  return text;
}

// `actual` needs at least as many entries as `expected`, because the loop indexes both by the size
// of `expected`.
std::string side_by_side(int first_row, const std::vector<std::string>& expected,
                         const std::vector<std::string>& actual) {
  // Starts at the length of the heading "expected", so that short rows do not make the column
  // narrower than its title.
  std::size_t width = 8;
  for (const auto& row : expected) width = std::max(width, display_length(row));
  std::ostringstream out;
  out << "row  " << pad("expected", width) << " | actual\n";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const bool same = expected[i] == actual[i];
    // The mark, the two-place row number and the blank after it take 5 columns, the same as "row
    // " in the heading. Row 7 is printed as " 7" for that reason.
    out << (same ? "  " : "! ") << (first_row + static_cast<int>(i) < 10 ? " " : "")
        << first_row + static_cast<int>(i) << " " << pad(expected[i], width) << " | " << actual[i]
        << "\n";
  }
  return out.str();
}

// --- Golden files --------------------------------------------------------------------------
//
// A golden file holds 25 rows of text (UTF-8, trailing blanks removed), the line
// "--- attributes", 25 rows of one letter per cell (the cell's attribute byte), the line
// "--- legend" and one line per letter: the letter, the byte in hex and what it shows, as in
// "b 1F white on blue". Letters are given in order of first appearance.

constexpr std::string_view attributes_mark = "--- attributes";
constexpr std::string_view legend_mark = "--- legend";
// The order matters twice: letters are handed out from the front, and write_golden sorts the
// legend by position in this string. '?' must stay out of it, since lettered uses it once all 62
// are taken.
constexpr std::string_view letter_set =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

struct GoldenScreen {
  std::vector<std::string> text;                      // 25 rows, trailing blanks removed
  std::vector<std::vector<std::uint8_t>> attributes;  // 25 rows of the screen's width
  // Filled by read_golden alone. A snapshot from golden_of leaves it empty, and write_golden works
  // out its own letters.
  std::map<std::uint8_t, char> letters;               // the legend, attribute to letter
};

GoldenScreen golden_of(const Screen& screen) {
  GoldenScreen golden;
  for (int row = 1; row <= screen_rows; ++row) {
    golden.text.push_back(trim_right(screen.row_utf8(row)));
    std::vector<std::uint8_t> cells;
    // The width comes from the screen, so a 40-column screen gives 40 attributes a row, and
    // read_golden then wants 40 letters a row.
    for (int column = 1; column <= screen.width(); ++column) {
      cells.push_back(screen.at(row, column).attribute);
    }
    golden.attributes.push_back(std::move(cells));
  }
  return golden;
}

// Every attribute of `layer` gets a letter: the one `letters` gives it, or the next free one.
std::map<std::uint8_t, char> lettered(const std::vector<std::vector<std::uint8_t>>& layer,
                                      std::map<std::uint8_t, char> letters) {
  // A legend read from a file may use any letters in any order, so the ones taken are collected
  // first. If `letters` gives 1F the letter 'a', a new attribute 07 becomes 'b'.
  std::set<char> used;
  for (const auto& [attribute, letter] : letters) used.insert(letter);
  std::size_t next = 0;
  for (const auto& row : layer) {
    for (const std::uint8_t attribute : row) {
      if (letters.contains(attribute)) continue;
      while (next < letter_set.size() && used.contains(letter_set[next])) ++next;
      // More attributes than letters: the rest share '?', and the comparison still uses bytes.
      const char letter = next < letter_set.size() ? letter_set[next] : '?';
      letters[attribute] = letter;
      // `next` is not stepped here. The entry in `used` is what makes the search pass this letter
      // when another new attribute turns up.
      used.insert(letter);
    }
  }
  return letters;
}

std::vector<std::string> letter_rows(const std::vector<std::vector<std::uint8_t>>& layer,
                                     const std::map<std::uint8_t, char>& given) {
  // Completing the map first means that at() below finds every attribute of the layer. Attributes
  // already in `given` keep their letters.
  const std::map<std::uint8_t, char> letters = lettered(layer, given);
  std::vector<std::string> rows;
  for (const auto& row : layer) {
    std::string text;
    for (const std::uint8_t attribute : row) text += letters.at(attribute);
    rows.push_back(std::move(text));
  }
  return rows;
}

// Bits 0 to 3 are the foreground, bits 4 to 6 the background and bit 7 blinking, so backgrounds
// come from the first eight colours only. 1F is "white on blue", and 9E is "yellow on blue,
// blinking".
std::string describe(std::uint8_t attribute) {
  static constexpr std::array<std::string_view, 16> colours{
      "black",     "blue",          "green",     "cyan",       "red",         "magenta",
      "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
      "light red", "light magenta", "yellow",    "white"};
  std::string text(colours[attribute & 0x0FU]);
  text += " on ";
  text += colours[(attribute >> 4U) & 0x07U];
  if ((attribute & 0x80U) != 0) text += ", blinking";
  return text;
}

// read_golden depends on this form: the letter at index 0, a blank at index 1 and the hex byte
// from index 2. Attribute 7 is written as "07".
std::string legend_line(char letter, std::uint8_t attribute) {
  // Room for two hex digits and the terminating null.
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", attribute);
  return std::string(1, letter) + " " + hex + " " + describe(attribute);
}

// The legend of a failed comparison: every attribute either layer uses.
std::string attribute_legend(const std::vector<std::vector<std::uint8_t>>& expected,
                             const std::vector<std::vector<std::uint8_t>>& actual,
                             const std::map<std::uint8_t, char>& given) {
  // The order must agree with the listing above the legend. Every attribute read from a golden
  // file is in `given` already, so the inner call adds nothing there, and new attributes of the
  // actual layer get the same letters as in letter_rows.
  const std::map<std::uint8_t, char> letters = lettered(actual, lettered(expected, given));
  std::string out = "legend:\n";
  for (const auto& [attribute, letter] : letters)
    out += "  " + legend_line(letter, attribute) + "\n";
  return out;
}

void write_golden(std::ostream& out, const GoldenScreen& golden) {
  for (const auto& row : golden.text) out << row << "\n";
  out << attributes_mark << "\n";
  // Starts from an empty map, so the letters depend on the screen alone and the same screen gives
  // the same file again.
  const std::map<std::uint8_t, char> letters = lettered(golden.attributes, {});
  for (const auto& row : letter_rows(golden.attributes, letters)) out << row << "\n";
  out << legend_mark << "\n";
  // In letter order, as a reader looks them up.
  std::vector<std::pair<char, std::uint8_t>> by_letter;
  for (const auto& [attribute, letter] : letters) by_letter.emplace_back(letter, attribute);
  // Plain character order would put digits and capitals before the small letters. A '?' is not in
  // letter_set, so find returns npos and it sorts last.
  std::sort(by_letter.begin(), by_letter.end(), [](const auto& a, const auto& b) {
    return letter_set.find(a.first) < letter_set.find(b.first);
  });
  for (const auto& [letter, attribute] : by_letter) out << legend_line(letter, attribute) << "\n";
}

std::optional<GoldenScreen> read_golden(const std::vector<std::string>& lines, int width,
                                        std::string& error) {
  const auto rows = static_cast<std::size_t>(screen_rows);
  // The size is tested first, because the two marks are looked up by index.
  if (lines.size() < 2 * rows + 2 || lines[rows] != attributes_mark ||
      lines[2 * rows + 1] != legend_mark) {
    error = "not 25 rows of text, \"--- attributes\", 25 rows of letters and \"--- legend\"";
    return std::nullopt;
  }
  GoldenScreen golden;
  std::map<char, std::uint8_t> legend;
  // The legend stands last in the file but is read first, since the rows of letters cannot be
  // turned into bytes without it.
  for (std::size_t i = 2 * rows + 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    unsigned value = 0;
    // The length test comes first so that index 1 and the text from index 2 exist. An empty line
    // in the legend is an error too.
    if (line.size() < 5 || line[1] != ' ' || std::sscanf(line.c_str() + 2, "%2x", &value) != 1) {
      error = "legend line \"" + line + "\" is not \"letter hex description\"";
      return std::nullopt;
    }
    legend[line[0]] = static_cast<std::uint8_t>(value);
    // One map decodes the rows of letters, and this reverse one letters the failure listing. When
    // a letter or a byte is repeated, the last line wins.
    golden.letters[static_cast<std::uint8_t>(value)] = line[0];
  }
  for (std::size_t i = 0; i < rows; ++i) {
    golden.text.push_back(trim_right(lines[i]));
    const std::string& letters = lines[rows + 1 + i];
    // A file made at another screen width fails here with its row number instead of showing up as
    // a colour difference.
    if (letters.size() != static_cast<std::size_t>(width)) {
      error = "attribute row " + std::to_string(i + 1) + " is not " + std::to_string(width) +
              " letters wide";
      return std::nullopt;
    }
    std::vector<std::uint8_t> cells;
    for (const char letter : letters) {
      const auto found = legend.find(letter);
      if (found == legend.end()) {
        error = std::string("letter '") + letter + "' is not in the legend";
        return std::nullopt;
      }
      cells.push_back(found->second);
    }
    golden.attributes.push_back(std::move(cells));
  }
  return golden;
}

}  // namespace

::testing::AssertionResult rows_are(const Screen& screen, int first_row,
                                    const std::vector<std::string>& expected) {
  std::vector<std::string> actual;
  std::vector<std::string> wanted;
  bool ok = true;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int row = first_row + static_cast<int>(i);
    // Comes before row_utf8, so that a list running past the bottom is reported without asking the
    // screen for a row it does not have.
    if (row > screen_rows) return ::testing::AssertionFailure() << "row " << row << " is off";
    const std::string full = screen.row_utf8(row);
    // An expected row of the full width is compared as it stands; for a shorter one, trailing
    // blanks are dropped on both sides. "AB" therefore matches a row with AB and nothing but
    // blanks after it.
    const bool exact = display_length(expected[i]) == static_cast<std::size_t>(screen.width());
    actual.push_back(exact ? full : trim_right(full));
    wanted.push_back(exact ? expected[i] : trim_right(expected[i]));
    // The loop goes on after a mismatch, so that the listing covers all the rows asked for.
    ok = ok && actual.back() == wanted.back();
  }
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen rows differ\n"
                                       << side_by_side(first_row, wanted, actual);
}

::testing::AssertionResult text_at(const Screen& screen, int row, int column,
                                   std::string_view text) {
  if (row < 1 || row > screen_rows || column < 1 || column > screen.width()) {
    return ::testing::AssertionFailure() << "(" << row << ", " << column << ") is off the screen";
  }
  // row_codes has one byte per cell, so the column can serve as an offset. In UTF-8 a character
  // before it could take several bytes and shift the cut.
  std::string codes = screen.row_codes(row).substr(static_cast<std::size_t>(column - 1));
  std::string actual = cp437_to_utf8(codes);
  // Compare as many scalars as the expectation has.
  std::string cut;
  std::size_t want = display_length(text);
  std::size_t n = 0;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if ((static_cast<unsigned char>(actual[i]) & 0xC0U) != 0x80U) {
      // Stops at the first byte of the next scalar, not right after the last one is counted, so
      // that its continuation bytes are still copied. If the row ends too soon, `cut` stays
      // shorter than `text` and the comparison fails.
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
  // The right edge is tested cell by cell, so a wrong attribute further left is reported before a
  // run that leaves the screen. A length of 0 looks at nothing and succeeds.
  for (int c = column; c < column + length; ++c) {
    if (c > screen.width()) return ::testing::AssertionFailure() << "column " << c << " is off";
    // An int is printed as a number, where a std::uint8_t would go into the message as a
    // character.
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
  const GoldenScreen actual = golden_of(screen);
  const char* update = std::getenv("PCC_UPDATE_GOLDEN");
  // Update mode replaces the file and compares nothing. Any value other than "1" leaves the
  // comparison on.
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream out(path);
    write_golden(out, actual);
    // << binds tighter than ?:, so the message belongs to the failure alone.
    return out ? ::testing::AssertionSuccess()
               : ::testing::AssertionFailure() << "cannot write " << path;
  }
  std::ifstream in(path);
  if (!in) {
    return ::testing::AssertionFailure()
           << "no golden file " << path << " (PCC_UPDATE_GOLDEN=1 writes it)\n"
           << screen.to_utf8();
  }
  std::vector<std::string> lines;
  // getline drops the line breaks and gives no extra empty line after the last one, which
  // read_golden would refuse as a legend line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string error;
  const std::optional<GoldenScreen> expected = read_golden(lines, screen.width(), error);
  if (!expected) {
    return ::testing::AssertionFailure()
           << path << ": " << error << " (PCC_UPDATE_GOLDEN=1 writes it again)";
  }
  // Both sides have 25 rows by now, as side_by_side needs.
  if (expected->text != actual.text) {
    return ::testing::AssertionFailure() << "screen differs from " << path << "\n"
                                         << side_by_side(1, expected->text, actual.text);
  }
  if (expected->attributes != actual.attributes) {
    // The actual layer is lettered with the file's legend where it can be, so that only the
    // cells that differ show a different letter.
    return ::testing::AssertionFailure()
           << "colours differ from " << path << "\n"
           << side_by_side(1, letter_rows(expected->attributes, expected->letters),
                           letter_rows(actual.attributes, expected->letters))
           << attribute_legend(expected->attributes, actual.attributes, expected->letters);
  }
  return ::testing::AssertionSuccess();
}

std::string row_text(const Screen& screen, int row) {
  std::string text = screen.row_utf8(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Searches the untrimmed row, so `text` may end in blanks. An empty `text` is found in every row.
bool row_has(const Screen& screen, int row, std::string_view text) {
  return screen.row_utf8(row).find(text) != std::string::npos;
}

}  // namespace console::testing
