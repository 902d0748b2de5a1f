// The screen expectations themselves: they must fail, not crash or pass, on what they cannot
// match.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console_fixture.h"

namespace console::testing {
namespace {

// The arguments are row, column, number of cells and expected attribute, so the first check covers
// the whole last row. The final one starts in column 80 and asks for 2 cells: a run that begins on
// the screen but leaves it must fail too.
TEST(ScreenExpect, AttributeOfARowOffTheScreenIsAFailure) {
  const Screen screen;
  EXPECT_TRUE(attribute_at(screen, 25, 1, 80, 7));
  EXPECT_FALSE(attribute_at(screen, 26, 1, 1, 7));
  EXPECT_FALSE(attribute_at(screen, 0, 1, 1, 7));
  EXPECT_FALSE(attribute_at(screen, 1, 0, 1, 7));
  EXPECT_FALSE(attribute_at(screen, 1, 80, 2, 7));
}

// A golden file of a 40-column screen, written out by hand: "A" at (1, 1) in white on blue, every
// other cell light grey on black.
// The attribute rows after the first are all `rest`.
std::string golden_text(const std::string& first_text_row, const std::string& first_letters,
                        const std::string& legend, char rest = 'a') {
  std::string text = first_text_row + "\n";
  // Blank text rows are written as empty lines, with no trailing spaces, while the attribute layer
  // spells out all 40 cells of each row.
  for (int row = 2; row <= 25; ++row) text += "\n";
  text += "--- attributes\n" + first_letters + "\n";
  for (int row = 2; row <= 25; ++row) text += std::string(40, rest) + "\n";
  return text + "--- legend\n" + legend;
}

// One letter for the blue cell and 39 for the others fill the 40 columns; the letters get their
// meaning only from the legend.
const std::string blue_a = "b" + std::string(39, 'a');
const std::string both_letters = "a 07 light grey on black\nb 1F white on blue\n";

Screen screen_with_blue_a() {
  Screen screen(40);
  // The high hex digit is the background, 1 for blue, and the low digit the foreground, F for
  // white.
  screen.at(1, 1) = Cell{'A', 0x1F};
  return screen;
}

// The stream closes on return, so the text is written out before matches_golden opens the same
// path.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The screen stays the same in each case and only the file varies, so a wrong result points to the
// one thing the case's name describes.
TEST(ScreenExpect, GoldenFilesCompareTextAndColours) {
  struct Case {
    const char* name;
    std::string file;
    bool matches;
  };
  const std::vector<Case> cases{
      {"text and colours as shown", golden_text("A", blue_a, both_letters), true},
      {"letters are the file's own",
       golden_text("A", "z" + std::string(39, 'y'),
                   "y 07 light grey on black\nz 1F white on blue\n", 'y'),
       true},
      {"another text", golden_text("B", blue_a, both_letters), false},
      {"another colour of one cell", golden_text("A", std::string(40, 'a'), both_letters), false},
      {"a byte the legend gives otherwise",
       golden_text("A", blue_a, "a 07 light grey on black\nb 17 light grey on blue\n"), false},
      {"a letter not in the legend", golden_text("A", blue_a, "a 07 light grey on black\n"), false},
      {"an attribute row too short", golden_text("A", "b", both_letters), false},
      {"a row of text too many", "row 26\n" + golden_text("A", blue_a, both_letters), false},
      {"text only, no attribute layer", "A\n" + std::string(24, '\n'), false},
  };
  const std::string path = ::testing::TempDir() + "screen_expect_golden.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(path, c.file);
    EXPECT_EQ(static_cast<bool>(matches_golden(screen_with_blue_a(), path)), c.matches);
  }
  std::remove(path.c_str());
}

TEST(ScreenExpect, UpdatingAGoldenFileWritesBothLayers) {
  const std::string path = ::testing::TempDir() + "screen_expect_update.txt";
  ASSERT_EQ(setenv("PCC_UPDATE_GOLDEN", "1", 1), 0);
  const bool written = matches_golden(screen_with_blue_a(), path);
  // Cleared before the assertion below, which leaves the test when it fails: a variable left set
  // would make later golden comparisons write files instead of comparing them.
  unsetenv("PCC_UPDATE_GOLDEN");
  ASSERT_TRUE(written);
  // The first cell's attribute is met first, so it is letter a.
  EXPECT_EQ(read_file(path), golden_text("A", "a" + std::string(39, 'b'),
                                         "a 1F white on blue\nb 07 light grey on black\n", 'b'));
  // With the variable gone this is a real comparison, so the written file must also read back as a
  // match.
  EXPECT_TRUE(matches_golden(screen_with_blue_a(), path));
  std::remove(path.c_str());
}

TEST(ScreenExpect, RowsAndTextCompareWhatTheyShow) {
  Screen screen;
  // Code 219 is the full block in code page 437, which the expected texts give as a UTF-8 glyph.
  screen.at(2, 3).code = 219;
  EXPECT_TRUE(rows_are(screen, 1, {"", "  █"}));
  EXPECT_FALSE(rows_are(screen, 1, {"", "  █x"}));
  EXPECT_TRUE(text_at(screen, 2, 3, "█ "));
  EXPECT_FALSE(text_at(screen, 2, 79, "   "));  // longer than what is left of the row
  // The second text would belong to row 26, so even an empty expectation fails there.
  EXPECT_FALSE(rows_are(screen, 25, {"", ""}));
}

}  // namespace
}  // namespace console::testing
