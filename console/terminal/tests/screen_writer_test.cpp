// The screen writer's bytes fed to the test terminal: whatever the change, the terminal ends up
// showing the next screen, understands every byte, and costs no more than a count by hand.
#include "screen_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal_output.h"
#include "console/tmux_session.h"
#include "console/vt_model.h"

namespace console {
namespace {

using testing::escaped;
using testing::VtModel;
using testing::VtOptions;

std::function<std::string(int)> csi_count(char final_byte) {
  return [final_byte](int n) { return "\x1b[" + std::to_string(n) + final_byte; };
}

// The 16 colours in their short forms, the palette's others as 38;5, the rest as red, green and
// blue. Direct colours are drawn from 0x000100 up, so no number means two things.
std::string colour_parameters(int colour, bool background) {
  if (colour < 0) return background ? "49" : "39";
  if (colour < 8) return (background ? "4" : "3") + std::to_string(colour);
  if (colour < 16) return (background ? "10" : "9") + std::to_string(colour - 8);
  if (colour < 256) return (background ? "48;5;" : "38;5;") + std::to_string(colour);
  return (background ? "48;2;" : "38;2;") + std::to_string(colour >> 16) + ';' +
         std::to_string((colour >> 8) & 255) + ';' + std::to_string(colour & 255);
}

// What terminfo gives for setaf and setab on a 16-colour terminal; it has no default colour.
std::string colour_sequence(int colour, bool background) {
  if (colour < 0 || colour > 15) {
    ADD_FAILURE() << "setaf/setab asked for colour " << colour;
    return "";
  }
  return "\x1b[" + colour_parameters(colour, background) + "m";
}

// xterm-256color with direct colour, as terminfo spells it.
TerminalControls xterm_like() {
  TerminalControls c;
  c.move = [](int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
  };
  c.clear = "\x1b[H\x1b[2J";
  c.erase_to_end_of_line = "\x1b[K";
  c.carriage_return = "\r";
  c.line_feed = "\n";
  c.cursor_left = "\b";
  c.right = csi_count('C');
  c.left = csi_count('D');
  c.up = csi_count('A');
  c.down = csi_count('B');
  c.to_column = [](int column) { return "\x1b[" + std::to_string(column + 1) + 'G'; };
  c.to_row = [](int row) { return "\x1b[" + std::to_string(row + 1) + 'd'; };
  c.delete_lines = csi_count('M');
  c.insert_lines = csi_count('L');
  c.hide_cursor = "\x1b[?25l";
  c.show_cursor = "\x1b[?12l\x1b[?25h";
  c.line_drawing_on = "\x1b(0";
  c.line_drawing_off = "\x1b(B";
  c.erase_keeps_background = true;
  c.ecma_sgr = true;
  c.colour_parameters = colour_parameters;
  // xterm's sgr0 also leaves the line-drawing set.
  c.reset_style = "\x1b(B\x1b[m";
  c.bold = "\x1b[1m";
  c.blink = "\x1b[5m";
  c.reverse = "\x1b[7m";
  c.underline = "\x1b[4m";
  c.colour_sequence = colour_sequence;
  return c;
}

// A poorer terminal: no column or row address, no cursor right, no line insert or delete, no
// bce, and styles only one string at a time.
TerminalControls poor_terminal() {
  TerminalControls c = xterm_like();
  c.right = {};
  c.to_column = {};
  c.to_row = {};
  c.delete_lines = {};
  c.insert_lines = {};
  c.erase_keeps_background = false;
  c.ecma_sgr = false;
  c.colour_parameters = {};
  c.reset_style = "\x1b[0m";
  return c;
}

// Only addressing, clearing and CR; writing the last column wraps at once, so the bottom right
// cell scrolls.
TerminalControls bare_terminal() {
  TerminalControls c = poor_terminal();
  c.erase_to_end_of_line.clear();
  c.line_feed.clear();
  c.cursor_left.clear();
  c.left = {};
  c.up = {};
  c.down = {};
  c.last_cell_scrolls = true;
  return c;
}

TerminalControls double_width_terminal() {
  TerminalControls c = xterm_like();
  c.double_width_line = "\x1b#6";
  return c;
}

// A portable generator: the same draws on every standard library.
class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
  bool chance(int percent) { return below(100) < percent; }
  int between(int low, int high) { return low + below(high - low + 1); }

