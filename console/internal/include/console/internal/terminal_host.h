// The host for people: the console's screen in a terminal, keys from it, the real clocks.
#pragma once

#include <termios.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/host.h"
#include "console/internal/cell_style.h"
#include "console/internal/key_decoder.h"
#include "console/screen.h"

namespace console {

class CellConverter;
class ScreenWriter;
class TermGrid;
struct TermCell;

class TerminalHost final : public Host {
 public:
  // Sets up the terminal on `in_fd` / `out_fd` (normally 0 and 1). Returns nullptr, with a
  // one-line reason in `error`, when they are not a terminal or the terminal type is unknown;
  // then nothing was written to either.
  [[nodiscard]] static std::unique_ptr<TerminalHost> open(int in_fd, int out_fd,
                                                          std::string& error);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void present(const Screen& screen, const CursorView& cursor) override;
  void collect_keys(std::vector<HostKey>& out, bool waiting_for_key) override;
  [[nodiscard]] int calls_to_skip() override;
  [[nodiscard]] Duration now() override;
  void wait_until(Duration deadline) override;
  [[nodiscard]] Duration time_since_midnight() override;
  [[nodiscard]] int display_adapter() override;
  [[nodiscard]] SoundPlayer& sound() override;
  void ending_abnormally() override { ended_abnormally_ = true; }
  void shut_down(const Screen& final_screen) override;

  // Sends the latest frame now (what wait_until does before it sleeps).
  void flush();
  // Whether shut_down left the terminal's cursor after text on its row (the program's cursor
  // stood there), so that a message printed next should begin on a line of its own.
  [[nodiscard]] bool left_mid_line() const { return left_mid_line_; }
  [[nodiscard]] ColourMode colour_mode() const { return mode_; }
  [[nodiscard]] GlyphSet glyph_set() const { return glyphs_; }

 private:
  TerminalHost(int in_fd, int out_fd);

  // Acts on signals that arrived: stop, suspend, resize.
  void service();
  // Throws the stop for a stop signal that arrived (and notes a terminal that has gone).
  void stop_if_signalled();
  // collect_keys beyond its common case: keys ready, or a look at the terminal due.
  void look_for_keys(std::vector<HostKey>& out, bool waiting_for_key);
  void read_input();
  [[noreturn]] void hang_up();
  void hand_over(std::vector<HostKey>& out);
  void suspend();
  // Takes the terminal's size and redraws everything: now, or (`send` false) with the next frame.
  void resize(bool send = true);
  void draw_notice();
  void setup_colours();
  void write_all(const std::string& bytes) const;
  void release();
  // The program's modes and screen: raw input, no output processing, the alternate screen.
  void enter();
  // The shell's modes and screen again; `send` false when nothing may be written.
  void leave(bool send = true);
  // The 40-column screen in double-width lines: the writer then works on 40 columns.
  [[nodiscard]] bool wide_lines() const;
  // A writer for the frame's width and line width, when the one there is for another.
  void match_writer();
  // Every row back to single width (when some row was sent double).
  [[nodiscard]] std::string single_width_rows();
  // Starts opening the sound device on its own thread (once).
  void open_sound_in_background();
  // Sends the terminal's cursor-style sequence (terminfo Ss, DECSCUSR) for `shape`, when the
  // terminal has one and a way back, and the shape differs from the one shown; standard sends
  // the way back (cursor_reset_).
  void show_cursor_shape(CursorShape shape);

  int in_fd_;
  int out_fd_;
  bool set_up_ = false;   // the terminfo entry is set up
  bool entered_ = false;  // the program's modes and screen are on
  termios saved_modes_{};
  ColourMode mode_ = ColourMode::monochrome;
  GlyphSet glyphs_ = GlyphSet::utf8;
  std::unique_ptr<ScreenWriter> writer_;
  // Each screen cell's terminal cell, for the colour mode, glyph set and line-drawing set chosen.
  std::unique_ptr<CellConverter> converter_;
  // The frame whose cells next_ holds, so that only rows that changed are worked out again.
  Screen converted_;
  bool converted_valid_ = false;
  std::unique_ptr<TermGrid> next_;
  std::vector<TermCell> moved_rows_;  // rows of next_ on their way to another row
  int writer_columns_ = 0;
  bool writer_doubled_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  // The sound device opens on a thread of its own, started once the first screen is out (a slow
  // device must not hold it up); sound() waits for it, after sending what the program has drawn
  // so far.
  std::unique_ptr<SoundPlayer> sound_;
  std::thread sound_opener_;
  bool sound_asked_ = false;

  KeyDecoder decoder_;
  std::vector<HostKey> ready_;
  Duration last_poll_{};
  int calls_since_clock_ = 0;

  Screen frame_;  // the latest frame the console presented
  CursorView cursor_;
  bool dirty_ = false;
  Duration dirty_since_{};  // when the frame first differed from the one sent
  CursorShape shape_shown_ = CursorShape::standard;
  std::string cursor_reset_;  // gives the cursor the terminal's own shape again; empty: none
  int rows_ = 0;
  int columns_ = 0;
  bool double_width_ = false;  // the terminal shows DEC double-width lines (chosen at open)
  bool rows_doubled_ = false;  // some row has been sent as double width
  bool too_small_ = false;

  bool hung_up_ = false;
  bool shut_ = false;
  bool left_mid_line_ = false;
  bool ended_abnormally_ = false;  // the shell's prompt goes below the cursor, not at it
};

}  // namespace console
