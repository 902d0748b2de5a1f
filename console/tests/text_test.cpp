// Text operations and the reading of numbers.
#include "console/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "console/internal/failure.h"

namespace console {
namespace {

// Reading stops at the first character that cannot continue the number, and no number at all gives
// 0. D marks an exponent as E does. An exponent without digits is dropped whole, so "1e+" is 1,
// and a blank after the sign ends the reading, so "- 5" is 0.
TEST(TextToNumber, ReadsTheLeadingNumberAndIgnoresTheRest) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"12a", 12},
      {"abc", 0},
      {"", 0},
      {" 7", 7},
      {"05", 5},
      {"1e3", 1000},
      {"-", 0},
      {"\t\n 3.5", 3.5},
      {"-2.5E-2", -0.025},
      {"1D2", 100},
      {"1d+2", 100},
      {"+4", 4},
      {"1.2.3", 1.2},
      {".5", 0.5},
      {"5.", 5},
      {"1e", 1},
      {"1e+", 1},
      {"1ex", 1},
      {"- 5", 0},
      {"1 2", 1},
      {"1,2", 1},
      {"x12", 0},
      {"0.1", 0.1},
      {"-0.25", -0.25},
      {"123456789", 123456789},
      {"1e400", HUGE_VAL},
      {"1e-400", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // The comparison is exact, so "0.1" must give the very double that the compiler makes of 0.1,
    // not a neighbour of it.
    EXPECT_EQ(text_to_number(c.text), c.value);
  }
}

// Beyond the double range the value decides the direction, whatever the written exponent's sign.
TEST(TextToNumber, BeyondTheDoubleRangeTheValueDecidesTheDirection) {
  // A 2 before these zeros is 2e308, just above the largest double of about 1.8e308. E-0 leaves it
  // there and gives infinity, though the exponent is written with a minus; E-1 brings it back to
  // 2e307.
  const std::string zeros_308(308, '0');
  // A point, these zeros and a 1 make 1e-325, which is less than half the smallest double and
  // rounds to 0. With E+5 it becomes 1e-320, which a subnormal double can hold, and with E+330 it
  // is 1e5, so digits and exponent must be combined before the range is judged.
  const std::string zeros_324(324, '0');
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"2" + zeros_308 + "E-0", HUGE_VAL},
      {"-2" + zeros_308 + "e-0", -HUGE_VAL},
      {"2" + zeros_308 + "E-1", 2e307},
      {"." + zeros_324 + "1", 0},
      {"-." + zeros_324 + "1", 0},
      {"." + zeros_324 + "1E+5", 1e-320},
      {"." + zeros_324 + "1E+330", 1e5},
      {".0001E+310", 1e306},
      {".00001E+320", HUGE_VAL},
      {"1000E-330", 0},
      {"1E99999999999999999999999", HUGE_VAL},
      {"1E-99999999999999999999999", 0},
      {"0E99999999999999999999999", 0},
  };
  for (const auto& c : cases) {
    // Some texts have over 300 characters, so the trace shows the first 12 and the length.
    SCOPED_TRACE("\"" + c.text.substr(0, 12) + "...\" of " + std::to_string(c.text.size()));
    EXPECT_EQ(text_to_number(c.text), c.value);
    double value = -99;
    // Line input asks again for a value beyond every double; one too small reads as 0.
    EXPECT_EQ(parse_whole_number(c.text, value), std::isfinite(c.value));
  }
}

// &H starts a hexadecimal number, &O or a bare & an octal one: &HaBc is 10*256 + 11*16 + 12 = 2748
// and &17 is 8 + 7 = 15. A digit outside the base ends the number, so &18 is 1, and a sign after
// the prefix is not taken. &HFFFF stays positive.
TEST(TextToNumber, ReadsHexadecimalAndOctal) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"&H1F", 31}, {"&hff", 255}, {"&HFFFF", 65535}, {"  &HaBc", 2748}, {"&H1G", 1},
      {"&H", 0},    {"&O17", 15},  {"&o777", 511},    {"&17", 15},       {"&18", 1},
      {"&", 0},     {"&O", 0},     {"&O8", 0},        {"&H-1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(text_to_number(c.text), c.value);
  }
}