 private:
  std::mt19937 engine_;
};

struct Kind {
  const char* name;
  TerminalControls controls;
  VtOptions options;
  bool rich_colours = true;  // the palette and direct colours; else the 16 only
  bool ascii = false;        // ASCII glyphs and the line-drawing set; else UTF-8 glyphs
  bool doubled = false;      // every row at double width: the terminal has twice the columns
};

int random_colour(Random& random, bool rich) {
  switch (random.below(rich ? 5 : 3)) {
    case 0:
      return -1;
    case 1:
      return random.below(8);
    case 2:
      return random.between(8, 15);
    case 3:
      return random.between(16, 255);
    default:
      return random.between(0x000100, 0xFFFFFF);
  }
}

CellStyle random_style(Random& random, bool rich) {
  CellStyle style;
  if (random.chance(50)) return style;
  style.foreground = random_colour(random, rich);
  style.background = random_colour(random, rich);
  style.bold = random.chance(20);
  style.blink = random.chance(15);
  style.reverse = random.chance(15);
  style.underline = random.chance(15);
  style.hidden = random.chance(5);  // monochrome's black on black
  return style;
}

TermCell random_cell(Random& random, const Kind& kind) {
  static constexpr std::u32string_view utf8_glyphs =
      U"ab.Z9\u2500\u2502\u250C\u2550\u2591\u2588\u00E9\u263A\u2580\u00A0";
  static constexpr std::string_view ascii_glyphs = "ab.Z9#:_?~";
  static constexpr std::string_view line_letters = "qxlkmjtuvwn";
  TermCell cell;
  cell.style = random_style(random, kind.rich_colours);
  if (random.chance(35)) return cell;  // a blank
  if (!kind.ascii) {
    cell.glyph =
        utf8_glyphs[static_cast<std::size_t>(random.below(static_cast<int>(utf8_glyphs.size())))];
  } else if (random.chance(40)) {
    cell.glyph = static_cast<char32_t>(line_letters[static_cast<std::size_t>(
        random.below(static_cast<int>(line_letters.size())))]);
    cell.line_drawing = true;
  } else {
    cell.glyph = static_cast<char32_t>(ascii_glyphs[static_cast<std::size_t>(
        random.below(static_cast<int>(ascii_glyphs.size())))]);
  }
  return cell;
}

void put_text(TermGrid& grid, int row, int column, std::string_view text, CellStyle style = {}) {
  for (const char c : text) {
    if (column >= grid.columns()) return;
    grid.set(row, column++, TermCell{.glyph = static_cast<char32_t>(c), .style = style});
  }
}

// The viewer's lines: short and long ones mixed.
std::string line_text(int number) {
  static constexpr std::array<std::string_view, 4> tails{
      "", " short", " and then a little more text",
      " which runs on well past the right edge of any screen there is, and on, and on"};
  return "line " + std::to_string(number) +
         std::string(tails[static_cast<std::size_t>(number % 4)]);
}

// The viewer's screen: lines from `first` shifted left by `offset` columns, and a status row.
TermGrid viewer_screen(int rows, int columns, int first, int offset) {
  TermGrid grid(rows, columns);
  for (int row = 0; row + 1 < rows; ++row) {
    const std::string text = line_text(first + row);
    if (offset < static_cast<int>(text.size()))
      put_text(grid, row, 0, std::string_view(text).substr(static_cast<std::size_t>(offset)));
  }
  put_text(grid, rows - 1, 0, "notes.txt line " + std::to_string(first),
           CellStyle{.reverse = true});
  return grid;
}

TermGrid random_grid(Random& random, const Kind& kind, int rows, int columns) {
  TermGrid grid(rows, columns);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column)
      grid.set(row, column, random_cell(random, kind));
  }
  return grid;
}

void copy_row(TermGrid& to, int to_row, const TermGrid& from, int from_row) {
  for (int column = 0; column < to.columns(); ++column)
    to.set(to_row, column, from.at(from_row, column));
}

