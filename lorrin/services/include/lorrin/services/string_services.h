// The viewer's string services: sorting a run of strings, case conversion, squeezing blanks and
// counting a pattern. Pure: no system calls, no console.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "lorrin/services/string_list.h"

namespace lorrin {

// Sorts `count` entries from list[first] in place by their text (real names go along):
// character by character by unsigned code, a shorter string before a longer one with the same
// start; ascending when `descending` is 0. Ranges beyond the list are cut to it.
void sort_strings(StringList& list, int first, int count, int descending);
void sort_strings(std::span<std::string> list, int first, int count, int descending);

// a-z to A-Z (or A-Z to a-z); other characters stay.
void upper_case_in_place(std::string& s);
void lower_case_in_place(std::string& s);
// s without the blanks that stand outside double quotes; the quotes themselves are kept.
[[nodiscard]] std::string squeeze_blanks(std::string_view s);
// Non-overlapping occurrences of `pattern` in `text` from the left; "?" in the pattern matches
// any character; 0 when either is empty.
[[nodiscard]] int count_occurrences(std::string_view text, std::string_view pattern);

}  // namespace lorrin
