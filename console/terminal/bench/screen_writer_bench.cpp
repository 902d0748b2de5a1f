// The screen writer's time for the updates the viewer asks for most (the terminal's strings
// typed in as xterm-256color gives them): a line down on a page of short lines, a page down, a
// step sideways, and a full page of long lines.
#include <benchmark/benchmark.h>

#include <string>

#include "screen_writer.h"

namespace {

using console::TermCell;
using console::TermGrid;
using console::TerminalControls;

std::string csi(int n, char final_byte) {
  return "\x1b[" + std::to_string(n) + final_byte;
}

TerminalControls xterm_controls() {
  TerminalControls c;
  // Rows and columns count from 0 here but from 1 in the sequences, so move(0, 0) gives ESC [1;1H;
  // to_column and to_row add 1 for the same reason.
  c.move = [](int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  };
  c.clear = "\x1b[H\x1b[2J";
  c.erase_to_end_of_line = "\x1b[K";
  c.line_feed = "\n";
  c.cursor_left = "\b";
  c.right = [](int n) { return csi(n, 'C'); };
  c.left = [](int n) { return csi(n, 'D'); };
  c.up = [](int n) { return csi(n, 'A'); };
  c.down = [](int n) { return csi(n, 'B'); };
  c.to_column = [](int column) { return csi(column + 1, 'G'); };
  c.to_row = [](int row) { return csi(row + 1, 'd'); };
  // A missing count means 1 to the terminal, so a single line is sent one byte shorter.
  c.delete_lines = [](int n) { return n == 1 ? std::string("\x1b[M") : csi(n, 'M'); };
  c.insert_lines = [](int n) { return n == 1 ? std::string("\x1b[L") : csi(n, 'L'); };
  c.hide_cursor = "\x1b[?25l";
  c.show_cursor = "\x1b[?12l\x1b[?25h";
  c.erase_keeps_background = true;
  c.colour_parameters = [](int colour, bool background) {
    // A negative colour selects the terminal's default. The result is bare parameters, such as
    // 38;5;248, without the escape prefix or the closing m.
    if (colour < 0) return std::string(background ? "49" : "39");
    return std::string(background ? "48;5;" : "38;5;") + std::to_string(colour);
  };
  return c;
}

// Rows 2-24 hold lines `first`, `first` + 1, ... of a file, from column `shift` on.
TermGrid page(int first, int shift, int line_length) {
  TermGrid grid(25, 80);
  TermCell cell;
  cell.style.foreground = 248;
  cell.style.background = 16;
  for (int row = 1; row < 24; ++row) {
    std::string line = "line " + std::to_string(first + row - 1);
    while (static_cast<int>(line.size()) < line_length) {
      // The letter depends on the file's line number (first + row - 1) and the position alone, so
      // a line has the same text on whichever page and row it appears.
      line +=
          static_cast<char>('a' + (line.size() * 7 + static_cast<std::size_t>(first + row)) % 26);
    }
    for (int column = 0; column < 80; ++column) {
      const auto at = static_cast<std::size_t>(column + shift);
      cell.glyph = at < line.size() ? static_cast<char32_t>(line[at]) : U' ';
      grid.set(row, column, cell);
    }
  }
  return grid;
}

// The first update draws `a` outside the timing; the loop then goes to `b`, back to `a` and so on.
// Each figure therefore averages both directions, such as line down and line up.
void alternate(benchmark::State& state, const TermGrid& a, const TermGrid& b) {
  console::ScreenWriter writer(xterm_controls(), 25, 80);
  (void)writer.update(a, std::nullopt);
  bool flip = false;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = writer.update(flip ? a : b, std::nullopt);
    bytes += out.size();
    flip = !flip;
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void line_down(benchmark::State& state) {
  alternate(state, page(1, 0, 6), page(2, 0, 6));
}
void page_down(benchmark::State& state) {
  alternate(state, page(1, 0, 6), page(24, 0, 6));
}
void sideways(benchmark::State& state) {
  alternate(state, page(1, 0, 6), page(1, 6, 6));
}
void long_lines_down(benchmark::State& state) {
  // At 160 characters each line fills all 80 columns, leaving no blank tail.
  alternate(state, page(1, 0, 160), page(2, 0, 160));
}
void long_lines_page_down(benchmark::State& state) {
  alternate(state, page(1, 0, 160), page(24, 0, 160));
}

BENCHMARK(line_down);
BENCHMARK(page_down);
BENCHMARK(sideways);
BENCHMARK(long_lines_down);
BENCHMARK(long_lines_page_down);

}  // namespace

BENCHMARK_MAIN();