std::string describe(const TermCell& cell) {
  static constexpr std::string_view hex = "0123456789ABCDEF";
  std::string out = "U+";
  for (int shift = 16; shift >= 0; shift -= 4) {
    if (shift < 16 || cell.glyph >= 0x10000) out += hex[(cell.glyph >> shift) & 15];
  }
  if (cell.glyph >= 0x20 && cell.glyph < 0x7F)
    out += " '" + std::string(1, static_cast<char>(cell.glyph)) + "'";
  if (cell.line_drawing) out += " line-drawing";
  const auto colour = [](int value) {
    if (value < 256) return std::to_string(value);
    std::string rgb = "#";
    for (int shift = 20; shift >= 0; shift -= 4) rgb += hex[(value >> shift) & 15];
    return rgb;
  };
  out += " fg " + colour(cell.style.foreground) + " bg " + colour(cell.style.background);
  if (cell.style.bold) out += " bold";
  if (cell.style.blink) out += " blink";
  if (cell.style.reverse) out += " reverse";
  if (cell.style.underline) out += " underline";
  return out;
}

// A cell of the terminal as the writer's cells compare.
TermCell seen(const VtModel& vt, int row, int column) {
  const testing::VtCell& cell = vt.at(row, column);
  return normalised(
      TermCell{.glyph = cell.glyph, .line_drawing = cell.line_drawing, .style = cell.style});
}

std::string place(int row, int column) {
  return std::to_string(row) + "," + std::to_string(column);
}

// What the terminal shows that `next` does not: the first difference, or nothing. At double
// width a row left single shows all the terminal's columns, so only blanks may be there.
std::optional<std::string> difference(const VtModel& vt, const TermGrid& next,
                                      const std::optional<TermPosition>& cursor, bool doubled) {
  const TermCell blank = normalised(TermCell{});
  for (int row = 0; row < next.rows(); ++row) {
    if (doubled != vt.double_width(row)) {
      if (!doubled) return "row " + std::to_string(row) + " is at double width";
      for (int column = 0; column < next.columns(); ++column) {
        if (!(next.at(row, column) == blank)) {
          return "row " + std::to_string(row) + " is drawn but not at double width";
        }
      }
      for (int column = 0; column < vt.width(row); ++column) {
        if (!(seen(vt, row, column) == blank)) {
          return "cell " + place(row, column) + " of a single-width row shows " +
                 describe(seen(vt, row, column));
        }
      }
      continue;
    }
    for (int column = 0; column < next.columns(); ++column) {
      if (!(seen(vt, row, column) == next.at(row, column))) {
        return "cell " + place(row, column) + " shows " + describe(seen(vt, row, column)) +
               " for " + describe(next.at(row, column));
      }
    }
  }
  if (cursor.has_value() != vt.cursor_visible()) {
    return std::string(vt.cursor_visible() ? "the cursor is shown" : "the cursor is hidden");
  }
  if (cursor && (cursor->row != vt.cursor_row() || cursor->column != vt.cursor_column())) {
    return "the cursor is at " + place(vt.cursor_row(), vt.cursor_column()) + " for " +
           place(cursor->row, cursor->column);
  }
  return std::nullopt;
}

// What a terminal may hold when the writer is told to start again: text, a style, the
// line-drawing set, the cursor anywhere.
constexpr std::array<std::string_view, 3> leftovers{
    "",
    "$ ls\r\nnotes.txt\x1b[1;5;7;33;44m\x1b(0qqq\x1b[?25l",
    "\x1b[?25h\x1b[12;30H\x1b[38;5;100;48;2;10;20;30m\x1b[4mprompt> ",
};

// One terminal and the writer on it, fed screen after screen.
class Session {
 public:
  Session(const Kind& kind, int rows, int columns, VtOptions options)
      : kind_(kind),
        writer_(kind.controls, rows, columns),
        vt_(rows, kind.doubled ? 2 * columns : columns, options),
        rows_(rows),
        columns_(columns) {}

  void leave(std::string_view bytes) {
    vt_.feed(bytes);
    sent_ += bytes;
  }
  void invalidate() { writer_.invalidate(rows_, columns_); }
  void forget() { writer_.forget_cursor_and_style(); }

  // Updates to `next` and checks what the terminal then shows; the failure's description, or
  // nothing.
  std::optional<std::string> show(const TermGrid& next, std::optional<TermPosition> cursor) {
    TermGrid expected = next;
    if (kind_.controls.last_cell_scrolls) {
      // Writing it would scroll the screen: the bottom right cell stays as it was.
      expected.set(rows_ - 1, columns_ - 1, seen(vt_, rows_ - 1, columns_ - 1));
    }
    last_bytes_ = writer_.update(next, cursor);
    vt_.feed(last_bytes_);
    sent_ += last_bytes_;
    if (!vt_.unknown().empty()) return "the terminal did not understand " + vt_.unknown().front();
    if (auto wrong = difference(vt_, expected, cursor, kind_.doubled)) return wrong;
    if (!(writer_.shown() == expected))
      return std::string("the writer's shown screen is not the terminal's");
    const std::string again = writer_.update(next, cursor);
    if (!again.empty()) return "the same screen again wrote " + escaped(again);
    return std::nullopt;
  }