// Stricter than text_to_number: anything left over after the number makes the line bad, so "12a"
// and "&18" fail here though the other reads 12 and 1. Blanks around the number are allowed, and
// an empty or blank line is a good 0.
TEST(ParseWholeNumber, TheWholeLineMustBeOneNumber) {
  struct Case {
    const char* text;
    bool good;
    double value;
  };
  const Case cases[] = {
      {"", true, 0},       {"   ", true, 0},     {" 12 ", true, 12},  {"-.5", true, -0.5},
      {"1e3", true, 1000}, {"&H10", true, 16},   {"&17 ", true, 15},  {"3.25", true, 3.25},
      {"12a", false, 0},   {"abc", false, 0},    {"1,2", false, 0},   {"1 2", false, 0},
      {"-", false, 0},     {".", false, 0},      {"+", false, 0},     {"1e", false, 0},
      {"&H", false, 0},    {"&18", false, 0},    {"1.2.3", false, 0}, {",", false, 0},
      {"1e400", false, 0}, {"-1e400", false, 0}, {"1e-400", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // No case expects -99, so a call that reports success without storing a value is caught.
    double value = -99;
    EXPECT_EQ(parse_whole_number(c.text, value), c.good);
    // For a bad line only the refusal is checked; the 0 in its table row is a filler.
    if (c.good) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// Positions count from 1, and a count beyond the end gives what there is: mid_text("HELLO", 4, 9)
// is "LO". Codes are unsigned, so "\xDB" gives 219 and not a negative number. Changing case
// touches the letters A to Z alone and leaves codes such as 0x82 as they are.
TEST(TextOperations, Results) {
  struct Case {
    const char* name;
    std::function<std::string()> operation;
    std::string expected;
  };
  // The explicit length is needed because a string built from the bare literal would end at the
  // nul.
  const std::string with_nul("a\0b", 3);
  const Case cases[] = {
      {"repeat_char code", [] { return repeat_char(3, 205); }, "\xCD\xCD\xCD"},
      {"repeat_char zero", [] { return repeat_char(0, 65); }, ""},
      {"repeat_char text", [] { return repeat_char(4, "xyz"); }, "xxxx"},
      {"repeat_char nul", [] { return repeat_char(2, 0); }, std::string(2, '\0')},
      {"repeat_char longest", [] { return std::to_string(repeat_char(32767, 42).size()); },
       "32767"},
      {"blank_text", [] { return blank_text(3); }, "   "},
      {"blank_text zero", [] { return blank_text(0); }, ""},
      {"left_text", [] { return left_text("HELLO", 2); }, "HE"},
      {"left_text beyond", [] { return left_text("HELLO", 9); }, "HELLO"},
      {"left_text zero", [] { return left_text("HELLO", 0); }, ""},
      {"right_text", [] { return right_text("HELLO", 2); }, "LO"},
      {"right_text beyond", [] { return right_text("HELLO", 9); }, "HELLO"},
      {"right_text zero", [] { return right_text("HELLO", 0); }, ""},
      {"right_text of number text", [] { return right_text(number_to_text(7), 1); }, "7"},
      {"mid_text", [] { return mid_text("HELLO", 2, 3); }, "ELL"},
      {"mid_text beyond", [] { return mid_text("HELLO", 4, 9); }, "LO"},
      {"mid_text zero", [] { return mid_text("HELLO", 2, 0); }, ""},
      {"mid_text start past end", [] { return mid_text("HELLO", 6, 2); }, ""},
      {"mid_text keeps nul", [&] { return mid_text(with_nul, 2, 2); }, std::string("\0b", 2)},
      {"char_of_code", [] { return char_of_code(65); }, "A"},
      {"char_of_code 255", [] { return char_of_code(255); }, "\xFF"},
      {"code_of_char", [] { return std::to_string(code_of_char("Abc")); }, "65"},
      {"code_of_char high", [] { return std::to_string(code_of_char("\xDB")); }, "219"},
      {"upper_text", [] { return upper_text("abc XYZ 1z{\x82"); }, "ABC XYZ 1Z{\x82"},
      {"lower_text", [] { return lower_text("ABC xyz 1Z@\x90"); }, "abc xyz 1z@\x90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The operation runs here and not while the table is built, so a failure in it falls under its
    // own trace.
    EXPECT_EQ(c.operation(), c.expected);
  }
}

// The result counts from the start of the text, not from the start position: searching "HELLO" for
// "L" from 4 gives 4. 0 means not found. An empty pattern is found at the start position itself,
// but only if a character stands there, so 6 in "HELLO" and 1 in "" give 0.
TEST(TextOperations, FindText) {
  struct Case {
    int start;
    const char* text;
    const char* pattern;
    int position;
  };
  const Case cases[] = {
      {1, "HELLO", "L", 3}, {4, "HELLO", "L", 4},      {5, "HELLO", "L", 0}, {1, "HELLO", "LO", 4},
      {1, "HELLO", "x", 0}, {1, "HELLO", "HELLO!", 0}, {9, "HELLO", "L", 0}, {1, "", "A", 0},
      {2, "HELLO", "", 2},  {6, "HELLO", "", 0},       {1, "", "", 0},       {1, "aaa", "aa", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " \"" + c.text + "\" \"" + c.pattern + "\"");
    EXPECT_EQ(find_text(c.start, c.text, c.pattern), c.position);
  }
}

// These checks use std::string alone, whose order compares characters as unsigned even where plain
// char is signed; otherwise "\x80" would sort before "A".
TEST(TextOperations, ComparisonIsByUnsignedCodeShorterPrefixFirst) {
  EXPECT_LT(std::string("A"), std::string("\x80"));
  EXPECT_LT(std::string("AB"), std::string("ABC"));
  EXPECT_LT(std::string(""), std::string("\x01"));
  EXPECT_LT(std::string("Z"), std::string("a"));
  EXPECT_EQ(std::string("ab"), std::string("ab"));
}

// The cases sit just outside the limits: lengths run from 0 to 32767, codes from 0 to 255, and
// start positions begin at 1. A text argument that must supply a character may not be empty.
TEST(TextOperations, IllegalArgumentsEndWithTheErrorReport) {
  struct Case {
    const char* operation;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"repeat_char", [] { (void)repeat_char(-1, 65); }},
      {"repeat_char", [] { (void)repeat_char(32768, 65); }},
      {"repeat_char", [] { (void)repeat_char(3, 256); }},
      {"repeat_char", [] { (void)repeat_char(3, -1); }},
      {"repeat_char", [] { (void)repeat_char(3, ""); }},
      {"blank_text", [] { (void)blank_text(-1); }},
      {"blank_text", [] { (void)blank_text(32768); }},
      {"left_text", [] { (void)left_text("abc", -1); }},
      {"right_text", [] { (void)right_text("abc", -1); }},
      {"mid_text", [] { (void)mid_text("abc", 0, 1); }},
      {"mid_text", [] { (void)mid_text("abc", 1, -1); }},
      {"char_of_code", [] { (void)char_of_code(-1); }},
      {"char_of_code", [] { (void)char_of_code(256); }},
      {"code_of_char", [] { (void)code_of_char(""); }},
      {"find_text", [] { (void)find_text(0, "abc", "a"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    try {
      c.call();
      // Reached only when the call returns normally, so a missing report counts as a failure.
      ADD_FAILURE() << "no error report";
    } catch (const ConsoleError& error) {
      // The report must name the operation that was called, not a helper that it uses.
      EXPECT_EQ(error.operation, c.operation);
      EXPECT_EQ(error.error_number, illegal_argument);
    }
  }
  EXPECT_THROW((void)code_of_char(""), ConsoleError);
}

}  // namespace
}  // namespace console
