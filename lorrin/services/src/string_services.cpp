/*
 * Sorts parts of string lists and does small byte-wise text work: ASCII case changes, removing
 * blanks and counting matches. Both sort_strings forms go through sort_range and differ only in
 * how they reach an entry's text. Nothing is kept between calls.
 */
#include "lorrin/services/string_services.h"

#include <algorithm>
#include <cstddef>

namespace lorrin {

namespace {

// Sorts `count` entries from index `first`, cut at the list's end: first 2 and count 10 in a list
// of 5 sort entries 2 to 4. Entries with equal text may change places.
template <typename Entry, typename Text>
void sort_range(std::span<Entry> list, int first, int count, int descending, Text text) {
  if (first < 0 || count <= 0 || static_cast<std::size_t>(first) >= list.size()) return;
  const std::size_t end =
      std::min(list.size(), static_cast<std::size_t>(first) + static_cast<std::size_t>(count));
  const auto begin = list.begin() + first;
  const auto stop = list.begin() + static_cast<std::ptrdiff_t>(end);
  // std::string compares as unsigned characters, a shorter string first on an equal start.
  if (descending == 0) {
    std::sort(begin, stop, [&](const Entry& a, const Entry& b) { return text(a) < text(b); });
  } else {
    std::sort(begin, stop, [&](const Entry& a, const Entry& b) { return text(b) < text(a); });
  }
}

}  // namespace

void sort_strings(StringList& list, int first, int count, int descending) {
  sort_range(std::span<ListEntry>(list), first, count, descending,
             [](const ListEntry& e) -> const std::string& { return e.text; });
}

void sort_strings(std::span<std::string> list, int first, int count, int descending) {
  sort_range(list, first, count, descending,
             [](const std::string& s) -> const std::string& { return s; });
}

void upper_case_in_place(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

void lower_case_in_place(std::string& s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

// Blanks between double quotes stay, as do the quotes: a "b c" d becomes a"b c"d. An unclosed
// quote keeps all blanks after it.
std::string squeeze_blanks(std::string_view s) {
  std::string out;
  bool quoted = false;
  for (const char c : s) {
    if (c == '"') quoted = !quoted;
    if (c != ' ' || quoted) out.push_back(c);
  }
  return out;
}

// Matches do not overlap: "aa" occurs twice in "aaaa". A "?" in the pattern matches any one
// character.
int count_occurrences(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return 0;
  int count = 0;
  std::size_t at = 0;
  while (at + pattern.size() <= text.size()) {
    bool match = true;
    for (std::size_t i = 0; i < pattern.size() && match; ++i) {
      match = pattern[i] == '?' || pattern[i] == text[at + i];
    }
    if (match) {
      ++count;
      at += pattern.size();
    } else {
      ++at;
    }
  }
  return count;
}

}  // namespace lorrin