  [[nodiscard]] const std::string& last_bytes() const { return last_bytes_; }
  // Every byte the terminal was given.
  [[nodiscard]] const std::string& sent() const { return sent_; }
  VtModel& terminal() { return vt_; }

 private:
  const Kind& kind_;
  ScreenWriter writer_;
  VtModel vt_;
  int rows_;
  int columns_;
  std::string last_bytes_;
  std::string sent_;
};

// The changes of one step of a random walk.
struct Walk {
  Random random;
  const Kind& kind;
  int rows;
  int columns;
  TermGrid grid;
  std::optional<TermPosition> cursor;
  int first = 1;  // the viewer's first line and left offset
  int offset = 0;

  TermPosition any_position() { return {random.below(rows), random.below(columns)}; }

  // Changes the grid and maybe the cursor; names the change.
  std::string step() {
    std::string name;
    switch (random.below(11)) {
      case 0: {
        const int edits = random.between(1, 20);
        for (int i = 0; i < edits; ++i) {
          const TermPosition at = any_position();
          grid.set(at.row, at.column, random_cell(random, kind));
        }
        name = "cell edits";
        break;
      }
      case 1: {
        // A block of rows moves up or down inside the screen; the rows it leaves are new.
        const int top = random.below(rows);
        const int bottom = random.between(top, rows - 1);
        const int by = random.between(1, 5);
        const bool up = random.chance(50);
        const TermGrid before = grid;
        for (int row = top; row <= bottom; ++row) {
          const int from = up ? row + by : row - by;
          if (from >= top && from <= bottom) {
            copy_row(grid, row, before, from);
          } else {
            for (int column = 0; column < columns; ++column)
              grid.set(row, column, random.chance(50) ? TermCell{} : random_cell(random, kind));
          }
        }
        name = "rows " + std::to_string(top) + "-" + std::to_string(bottom) +
               (up ? " up " : " down ") + std::to_string(by);
        break;
      }
      case 2:
      case 3: {
        const int by = random.between(1, 5);
        const bool down = random.chance(60);
        first = std::max(1, first + (down ? by : -by));
        grid = viewer_screen(rows, columns, first, offset);
        name = std::string("viewer ") + (down ? "down " : "up ") + std::to_string(by);
        break;
      }
      case 4:
        first += rows - 1;
        grid = viewer_screen(rows, columns, first, offset);
        name = "viewer page down";
        break;
      case 5: {
        const int by = random.between(1, 12);
        const bool right = random.chance(60);
        offset = std::max(0, offset + (right ? by : -by));
        grid = viewer_screen(rows, columns, first, offset);
        name = std::string("viewer ") + (right ? "right " : "left ") + std::to_string(by);
        break;
      }
      case 6: {
        const int top = random.below(rows);
        const int bottom = random.between(top, rows - 1);
        const TermCell blank{
            .glyph = U' ',
            .style = random.chance(70) ? CellStyle{} : random_style(random, kind.rich_colours)};
        for (int row = top; row <= bottom; ++row) {
          for (int column = 0; column < columns; ++column) grid.set(row, column, blank);
        }
        name = "rows " + std::to_string(top) + "-" + std::to_string(bottom) + " blank";
        break;
      }
      case 7:
        grid = random_grid(random, kind, rows, columns);
        name = "all new";
        break;
      case 8:
        for (int column = std::max(0, columns - random.between(1, 3)); column < columns; ++column) {
          grid.set(rows - 1, column, random_cell(random, kind));
        }
        name = "bottom right";
        break;
      default:
        name = "nothing";
        break;
    }
    if (random.chance(40)) {
      switch (random.below(4)) {
        case 0:
          cursor.reset();
          break;
        case 1:
          cursor = TermPosition{rows - 1, columns - 1};
          break;
        default:
          cursor = any_position();
      }
      name += ", cursor ";
      name +=
          cursor ? std::to_string(cursor->row) + "," + std::to_string(cursor->column) : "hidden";
    }
    return name;
  }
};

