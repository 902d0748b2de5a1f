// The file list and the directory list of the viewer on names that are any bytes a name may
// hold (invalid UTF-8, control bytes, blanks, wildcards, separators of typed paths), run on the
// headless host in a directory of its own that is the drive root. Each file is picked from the
// list of "*.*" with the arrows and Enter and its view taken; each subdirectory is picked from
// the F5 list, entered, a file in it viewed, and left with "..". Properties: no crash, leak or
// undefined behaviour, no error report, and the program ends by Esc; every cell of every screen
// is a code whose glyph is printable, never a control; each entry takes its 13 cells (12 for
// the name, a blank) and the rest of the list area and its frame stay as they were; the names
// show in code page 437 (a UTF-8 character where the glyph table has it, "?" for each byte that
// is not one), files in lower case and directories in upper case, cut to 12, in ascending order
// (the directories after "..", "[-A-]" and "[-B-]"); and picking each entry opens a different
// file, or enters a different directory, the one whose name the entry shows: the real name is
// what is opened, unchanged.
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

// The 13 cells a list gives a name: files in lower case, directories in upper case.
std::string list_cells(std::string_view name, bool directory) {
  std::string cells;
  while (!name.empty()) {
    std::size_t length = 1;
    const auto b = static_cast<std::uint8_t>(name[0]);
    char32_t value = 0;
    if (b < 0x80) {
      char c = name[0];
      if (!directory && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (directory && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      cells.push_back(c);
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

// A name a file system holds: no "/", no code 0, not "." or "..", and none of the run's yet.
std::optional<std::string> take_name(FuzzedDataProvider& input,
                                     const std::vector<std::string>& taken) {
  std::string name = input.ConsumeRandomLengthString(40);
  std::erase_if(name, [](char c) { return c == '/' || c == '\0'; });
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  if (std::find(taken.begin(), taken.end(), name) != taken.end()) return std::nullopt;
  return name;
}

std::vector<std::string> sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  return texts;
}

// The list area of a screen: `entries` from its first row, then blank rows; the rest of each
// row blank, the frame in place.
void check_list(const console::Screen& list, const std::vector<std::string>& entries) {
  check_glyphs(list);
  const std::string blanks(entry_cells, ' ');
  const std::string rest(69 - entry_cells, ' ');
  for (int row = list_top; row <= list_bottom; ++row) {
    const auto entry = static_cast<std::size_t>(row - list_top);
    check(cells_at(list, row, list_left, entry_cells) ==
              (entry < entries.size() ? entries[entry] : blanks),
          "each name shows in its 13 cells, in code page 437, in ascending order");
    check(cells_at(list, row, list_left + entry_cells, 69 - entry_cells) == rest,
          "the rest of the list area stays blank");
    check(list.at(row, 5).code == vertical_line && list.at(row, 76).code == vertical_line,
          "the list's frame stays");
  }
}

// The number after `marker` on row 2 of a view (row 1 shows the store's entry 0, row 2 the
// file's first line), which names the file of the run it came from.
std::size_t shown_number(const console::Screen& view, std::string_view marker, std::size_t count) {
  check_glyphs(view);
  const std::string line = view.row_utf8(2);
  check(line.starts_with(marker), "picking an entry shows the file it leads to");
  const auto number = static_cast<std::size_t>(std::atoi(line.c_str() + marker.size()));
  check(number < count, "the file shown is one of the run");
  return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int wanted_files = input.ConsumeIntegralInRange(1, 4);
  const int wanted_directories = input.ConsumeIntegralInRange(0, 2);
  std::vector<std::string> taken;
  std::vector<std::string> files;
  std::vector<std::string> directories;
  while (static_cast<int>(files.size()) < wanted_files && input.remaining_bytes() > 0) {
    if (auto name = take_name(input, taken)) {
      taken.push_back(*name);
      files.push_back(*name);
    }
  }
  while (static_cast<int>(directories.size()) < wanted_directories && input.remaining_bytes() > 0) {
    // A directory whose name begins with "." is hidden: not in the list.
    if (auto name = take_name(input, taken); name && (*name)[0] != '.') {
      taken.push_back(*name);
      directories.push_back(*name);
    }
  }
  if (files.empty()) return 0;
  const fs::path directory = make_scratch();
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::ofstream(directory / files[i], std::ios::binary) << "FILE-" << i << "\r\n";
  }
  for (std::size_t i = 0; i < directories.size(); ++i) {
    fs::create_directory(directory / directories[i]);
    std::ofstream(directory / directories[i] / "in.txt", std::ios::binary) << "DIR-" << i << "\n";
  }

  console::HeadlessHost host;
  host.set_idle_limit(std::chrono::seconds(10));
  std::vector<console::Screen> file_lists(files.size());
  std::vector<console::Screen> file_views(files.size());
  for (std::size_t k = 0; k < files.size(); ++k) {
    host.type("\r");  // "*.*", offered at the prompt
    for (std::size_t i = 0; i < k; ++i) host.extended(console::scan::down);
    host.snapshot(file_lists[k]);
    host.type("\r");
    host.snapshot(file_views[k]);
    host.type("\x1b");
  }
  std::vector<console::Screen> directory_lists(directories.size());
  std::vector<console::Screen> directory_views(directories.size());
  for (std::size_t k = 0; k < directories.size(); ++k) {
    host.extended(console::scan::f5);
    for (std::size_t i = 0; i < k + 3; ++i) host.extended(console::scan::down);  // past "..", A, B
    host.snapshot(directory_lists[k]);
    host.type("\ry");
    host.extended(console::scan::ctrl_end).type("in.txt\r");
    host.snapshot(directory_views[k]);
    host.type("\x1b");
    host.extended(console::scan::f5).type("\ry");  // ".." back to the root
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
  for (const std::string& name : files) shown.push_back(list_cells(name, false));
  shown = sorted(shown);
  std::set<std::size_t> opened;
  for (std::size_t k = 0; k < files.size(); ++k) {
    check_list(file_lists[k], shown);
    const std::size_t file = shown_number(file_views[k], "FILE-", files.size());
    check(list_cells(files[file], false) == shown[k],
          "the file opened is the one whose name the entry shows");
    opened.insert(file);
  }
  check(opened.size() == files.size(), "each entry opens a file of its own");

  std::vector<std::string> shown_directories;
  for (const std::string& name : directories) shown_directories.push_back(list_cells(name, true));
  shown_directories = sorted(shown_directories);
  shown_directories.insert(shown_directories.begin(),
                           {"..           ", "[-A-]        ", "[-B-]        "});
  std::set<std::size_t> entered;
  for (std::size_t k = 0; k < directories.size(); ++k) {
    check_list(directory_lists[k], shown_directories);
    const std::size_t entry = shown_number(directory_views[k], "DIR-", directories.size());
    check(list_cells(directories[entry], true) == shown_directories[k + 3],
          "the directory entered is the one whose name the entry shows");
    entered.insert(entry);
  }
  check(entered.size() == directories.size(), "each entry enters a directory of its own");
  return 0;
}
