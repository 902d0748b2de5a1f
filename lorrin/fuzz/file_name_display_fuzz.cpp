// The file list of the viewer on files whose names are any bytes a name may hold (invalid
// UTF-8, control bytes, blanks, wildcards, separators of typed paths), run on the headless host
// in a directory of its own that is the drive root: for each file the list of "*.*" is shown,
// the file picked with the arrows and Enter, its view taken, and the view left with Esc.
// Properties: no crash, leak or undefined behaviour, no error report, and the program ends by
// Esc; every cell of every screen is a code whose glyph is printable, never a control; each
// name takes its 13 cells of the list (12 for the name, a blank) and the rest of the list area
// and its frame stay as they were; the names show in code page 437 (a UTF-8 character where the
// glyph table has it, "?" for each byte that is not one, a-z for A-Z), cut to 12, in ascending
// order; and picking each entry opens a different file, the one whose name the entry shows: the
// real name is what is opened, unchanged.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/headless.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "lorrin/lorrin.h"
#include "lorrin/services/system_services.h"

namespace {

namespace fs = std::filesystem;

// A property that does not hold ends the run as a crash, naming the property.
void check(bool condition, const char* property) {
  if (condition) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

constexpr int list_top = 9;
constexpr int list_bottom = 20;
constexpr int list_left = 7;
constexpr int entry_cells = 13;
constexpr int name_cells = 12;
constexpr std::uint8_t vertical_line = 179;

// A fresh directory for one input, the drive root while the viewer runs; removed afterwards
// (libFuzzer may end without running exit handlers).
fs::path make_scratch() {
  std::string pattern = (fs::temp_directory_path() / "lorrin-names-fuzz-XXXXXX").string();
  check(mkdtemp(pattern.data()) != nullptr, "a scratch directory can be made");
  check(lorrin::set_drive_root(pattern), "the scratch directory becomes the drive root");
  return pattern;
}

// The length of the whole, shortest-form UTF-8 character at the start of `s` and its value; a
// length of 0 when none starts there.
std::size_t utf8_character(std::string_view s, char32_t& value) {
  const auto lead = static_cast<std::uint8_t>(s[0]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4 || s.size() < length) return 0;
  value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    value = value << 6 | (b & 0x3F);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    return 0;
  }
  return length;
}

// The 13 cells the list gives a name.
std::string list_cells(std::string_view name) {
  std::string cells;
  while (!name.empty()) {
    std::size_t length = 1;
    const auto b = static_cast<std::uint8_t>(name[0]);
    char32_t value = 0;
    if (b < 0x80) {
      cells.push_back(b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : name[0]);
    } else if (const std::size_t whole = utf8_character(name, value); whole > 0) {
      // A character outside the glyph table, or one that would pass for plain ASCII, is one "?".
      const auto code = console::unicode_to_cp437(value);
      const bool shown = code && *code != 0 && (*code < 32 || *code > 126);
      cells.push_back(shown ? static_cast<char>(*code) : '?');
      length = whole;
    } else {
      cells.push_back('?');
    }
    name.remove_prefix(length);
  }
  cells.resize(name_cells, ' ');
  return cells + " ";
}

std::string cells_at(const console::Screen& screen, int row, int column, int count) {
  std::string cells;
  for (int c = column; c < column + count; ++c) {
    cells.push_back(static_cast<char>(screen.at(row, c).code));
  }
  return cells;
}

void check_glyphs(const console::Screen& screen) {
  for (int row = 1; row <= console::screen_rows; ++row) {
    for (int column = 1; column <= screen.width(); ++column) {
      const char32_t c = console::cp437_to_unicode(screen.at(row, column).code);
      check(c >= 0x20 && !(c >= 0x7F && c <= 0x9F), "every cell shows a printable glyph");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);

  // Up to four files; a name holds no "/" and no code 0, is no longer than the system allows,
  // and is not "." or "..".
  const int wanted = input.ConsumeIntegralInRange(1, 4);
  std::vector<std::string> names;
  while (static_cast<int>(names.size()) < wanted && input.remaining_bytes() > 0) {
    std::string name = input.ConsumeRandomLengthString(40);
    std::erase_if(name, [](char c) { return c == '/' || c == '\0'; });
    if (name.empty() || name == "." || name == "..") continue;
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    names.push_back(name);
  }
  if (names.empty()) return 0;
  const fs::path directory = make_scratch();
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::ofstream(directory / names[i], std::ios::binary) << "FILE-" << i << "\r\n";
  }
  const auto n = static_cast<int>(names.size());

  console::HeadlessHost host;
  host.set_idle_limit(std::chrono::seconds(10));
  std::vector<console::Screen> lists(names.size());
  std::vector<console::Screen> views(names.size());
  for (int k = 0; k < n; ++k) {
    host.type("\r");  // "*.*", offered at the prompt
    for (int i = 0; i < k; ++i) host.extended(console::scan::down);
    host.snapshot(lists[static_cast<std::size_t>(k)]);
    host.type("\r");
    host.snapshot(views[static_cast<std::size_t>(k)]);
    host.type("\x1b");
  }
  host.type("\x1b");
  // The viewer works in the current directory; libFuzzer's own paths are relative to the first.
  const int first_directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  check(first_directory >= 0 && chdir(directory.c_str()) == 0,
        "the scratch directory can be entered");
  const console::RunResult result = console::run_headless(
      host, [] { lorrin::run(""); }, "lorrin");
  check(fchdir(first_directory) == 0, "the first directory is current again");
  close(first_directory);
  fs::remove_all(directory);
  check(result.outcome == console::RunOutcome::ended, "the viewer ends by Esc, without a report");

  std::vector<std::string> shown;
  for (const std::string& name : names) shown.push_back(list_cells(name));
  std::sort(shown.begin(), shown.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });

  std::set<std::string> opened;
  for (int k = 0; k < n; ++k) {
    const console::Screen& list = lists[static_cast<std::size_t>(k)];
    const console::Screen& view = views[static_cast<std::size_t>(k)];
    check_glyphs(list);
    check_glyphs(view);
    for (int row = list_top; row <= list_bottom; ++row) {
      const int entry = row - list_top;
      const std::string blanks(entry_cells, ' ');
      check(cells_at(list, row, list_left, entry_cells) ==
                (entry < n ? shown[static_cast<std::size_t>(entry)] : blanks),
            "each name shows in its 13 cells, in code page 437, in ascending order");
      check(cells_at(list, row, list_left + entry_cells, 69 - entry_cells) ==
                std::string(static_cast<std::size_t>(69 - entry_cells), ' '),
            "the rest of the list area stays blank");
      check(list.at(row, 5).code == vertical_line && list.at(row, 76).code == vertical_line,
            "the list's frame stays");
    }
    // Row 1 shows the store's entry 0, row 2 the file's first (and only) line.
    const std::string line = view.row_utf8(2);
    check(line.starts_with("FILE-"), "picking an entry shows a file");
    const auto file = static_cast<std::size_t>(std::atoi(line.c_str() + 5));
    check(file < names.size(), "the file shown is one of the run");
    check(list_cells(names[file]) == shown[static_cast<std::size_t>(k)],
          "the file opened is the one whose name the entry shows");
    opened.insert(names[file]);
  }
  check(static_cast<int>(opened.size()) == n, "each entry opens a file of its own");
  return 0;
}