// What a walk sent to the terminal, and the text the model shows at its end.
struct Transcript {
  std::string bytes;
  std::string text;
};

// A walk of updates from an invalidated writer; the failure's description, or nothing. With a
// transcript to fill, at 80 x 25 (a tmux pane's size).
std::optional<std::string> walk(const Kind& given, std::uint32_t seed, int steps,
                                Transcript* transcript = nullptr) {
  // Some walks without a line feed and backspace, or without clearing, so the writer takes its
  // other ways. Double width is for terminals that clear; where the bottom right cell cannot
  // be drawn, a terminal that cannot clear would never show it known.
  Kind kind = given;
  std::string variant = seed % 2 == 1 ? "xterm" : "tmux";
  if (seed % 5 == 0) {
    kind.controls.line_feed.clear();
    kind.controls.cursor_left.clear();
    variant += ", no LF or BS";
  }
  if (seed % 7 == 0 && !kind.controls.last_cell_scrolls && !kind.doubled) {
    kind.controls.clear.clear();
    variant += ", no clear";
  }
  Random sizes(seed);
  const bool small = sizes.chance(30) && transcript == nullptr;
  const int rows = small ? sizes.between(2, 8) : 25;
  const int columns = small ? sizes.between(2, 16) : (kind.doubled ? 40 : 80);
  Walk w{Random(seed * 7919U + 1U), kind, rows, columns, TermGrid(rows, columns), std::nullopt};
  // Half the walks on xterm, half on tmux, which keeps the cursor otherwise in a few places.
  VtOptions options = kind.options;
  options.xterm_cursor_rules = seed % 2 == 1;
  Session session(kind, rows, columns, options);
  session.leave(
      leftovers[static_cast<std::size_t>(w.random.below(static_cast<int>(leftovers.size())))]);
  session.invalidate();
  w.grid = w.random.chance(50) ? viewer_screen(rows, columns, 1, 0)
                               : random_grid(w.random, kind, rows, columns);
  std::string name = "first screen";
  for (int step = 0; step <= steps; ++step) {
    if (step > 0) {
      if (w.random.chance(4)) {
        session.leave(leftovers[static_cast<std::size_t>(
            w.random.below(static_cast<int>(leftovers.size())))]);
        session.invalidate();
        name = "invalidated, ";
      } else if (w.random.chance(6)) {
        // Someone else moved the cursor and set a style and the line-drawing set.
        const TermPosition at = w.any_position();
        session.leave("\x1b[" + std::to_string(at.row + 1) + ';' + std::to_string(at.column + 1) +
                      "H\x1b[0;1;4;35;46m\x1b(0\x1b[3 q");
        session.forget();
        name = "forgotten, ";
      } else {
        name.clear();
      }
      name += w.step();
    }
    if (auto wrong = session.show(w.grid, w.cursor)) {
      std::string report = "seed " + std::to_string(seed);
      report += " (" + std::to_string(rows) + "x" + std::to_string(columns) + ", ";
      report += variant;
      report += "), step " + std::to_string(step) + " (" + name + "): ";
      report += *wrong;
      report += "\n  bytes: " + escaped(session.last_bytes());
      return report;
    }
  }
  if (transcript != nullptr) *transcript = {session.sent(), session.terminal().text()};
  return std::nullopt;
}

void walk_many(const Kind& kind, std::uint32_t seeds, int steps) {
  int failures = 0;
  for (std::uint32_t seed = 1; seed <= seeds && failures < 3; ++seed) {
    if (auto wrong = walk(kind, seed, steps)) {
      ADD_FAILURE() << kind.name << ": " << *wrong;
      ++failures;
    }
  }
}

Kind poor_kind() {
  return {"poor",
          poor_terminal(),
          {.erase_keeps_background = false, .delayed_wrap = true},
          false,
          true};
}

