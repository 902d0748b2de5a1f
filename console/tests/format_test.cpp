// Number text and picture formatting, and the console-format tool run as a process.
#include "console/format.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "console/text.h"

namespace console {
namespace {

// The tables below write blanks as · so that they read like the screens they stand for.
std::string blanks(std::string_view marked) {
  std::string text;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    // The mark is two bytes in UTF-8, so two bytes are compared and the extra ++i steps over the
    // second one. At the last byte substr gives a single byte, which cannot match. "·0·" is five
    // bytes and becomes the three characters blank, 0, blank.
    if (marked.substr(i, 2) == "·") {
      text += ' ';
      ++i;
    } else {
      text += marked[i];
    }
  }
  return text;
}

struct NumberTextCase {
  float value;
  const char* printed;  // as print_number shows it, trailing blank included
};

TEST(NumberText, SinglePrecisionExamples) {
  // The rows straddle the change to exponent form. 9999999 has seven digits and stays plain,
  // 10000000 has eight and does not. Below 1 the limit is seven decimals: .0000001 fits, while
  // .00000015 and .01234567 would need eight and become 1.5E-07 and 1.234567E-02.
  const NumberTextCase cases[] = {
      {0.0F, "·0·"},
      {-12.0F, "-12·"},
      {1'000'000.0F, "·1000000·"},
      {9'999'999.0F, "·9999999·"},
      {10'000'000.0F, "·1E+07·"},
      {12'345'678.0F, "·1.234568E+07·"},
      {0.5F, "·.5·"},
      {2.1F, "·2.1·"},
      {1.0F / 3.0F, "·.3333333·"},
      {0.0000001F, "·.0000001·"},
      {0.00000015F, "·1.5E-07·"},
      {0.01234567F, "·1.234567E-02·"},
      {-0.25F, "-.25·"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    // The formatters return the text without the trailing blank that printing adds, so the test
    // adds it before comparing.
    EXPECT_EQ(format_single(c.value) + " ", blanks(c.printed));
    EXPECT_EQ(number_to_text(c.value) + " ", blanks(c.printed));
  }
}

TEST(NumberText, SinglePrecisionRoundsHalfUpOnTheExactValue) {
  // A float holds 10000005 exactly, so its eighth digit is a true half: 1.0000005 goes up to
  // 1.000001, where rounding to even would give 1E+07. Negative zero loses its sign and prints
  // like 0.
  const NumberTextCase cases[] = {
      {10'000'005.0F, "·1.000001E+07"},  // an exact half: half up, not to even
      {10'000'015.0F, "·1.000002E+07"},
      {0.1F, "·.1"},  // 0.100000001490116... cut to 7 digits
      {123'456'792.0F, "·1.234568E+08"},
      {-0.0F, "·0"},
      {1.0e-7F, "·.0000001"},
      {1.0e-8F, "·1E-08"},
      {3.0e38F, "·3E+38"},
      {1.0e-45F, "·1.401298E-45"},  // the smallest subnormal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    EXPECT_EQ(format_single(c.value), blanks(c.printed));
  }
}

TEST(NumberText, IntegersCarryTheirSignCharacter) {
  EXPECT_EQ(number_to_text(7), " 7");
  // The text ends with its last digit; the blank in front stands where a negative number has its
  // minus.
  EXPECT_EQ(number_to_text(7).back(), '7');
  EXPECT_EQ(format_integer(0), " 0");
  EXPECT_EQ(format_integer(-32768), "-32768");
  EXPECT_EQ(format_integer(32767), " 32767");
}

TEST(NumberText, DoublePrecisionUsesSixteenDigitsAndD) {
  struct Case {
    double value;
    const char* text;
  };
  // The plain form reaches sixteen digits: 1e15 still fits, 1e16 has seventeen and takes the D
  // exponent. 12345678901234567 is stored as the even neighbour ending in 68, so its sixteen
  // digits round up to end in 7. The exponent has at least two digits and grows to three for
  // 1D-300.
  const Case cases[] = {
      {1.0 / 3.0, "·.3333333333333333"},
      {2.0 / 3.0, "·.6666666666666666"},  // exactly 0.66666666666666662966...
      {0.1, "·.1"},
      {1234567.875, "·1234567.875"},
      {1e15, "·1000000000000000"},
      {1e16, "·1D+16"},
      {12'345'678'901'234'567.0, "·1.234567890123457D+16"},
      {-2.5e-20, "-2.5D-20"},
      {1e-300, "·1D-300"},
      {0.0, "·0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(format_double(c.value), blanks(c.text));
    EXPECT_EQ(number_to_text(c.value), blanks(c.text));
  }
}

TEST(NumberText, ValuesBeyondTheRangeShowAsInfinity) {
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(format_single(infinity), " INF");
  EXPECT_EQ(format_single(-infinity), "-INF");
  EXPECT_EQ(format_double(std::numeric_limits<double>::quiet_NaN()), " NAN");
  // The field is five wide and -INF only four, yet the overflow mark is still expected: infinity
  // has no digits to lay out in a picture.
  EXPECT_EQ(format_using("##.##", -infinity), "%-INF");
}

struct PictureCase {
  const char* picture;
  float value;
  const char* printed;
};

// Formats each value with its picture and compares the whole text, literal characters around the
// field included.
void expect_pictures(const std::vector<PictureCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.picture + "\" " + std::to_string(c.value));
    const std::optional<std::string> text = format_using(c.picture, c.value);
    // A refused picture gives an empty optional, which must not be dereferenced below. The
    // assertion leaves this helper at once, so the rows after a refused one are not checked.
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, blanks(c.printed));
  }
}

TEST(PictureFormatting, PicturesOfThePrograms) {
  // Dollar signs, commas, the point and each # count towards the width: "$$########,.##" is 14
  // wide, so $1,000,000.00 with its 13 characters gets one blank. A comma before the point turns
  // on grouping wherever it stands. Cents come from the stored float: 1234567.89F is really
  // 1234567.875 and rounds up to .88, and 123456789.0F is really 123456792.
  expect_pictures({
      {"$$########,.##", 1'000'000.0F, "·$1,000,000.00"},
      {"$$########,.##", -25'000.0F, "···-$25,000.00"},
      {"$$########,.##", 0.5F, "·········$0.50"},
      {"$$########,.##", 0.0F, "·········$0.00"},
      {"$$########,.##", 12'345'678.0F, "$12,345,678.00"},
      {"$$########,.##", 1'000'000'000.0F, "%$1,000,000,000.00"},
      {"    $$########,.##", 1'000'000.0F, "·····$1,000,000.00"},
      {"$$#.##", 30.0F, "$30.00"},
      {"$$#.##", 0.5F, "·$0.50"},
      {"$$#.##", 5.555F, "·$5.55"},
      {" ##,### ", 1'234.0F, "··1,234·"},
      {" ##,### ", 500.0F, "····500·"},
      {" #####  ", 12'345.0F, "·12345··"},
      {" #####  ", 123'456.0F, "·%123456··"},
      {" ### ", 75.0F, "··75·"},
      {" ### ", 1'000.0F, "·%1000·"},
      {" #,###,### ", 1'500'000.0F, "·1,500,000·"},
      {" #,###,### ", 250'000.0F, "···250,000·"},
      {"##", 1.0F, "·1"},
      {"##", 10.0F, "10"},
      {"##", 100.0F, "%100"},
      {"$$#,###,###.##", 1'234'567.89F, "·$1,234,567.88"},
      {"$$#,###,###.##", -2'500'000.0F, "-$2,500,000.00"},
      {"$$,###,###,###.##", 123'456'789.0F, "··$123,456,792.00"},
      {"$$,###,###,###.##", -1.5F, "···········-$1.50"},
  });
}

TEST(PictureFormatting, EdgeCases) {
  // The width of the overflow picks its form. In "##", 123456 is four characters too wide and is
  // printed whole after the %, while 1234567 is five too wide and becomes 1E+06. A minus takes up
  // a position as well, which is why -0.5 in "#.##" loses its leading 0.
  expect_pictures({
      {"##", 5.0F, "·5"},
      {"##", 0.0F, "·0"},  // the 0 takes the one free blank
      {"#.##", 0.5F, "0.50"},
      {"#.##", -0.5F, "-.50"},     // no blank left for the 0
      {".##", 0.5F, ".50"},        // the field may start at the point
      {"##", 0.5F, "·1"},          // half up at the last place
      {"##.##", 9.995F, "·9.99"},  // stored just below 9.995
      {"#.##", 9.996F, "%10.00"},  // the carry makes the number one digit wider
      {"###", -12.0F, "-12"},
      {"##", -12.0F, "%-12"},
      {"##", 123'456.0F, "%123456"},    // 4 too wide: still the whole number
      {"##", 1'234'567.0F, "%·1E+06"},  // more than 4 too wide: exponent form
      {"##.#", -1'234'567.0F, "%-1.2E+06"},
      {"$$##", 98'765'432.0F, "%·$99E+06"},
      {"Total: ## units", 7.0F, "Total:··7·units"},
      {"$##", 5.0F, "$·5"},         // one dollar sign is a literal
      {"##.", 5.0F, "·5."},         // a point without # after it is a literal
      {"##,", 1'234.0F, "%1,234"},  // a trailing comma is an integer position
      {"#,###", 1'234.0F, "1,234"},
      {"##.##.##", 1.25F, "·1.25.##"},  // the second point ends the field
  });
}

TEST(PictureFormatting, PicturesPrintTheRestOfThePictureUnchanged) {
  // One call fills one field: after the first ## has taken the 3, the second is copied as plain
  // text.
  expect_pictures({{"[##] and ##", 3.0F, "[·3]·and·##"}});
}

TEST(PictureFormatting, PictureWithoutFieldOrTooWideIsRefused) {
  EXPECT_FALSE(format_using("", 1.0).has_value());
  EXPECT_FALSE(format_using("no field", 1.0).has_value());
  // None of these characters starts a field by itself: a single dollar sign, a point with no #
  // after it and a comma are all literals.
  EXPECT_FALSE(format_using("$ 5. ,", 1.0).has_value());
  // The limit is 24 positions, and the dollar signs, the point and the decimals count towards it,
  // as the sums below show.
  EXPECT_TRUE(format_using(std::string(24, '#'), 1.0).has_value());
  EXPECT_FALSE(format_using(std::string(25, '#'), 1.0).has_value());
  EXPECT_TRUE(format_using("$$####################.#", 1.0).has_value());    // 22 + 1 + 1
  EXPECT_FALSE(format_using("$$####################.##", 1.0).has_value());  // 22 + 1 + 2
}

// --- console-format as a process ---------------------------------------------------------------

struct ToolRun {
  std::string output;
  // Stays -1 for a run that did not exit by itself, so it cannot be taken for a real exit status.
  int status = -1;
};

// Runs the tool through the shell with files as its input and output. Each caller passes its own
// `name`, so that the tests do not overwrite each other's files.
ToolRun run_console_format(const std::string& input, const std::string& name) {
  const std::string dir = ::testing::TempDir();
  const std::string in_path = dir + "console_format_" + name + ".in";
  const std::string out_path = dir + "console_format_" + name + ".out";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool opens it.
  std::ofstream(in_path, std::ios::binary) << input;
  const std::string command =
      std::string("'") + CONSOLE_FORMAT_PATH + "' < '" + in_path + "' > '" + out_path + "'";
  const int raw = std::system(command.c_str());
  ToolRun run;
  // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning only after
  // WIFEXITED has said yes.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ostringstream text;
  text << std::ifstream(out_path, std::ios::binary).rdbuf();
  run.output = text.str();
  return run;
}

TEST(ConsoleFormatTool, PrintsOneBracketedLinePerInputLine) {
  // A line without a tab is a bare number and gets the single-precision text; with a tab, the
  // picture stands before it and the number after it. Text that is no number, such as abc, counts
  // as 0.
  const ToolRun run = run_console_format(
      "12345678\n"
      "0.5\n"
      "abc\n"
      "$$#.##\t5.555\n"
      " ### \t1000\n"
      "$$,###,###,###.##\t123456789\n"
      "Total ##\t7\n",
      "good");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "[ 1.234568E+07]\n"
            "[ .5]\n"
            "[ 0]\n"
            "[ $5.55]\n"
            "[ %1000 ]\n"
            "[  $123,456,792.00]\n"
            "[Total  7]\n");
}

TEST(ConsoleFormatTool, MalformedPictureReportsInPlaceAndFails) {
  // The bad line stands between two good ones: its report must appear between their results on
  // standard output, the last line must still be formatted, and the exit status must remember the
  // failure.
  const ToolRun run = run_console_format("##\t100\nno field\t5\n##\t5\n", "malformed");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "[%100]\n"
            "console-format: error 5 (illegal argument) in print_using\n"
            "[ 5]\n");
}

TEST(ConsoleFormatTool, OutputGoesThroughTheGlyphTable) {
  // An escape byte in a picture is code page 437 code 27 (an arrow), never a control sequence;
  // UTF-8 input of a code page 437 glyph is that glyph.
  const ToolRun run = run_console_format("\x1b[2J##\t12\n£##\t5\n", "glyphs");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "[←[2J12]\n[£ 5]\n");
}

// Input that cannot be read and output that cannot be written are failures, never a silent 0.
TEST(ConsoleFormatTool, ReadAndWriteErrorsFailWithTheReason) {
  const std::string dir = ::testing::TempDir();
  const std::string in_path = dir + "console_format_io.in";
  const std::string err_path = dir + "console_format_io.err";
  std::ofstream in(in_path, std::ios::binary);
  // Each line formats to 13 bytes with its brackets and newline, 260000 in all, far more than a
  // usual stream buffer holds.
  for (int i = 0; i < 20000; ++i) in << "$$#,###.##\t" << i << '\n';
  // Closed here so that the whole file is on disk before the first command reads it.
  in.close();
  struct Case {
    const char* redirections;
    const char* message;
  };
  // A directory opens but cannot be read, `<&-` and `>&-` start the tool with that descriptor
  // closed, and /dev/full refuses every write. The reasons expected are the system's own error
  // texts.
  const Case cases[] = {
      {"< /tmp > /dev/null", "cannot read standard input: Is a directory"},
      {"<&- > /dev/null", "cannot read standard input: Bad file descriptor"},
      {"< 'IN' > /dev/full", "cannot write standard output: No space left on device"},
      {"< 'IN' >&-", "cannot write standard output: Bad file descriptor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirections);
    std::string redirections = c.redirections;
    // IN stands for the path of the input file, put between the quotes already there; rows that do
    // not read the file have nothing to replace.
    if (const auto at = redirections.find("IN"); at != std::string::npos) {
      redirections.replace(at, 2, in_path);
    }
    const std::string command = std::string("'")
                                    .append(CONSOLE_FORMAT_PATH)
                                    .append("' ")
                                    .append(redirections)
                                    .append(" 2> '")
                                    .append(err_path)
                                    .append("'");
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    std::ostringstream text;
    text << std::ifstream(err_path, std::ios::binary).rdbuf();
    EXPECT_EQ(text.str(), std::string("console-format: ") + c.message + "\n");
  }
}

}  // namespace
}  // namespace console
