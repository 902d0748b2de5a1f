// The string services: sorting a run of strings, case, squeezing blanks, counting a pattern.
#include "lorrin/services/string_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorrin {
namespace {

TEST(StringServices, SortByUnsignedCodesShorterFirst) {
  // The second strings are tags that show the resulting order. Entry 0 lies outside the sorted run
  // and its empty tag adds nothing.
  StringList list{{"pattern", ""}, {"b", "1"}, {"a ", "2"}, {"\x82", "3"},
                  {"A", "4"},      {"a", "5"}, {"1", "6"},  {"ab", "7"}};
  sort_strings(list, 1, 7, 0);
  std::string order;
  for (const ListEntry& e : list) order += e.real_name;
  // The codes rise from "1" (49) through "A" (65) and "a" (97) to 0x82, which would come first if
  // characters were compared as signed. "a" precedes "a " because it is shorter.
  EXPECT_EQ(order, "6452713");
  sort_strings(list, 1, 7, -1);
  order.clear();
  for (const ListEntry& e : list) order += e.real_name;
  EXPECT_EQ(order, "3172546");
  EXPECT_EQ(list[0].text, "pattern");
}

TEST(StringServices, SortOfPlainStringsAndRangesCutToTheList) {
  std::vector<std::string> list{"z", "noext.txt    ", "noext        ", "1", "A"};
  // The end, 10, is cut to the last index, 4. "noext" padded with blanks sorts before "noext.txt"
  // because a blank (32) is below a dot (46).
  sort_strings(list, 1, 10, 0);
  EXPECT_EQ(list, (std::vector<std::string>{"z", "1", "A", "noext        ", "noext.txt    "}));
  sort_strings(list, 5, 3, 0);
  // A start of -1 must not draw entry 0 into the sort, which would put "1" in front of "z".
  sort_strings(list, -1, 3, 0);
  EXPECT_EQ(list[0], "z");
}

TEST(StringServices, CaseConversions) {
  // 0x82 and 0x90 are é and É in code page 437; neither conversion touches them, as only the
  // letters A to Z have a case here.
  std::string s = "Mixed Case 123 \x82\x90";
  upper_case_in_place(s);
  EXPECT_EQ(s, "MIXED CASE 123 \x82\x90");
  lower_case_in_place(s);
  EXPECT_EQ(s, "mixed case 123 \x82\x90");
}

TEST(StringServices, SqueezeBlanks) {
  EXPECT_EQ(squeeze_blanks(" 12"), "12");
  EXPECT_EQ(squeeze_blanks("readme.txt   "), "readme.txt");
  EXPECT_EQ(squeeze_blanks("[-A-]            "), "[-A-]");
  // Blanks between quotation marks stay, and so do the marks.
  EXPECT_EQ(squeeze_blanks("a \"b c\" d"), "a\"b c\"d");
  EXPECT_EQ(squeeze_blanks(""), "");
}

TEST(StringServices, CountOccurrences) {
  EXPECT_EQ(count_occurrences("a\tb\tc\t", "\t"), 3);
  // Matches do not overlap: counting goes on after the one found, otherwise "aaaa" would give 3.
  EXPECT_EQ(count_occurrences("aaaa", "aa"), 2);
  EXPECT_EQ(count_occurrences("aaa", "aa"), 1);
  // "?" stands for one character: "abc" and "axc" match, and the final "ab" is too short.
  EXPECT_EQ(count_occurrences("abcaxcab", "a?c"), 2);
  EXPECT_EQ(count_occurrences("", "a"), 0);
  EXPECT_EQ(count_occurrences("abc", ""), 0);
  EXPECT_EQ(count_occurrences("ab", "abc"), 0);
}

}  // namespace
}  // namespace lorrin