std::string without_trailing_rows(std::string text) {
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

// The model against a real terminal: at the end of a few walks tmux shows the model's text.
TEST(ScreenWriterOnTmux, ShowsTheTextTheModelShows) {
  if (!testing::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  const Kind xterm{"xterm", xterm_like(), {}};
  const Kind poor = poor_kind();
  for (const std::uint32_t seed : {2U, 4U, 6U, 8U}) {  // even seeds: the model on tmux's rules
    SCOPED_TRACE(seed);
    const Kind& kind = seed < 6 ? xterm : poor;
    Transcript transcript;
    ASSERT_EQ(walk(kind, seed, 10, &transcript), std::nullopt);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("pcc-writer-walk-" + std::to_string(getpid()) + "-" + std::to_string(seed));
    std::ofstream(path, std::ios::binary) << transcript.bytes;
    testing::TmuxSession tmux;
    // Line feeds as they are sent: the host turns output processing off too.
    tmux.run("stty -opost; cat " + path.string() + "; sleep 60");
    const std::string expected = without_trailing_rows(transcript.text);
    EXPECT_TRUE(tmux.wait_for_screen([&](const std::string& screen) {
      return without_trailing_rows(screen) == expected;
    })) << "tmux:\n"
        << tmux.capture() << "\nmodel:\n"
        << expected;
    std::filesystem::remove(path);
  }
}

Kind bare_kind() {
  return {"bare", bare_terminal(), {.erase_keeps_background = false, .delayed_wrap = false}, false};
}

Kind double_width_kind() {
  return {"double width", double_width_terminal(), {}, true, false, true};
}

TEST(ScreenWriterProperty, XtermShowsEveryNextScreen) {
  walk_many({"xterm", xterm_like(), {}}, 150, 10);
}

TEST(ScreenWriterProperty, XtermInAsciiWithTheLineDrawingSet) {
  walk_many({"xterm, ASCII", xterm_like(), {}, true, true}, 80, 10);
}

TEST(ScreenWriterProperty, PoorTerminalShowsEveryNextScreen) {
  walk_many(poor_kind(), 80, 10);
}

TEST(ScreenWriterProperty, BareTerminalThatWrapsAtOnce) {
  walk_many(bare_kind(), 80, 10);
}

TEST(ScreenWriterProperty, FortyColumnsAtDoubleWidth) {
  walk_many(double_width_kind(), 80, 10);
}

// The rows of the cases below: "line N" from row `top` with N from `first`.
void put_lines(TermGrid& grid, int top, int bottom, int first) {
  for (int row = top; row <= bottom; ++row)
    put_text(grid, row, 0, "line " + std::to_string(first + row - top));
}

// A pager's 80 x 25 screen: a title row if there is one, "line N" from `first` (none for 0) up
// to row 24 shifted left by `shift`, and a status row in reverse video.
TermGrid pager(std::string_view title, int first, int shift, std::string_view status) {
  TermGrid grid(25, 80);
  const int top = title.empty() ? 0 : 1;
  put_text(grid, 0, 0, title);
  for (int row = top; first > 0 && row < 24; ++row) {
    put_text(grid, row, 0,
             ("line " + std::to_string(first + row - top)).substr(static_cast<std::size_t>(shift)));
  }
  put_text(grid, 24, 0, status, CellStyle{.reverse = true});
  return grid;
}

// A double frame round the whole screen, yellow on blue.
TermGrid frame() {
  TermGrid grid(25, 80);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const bool across = row == 0 || row == 24;
      const bool side = column == 0 || column == 79;
      char32_t glyph = across ? U'\u2550' : (side ? U'\u2551' : U' ');
      if (across && side) {
        glyph = row == 0 ? (column == 0 ? U'\u2554' : U'\u2557')
                         : (column == 0 ? U'\u255A' : U'\u255D');
      }
      grid.set(row, column,
               TermCell{.glyph = glyph, .style = CellStyle{.foreground = 11, .background = 4}});
    }
  }
  return grid;
}

const Kind xterm_kind{"xterm", xterm_like(), {}};

// The bytes of the update from `before` to `next`, checked on xterm and on tmux.
std::string bytes_between(const Kind& kind, const TermGrid& before, const TermGrid& next,
                          std::optional<TermPosition> cursor = std::nullopt) {
  std::string bytes;
  for (const bool xterm : {true, false}) {
    VtOptions options = kind.options;
    options.xterm_cursor_rules = xterm;
    Session session(kind, before.rows(), before.columns(), options);
    session.invalidate();
    EXPECT_EQ(session.show(before, cursor), std::nullopt) << (xterm ? "xterm" : "tmux");
    EXPECT_EQ(session.show(next, cursor), std::nullopt) << (xterm ? "xterm" : "tmux");
    bytes = session.last_bytes();
  }
  return bytes;
}

// Each bound is counted by hand ("\e" one byte) from a way the writer knows; it picks the
// shortest, so it may only do better. Clearing starts with at most "\e[39;49m" (8) for the
// default colours that bce erases with, then "\e[H\e[2J" (7).
TEST(ScreenWriterBytes, ViewerKeysCostNoMoreThanCountedByHand) {
  struct Case {
    const char* name;
    TermGrid before;
    TermGrid next;
    std::optional<TermPosition> cursor;
    std::size_t most;
  };
  TermGrid short_rows(25, 80);
  put_lines(short_rows, 0, 22, 1);
  for (const Case& c : {
           // Rows 2-24 up by one, the cursor at the status row: "\e[2;1H" 6 + "\e[1M" 4 (the
           // status row comes up to row 24) + "\e[24;1H" 7 + "\e[1L" 4 (and goes back down) +
           // "line 24" 7 + "\e[25;1H" 7 = 35; the key's budget is 46.
           Case{"down", pager("notes.txt", 1, 0, "--More--"), pager("notes.txt", 2, 0, "--More--"),
                TermPosition{24, 0}, 46},
           // Down by one, the cursor hidden: "\e[24;1H" 7 + "\e[1M" 4 + "\e[2;1H" 6 + "\e[1L" 4
           // + "line 1" 6 = 27.
           Case{"up", pager("notes.txt", 2, 0, "--More--"), pager("notes.txt", 1, 0, "--More--"),
                std::nullopt, 27},
           // Clearing: 8 + 7 + "line 1" to "line 9" 54 + "line 10" to "line 23" 98 + 22 CR LF
           // 44 = 211; the budget is 253.
           Case{"short rows for a frame", frame(), short_rows, std::nullopt, 211},
           // Clearing (not the cheapest: the two digits that change on each row, LF and two BS
           // between, cost about 128): 8 + 7 + "line 25" to "line 48" 168 + 24 CR LF 48 +
           // "\e[7m" 4 + "notes.txt" 9 = 244.
           Case{"page down", pager("", 1, 0, "notes.txt"), pager("", 25, 0, "notes.txt"),
                std::nullopt, 244},
           // Clearing: 8 + 7 + "e 1" to "e 9" 27 + "e 10" to "e 24" 60 + 48 + 4 + 9 = 163.
           Case{"right by 3", pager("", 1, 0, "notes.txt"), pager("", 1, 3, "notes.txt"),
                std::nullopt, 163},
           // Clearing: 8 + 7 + "\e[25;1H" 7 + 4 + 9 = 35.
           Case{"rows becoming blank", pager("", 1, 0, "notes.txt"), pager("", 0, 0, "notes.txt"),
                std::nullopt, 35},
       }) {
    SCOPED_TRACE(c.name);
    const std::string bytes = bytes_between(xterm_kind, c.before, c.next, c.cursor);
    EXPECT_LE(bytes.size(), c.most) << escaped(bytes);
  }
}

TEST(ScreenWriterBytes, OneCellInTheStyleInUse) {
  TermGrid before(25, 80);
  put_lines(before, 0, 24, 1);
  TermGrid next = before;
  next.set(12, 3, TermCell{.glyph = U'E', .style = {}});
  // "\e[13;4H" 7 + "E" 1: no style is sent, the screen has only one.
  std::string bytes = bytes_between(xterm_kind, before, next);
  EXPECT_LE(bytes.size(), 8U) << escaped(bytes);

  // Red after red: the style the last update left is still in use.
  TermGrid red(25, 80);
  put_text(red, 0, 0, "abc", CellStyle{.foreground = 1});
  TermGrid red_next = red;
  red_next.set(0, 1, TermCell{.glyph = U'X', .style = CellStyle{.foreground = 1}});
  // "\e[1;2H" 6 + "X" 1.
  bytes = bytes_between(xterm_kind, red, red_next);
  EXPECT_LE(bytes.size(), 7U) << escaped(bytes);
}

TEST(ScreenWriterBytes, PoorTerminalStylesOneStringAtATime) {
  const Kind poor = poor_kind();
  Session session(poor, 25, 80, poor.options);
  session.invalidate();
  TermGrid grid(25, 80);
  put_lines(grid, 0, 24, 1);
  ASSERT_EQ(session.show(grid, std::nullopt), std::nullopt);
  grid.set(12, 3, TermCell{.glyph = U'E', .style = CellStyle{.bold = true}});
  ASSERT_EQ(session.show(grid, std::nullopt), std::nullopt);
  // Without one sequence for all, each style starts from sgr0, after which the line-drawing
  // set is not known (xterm's sgr0 leaves it): "\e[13;4H" 7 + "\e[0m" 4 + "\e[1m" 4 +
  // "\e(B" 3 + "E" 1 = 19. Adding bold to the plain style alone would take 12.
  EXPECT_LE(session.last_bytes().size(), 19U) << escaped(session.last_bytes());
  grid.set(12, 5, TermCell{.glyph = U'N', .style = {}});
  ASSERT_EQ(session.show(grid, std::nullopt), std::nullopt);
  // Back to plain: "\e[13;6H" 7 + "\e[0m" 4 + "\e(B" 3 + "N" 1 = 15.
  EXPECT_LE(session.last_bytes().size(), 15U) << escaped(session.last_bytes());
}

TEST(ScreenWriterBytes, FortyColumnsSetEachDrawnRowToDoubleWidth) {
  const Kind doubled = double_width_kind();
  Session session(doubled, 25, 40, doubled.options);
  session.invalidate();
  TermGrid grid(25, 40);
  for (int row = 0; row < 25; ++row) put_text(grid, row, 0, "ROW " + std::to_string(row + 1));
  ASSERT_EQ(session.show(grid, std::nullopt), std::nullopt);
  const auto count = [](std::string_view bytes) {
    int n = 0;
    for (std::size_t at = bytes.find("\x1b#6"); at != std::string_view::npos;
         at = bytes.find("\x1b#6", at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count(session.last_bytes()), 25) << escaped(session.last_bytes());
  // Each cell once, not followed by a spacing blank.
  EXPECT_EQ(session.last_bytes().find("R O"), std::string::npos) << escaped(session.last_bytes());
  put_text(grid, 3, 0, "WOR");
  ASSERT_EQ(session.show(grid, std::nullopt), std::nullopt);
  EXPECT_EQ(count(session.last_bytes()), 0) << escaped(session.last_bytes());
}

// Blinking blanks are kept apart (some terminals show blinking as a bright background), and
// erasing makes no blinking ones.
TEST(ScreenWriterBytes, BlinkingBlanksAreNotErased) {
  TermGrid before(1, 10);
  put_text(before, 0, 0, "abcdefghij");
  TermGrid next(1, 10);
  put_text(next, 0, 0, "ab");
  put_text(next, 0, 2, "        ", CellStyle{.blink = true});
  (void)bytes_between(xterm_kind, before, next);
}

// Where the cursor wraps at once, writing a row's last column leaves it at the start of the
// next row, and a CR then stays there.
TEST(ScreenWriterBytes, BareTerminalWrapsAfterTheLastColumnAtOnce) {
  const Kind bare = bare_kind();
  Session session(bare, 2, 3, bare.options);
  session.invalidate();
  TermGrid grid(2, 3);
  put_text(grid, 0, 0, "abc");
  ASSERT_EQ(session.show(grid, std::nullopt), std::nullopt);
  put_text(grid, 0, 0, "x");
  EXPECT_EQ(session.show(grid, std::nullopt), std::nullopt) << escaped(session.last_bytes());
  EXPECT_EQ(session.terminal().text(), "xbc\n");
}

TEST(ScreenWriterBytes, InvalidatedAtANewSize) {
  ScreenWriter writer(xterm_like(), 25, 80);
  TermGrid large(25, 80);
  put_lines(large, 0, 24, 1);
  (void)writer.update(large, TermPosition{3, 3});
  // The terminal shrank and shows what it kept of the old screen, and a shell's colours.
  VtModel vt(10, 30);
  vt.feed("line 1\r\nline 2\x1b[1;41m\x1b[5;5H");
  writer.invalidate(10, 30);
  TermGrid small(10, 30);
  put_text(small, 9, 0, "small", CellStyle{.foreground = 2, .underline = true});
  vt.feed(writer.update(small, TermPosition{9, 5}));
  EXPECT_EQ(vt.unknown(), std::vector<std::string>{});
  EXPECT_EQ(difference(vt, small, TermPosition{9, 5}, false), std::nullopt);
}

}  // namespace
}  // namespace console
