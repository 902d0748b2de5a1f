#include "console/internal/terminal_host.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <langinfo.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "cell_conversion.h"
#include "console/printable.h"
#include "double_width.h"
#include "final_screen.h"
#include "palette.h"
#include "screen_writer.h"
#include "sound_player.h"
#include "terminal_signals.h"
#include "terminfo_text.h"

namespace console {
namespace {

using namespace std::chrono_literals;

// Frames presented faster than this are coalesced (wait_until always sends the latest).
constexpr Duration frame_interval = 15ms;
// collect_keys runs at every console operation; looking at the terminal more often than this
// would only cost system calls.
constexpr Duration poll_interval = 1ms;
// Nor is the clock read at every call: a few hundred operations take microseconds (a screen's
// redraw is thousands in a fraction of the poll interval), and a read of the clock is tens of
// nanoseconds.
constexpr int calls_per_clock_look = 256;

constexpr int needed_rows = screen_rows;
constexpr int needed_columns = max_columns;

bool is_utf8_locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// What the environment asks of the character type: LC_ALL, else LC_CTYPE, else LANG.
std::string_view requested_locale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "";
}

bool names_utf8(std::string_view locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  std::string charset;
  for (const char c : locale.substr(dot + 1, locale.find('@') - dot - 1)) {
    if (c != '-') charset += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return charset == "utf8";
}

// Only the character type is taken from the environment (not the number or message formats), and
// its character set decides how glyphs are sent. A UTF-8 locale that is not installed here still
// says that the terminal shows UTF-8.
GlyphSet use_locale_characters() {
  // A name that says UTF-8 says it all (whether or not that locale is installed here): the
  // locale's files need not be read for it.
  if (names_utf8(requested_locale())) return GlyphSet::utf8;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    return is_utf8_locale() ? GlyphSet::utf8 : GlyphSet::ascii;
  }
  std::setlocale(LC_CTYPE, "C");
  return GlyphSet::ascii;
}

bool no_color_requested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

std::string_view signal_name(int signal_number) {
  switch (signal_number) {
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGINT:
      return "SIGINT";
    default:
      return "a signal";
  }
}

bool terminal_gone(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view{} : std::string_view{value};
}

// The program's terminal modes: every key as it is typed (Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q too:
// the host decides what they do), nothing echoed, and output sent exactly as written, so that
// a line feed only moves down.
termios program_modes(const termios& saved) {
  termios modes = saved;
  modes.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

}  // namespace

std::unique_ptr<TerminalHost> TerminalHost::open(int in_fd, int out_fd, std::string& error) {
  if (isatty(in_fd) == 0 || isatty(out_fd) == 0) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || term[0] == '\0') {
    error = "TERM is not set, so the terminal type is unknown";
    return nullptr;
  }
  std::string reset;
  if (!terminfo::known_terminal(term, out_fd, reset)) {
    error = "the terminal type \"" + printable(term) + "\" is unknown or cannot show a screen";
    return nullptr;
  }
  termios modes{};
  if (tcgetattr(in_fd, &modes) != 0) {
    terminfo::forget_terminal();
    error = "cannot read the terminal's settings";
    return nullptr;
  }
  // A crash writes its reset to the output: the input may be open for reading only.
  if (!terminal_signals::install(out_fd, modes)) {
    terminfo::forget_terminal();
    error = "cannot set up signal handling";
    return nullptr;
  }
  // Known before anything is sent: a crash could not put the terminal back without it.
  if (!terminal_signals::set_reset_sequence(reset)) {
    terminal_signals::uninstall();
    terminfo::forget_terminal();
    error = "the terminal's reset sequence is " + std::to_string(reset.size()) +
            " bytes long, more than the " + std::to_string(terminal_signals::max_reset_length) +
            " a crash can send";
    return nullptr;
  }
  std::unique_ptr<TerminalHost> host(new TerminalHost(in_fd, out_fd));
  host->set_up_ = true;
  host->saved_modes_ = modes;
  host->glyphs_ = use_locale_characters();
  // The program shapes the cursor only where it can give the terminal's own shape back, also
  // after a crash.
  host->cursor_reset_ = terminfo::cursor_shape_reset();
  if (!terminal_signals::set_cursor_shape_reset(host->cursor_reset_)) host->cursor_reset_.clear();
  host->setup_colours();
  host->double_width_ = double_width_lines([](const char* name) { return std::getenv(name); });
  host->enter();
  // The first screen is sent with the program's first frame: one update less before it.
  host->resize(false);
  return host;
}

TerminalHost::TerminalHost(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

TerminalHost::~TerminalHost() {
  try {
    if (sound_opener_.joinable()) sound_opener_.join();
  } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor sends nothing further
  }
  if (!shut_ && set_up_) {
    shut_down(frame_);
  } else if (!shut_) {
    release();
  }
}

void TerminalHost::open_sound_in_background() {
  if (sound_asked_) return;
  sound_asked_ = true;
  try {
    sound_opener_ = std::thread([this] {
      try {
        sound_ = make_terminal_sound_player();
      } catch (...) {  // NOLINT(bugprone-empty-catch): sound() tries again and reports it
      }
    });
  } catch (...) {  // NOLINT(bugprone-empty-catch): no thread: sound() opens it itself
  }
}

void TerminalHost::setup_colours() {
  const terminfo::ColourCapabilities capabilities = terminfo::colour_capabilities();
  ColourFacts facts;
  facts.forced = environment("PCC_COLORS");
  facts.no_color = no_color_requested();
  facts.has_colours = capabilities.sets_colours;
  facts.colours = capabilities.colours;
  facts.shows_direct = colorterm_says_direct(environment("COLORTERM")) || capabilities.shows_direct;
  facts.ecma_sgr = capabilities.ecma_sgr;
  mode_ = choose_colour_mode(facts);
  converter_ = std::make_unique<CellConverter>(mode_, glyphs_, terminfo::line_drawing_characters());
}

Duration TerminalHost::now() {
  return std::chrono::steady_clock::now() - start_;
}

Duration TerminalHost::time_since_midnight() {
  const auto wall = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
  std::tm local{};
  localtime_r(&seconds, &local);
  const Duration fraction = std::max<Duration>(
      Duration{},
      std::chrono::duration_cast<Duration>(wall - std::chrono::system_clock::from_time_t(seconds)));
  return std::chrono::hours(local.tm_hour) + std::chrono::minutes(local.tm_min) +
         std::chrono::seconds(local.tm_sec) + fraction;
}

int TerminalHost::display_adapter() {
  return mode_ == ColourMode::monochrome ? 1 : 7;
}

SoundPlayer& TerminalHost::sound() {
  if (!sound_asked_ || sound_opener_.joinable()) {
    if (dirty_) flush();
    open_sound_in_background();
    if (sound_opener_.joinable()) sound_opener_.join();
  }
  if (sound_ == nullptr) sound_ = make_terminal_sound_player();
  return *sound_;
}

void TerminalHost::present(const Screen& screen, const CursorView& cursor) {
  service();
  if (!dirty_ && cursor == cursor_ && screen == frame_) return;
  frame_ = screen;
  cursor_ = cursor;
  if (!dirty_) dirty_since_ = now();
  dirty_ = true;
  // Sent when the program next waits (at once, for a program that answers a key and waits for
  // the next), so that keys typed ahead are all answered in one update; a program that keeps
  // drawing without waiting still shows a frame every frame interval.
  if (now() - dirty_since_ >= frame_interval) flush();
}

void TerminalHost::collect_keys(std::vector<HostKey>& out, bool waiting_for_key) {
  // Console operations come here, thousands for one screen (but for those calls_to_skip lets the
  // console leave out): the common case (no signal, no key ready, no look at the clock due) is
  // kept to a few instructions. Only every few calls look at the clock (input that comes while
  // the program sleeps wakes it anyway), and the decoder's timeout only when a key waits on it.
  if (terminal_signals::any_pending()) service();
  if (!waiting_for_key && ++calls_since_clock_ < calls_per_clock_look && ready_.empty()) return;
  look_for_keys(out, waiting_for_key);
}

int TerminalHost::calls_to_skip() {
  // The calls up to the next look at the clock would only count themselves: counted here at once.
  // A signal or a key already decoded is for the very next call.
  if (!ready_.empty() || terminal_signals::any_pending()) return 0;
  const int skipped = std::max(0, calls_per_clock_look - 1 - calls_since_clock_);
  calls_since_clock_ += skipped;
  return skipped;
}

// Out of line, so that the common case above saves no registers for it.
__attribute__((noinline)) void TerminalHost::look_for_keys(std::vector<HostKey>& out,
                                                           bool waiting_for_key) {
  if (!waiting_for_key && calls_since_clock_ < calls_per_clock_look) {
    hand_over(out);
    return;
  }
  calls_since_clock_ = 0;
  const Duration t = now();
  if (waiting_for_key || t - last_poll_ >= poll_interval) {
    last_poll_ = t;
    read_input();
  }
  if (decoder_.deadline()) decoder_.expire(now(), ready_);
  if (!ready_.empty()) hand_over(out);
}

void TerminalHost::wait_until(Duration deadline) {
  service();
  if (dirty_) flush();
  if (!ready_.empty()) return;
  for (;;) {
    const Duration t = now();
    Duration until = deadline;
    if (const auto pending = decoder_.deadline()) until = std::min(until, *pending);
    if (t >= until) {
      decoder_.expire(t, ready_);
      return;
    }
    const auto left = until - t;
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec timeout{static_cast<time_t>(whole.count()),
                           static_cast<long>((left - whole).count())};
    std::array<pollfd, 2> fds{{{in_fd_, POLLIN, 0}, {terminal_signals::wake_fd(), POLLIN, 0}}};
    // No deadline: only input or a signal ends the wait.
    const int ready =
        ppoll(fds.data(), fds.size(), until == Duration::max() ? nullptr : &timeout, nullptr);
    if (ready < 0 || fds[1].revents != 0) {
      // A signal: act on it (this may stop the program), then let the console look again. The
      // pipe is emptied here too, in case its flag was already taken: a byte left in it would
      // wake every later wait at once.
      terminal_signals::drain();
      service();
      if (dirty_) flush();
      return;
    }
    if (fds[0].revents != 0) {
      read_input();
      if (!ready_.empty()) return;
    }
  }
}

void TerminalHost::service() {
  if (!terminal_signals::any_pending()) return;
  terminal_signals::drain();
  stop_if_signalled();
  if (terminal_signals::take_suspend()) {
    suspend();
    stop_if_signalled();
  }
  const bool continued = terminal_signals::take_continued();
  if (continued && !hung_up_ && !shut_) {
    // Stopped from outside (SIGSTOP), the shell has put its own modes back meanwhile: the
    // program's modes and screen again, and everything redrawn.
    entered_ = false;
    enter();
    decoder_.reset();
  }
  if (terminal_signals::take_resize() || continued) resize();
}

void TerminalHost::stop_if_signalled() {
  if (const int signal_number = terminal_signals::stop_signal(); signal_number != 0) {
    if (terminal_gone(in_fd_)) hung_up_ = true;
    throw HostStop{128 + signal_number, "stopped by " + std::string(signal_name(signal_number))};
  }
}

void TerminalHost::read_input() {
  pollfd p{in_fd_, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return;
  if ((p.revents & POLLIN) != 0) {
    std::array<char, 4096> buffer{};
    const ssize_t n = read(in_fd_, buffer.data(), buffer.size());
    if (n > 0) {
      decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), now(), ready_);
      return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    hang_up();
  }
  if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hang_up();
}

void TerminalHost::hang_up() {
  hung_up_ = true;
  throw HostStop{128 + SIGHUP, "the terminal hung up"};
}

void TerminalHost::hand_over(std::vector<HostKey>& out) {
  // Ctrl+Z is the shell's suspend key, not a key for the program. While the notice hides the
  // program's screen, keys would be typed blind: only Ctrl+C gets through.
  for (const HostKey& key : ready_) {
    if (key == HostKey{HostKey::Kind::character, 26}) {
      suspend();
    } else if (!too_small_ || key.kind == HostKey::Kind::interrupt) {
      out.push_back(key);
    }
  }
  ready_.clear();
}

void TerminalHost::suspend() {
  if (hung_up_ || shut_) return;
  leave();
  terminal_signals::stop_process_group();
  // Continued: redraw everything (the shell drew over it, and the size may have changed).
  (void)terminal_signals::take_continued();
  decoder_.reset();
  // Ended or hung up while stopped (closing the window sends a stopped job its signal and a
  // continue): nothing more for the terminal; the next look at the signals stops the program.
  if (terminal_gone(in_fd_)) hung_up_ = true;
  if (hung_up_ || terminal_signals::stop_signal() != 0) return;
  enter();
  resize();
}

void TerminalHost::enter() {
  if (entered_ || hung_up_) return;
  entered_ = true;
  const termios modes = program_modes(saved_modes_);
  tcsetattr(in_fd_, TCSADRAIN, &modes);
  write_all(terminfo::enter_sequence(screen_rows));
  writer_.reset();
}

void TerminalHost::leave(bool send) {
  if (!entered_) return;
  entered_ = false;
  if (send) {
    show_cursor_shape(CursorShape::standard);
    std::string bytes = single_width_rows();
    bytes += terminfo::reset_sequence();
    write_all(bytes);
  }
  tcsetattr(in_fd_, TCSADRAIN, &saved_modes_);
  writer_.reset();
}

void TerminalHost::resize(bool send) {
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else if (rows_ == 0) {
    // No size from the terminal: the one its entry gives.
    rows_ = std::max(1, terminfo::lines());
    columns_ = std::max(1, terminfo::columns());
  }
  too_small_ = rows_ < needed_rows || columns_ < needed_columns;
  // The new size is drawn from scratch (the notice for a small window, or the screen).
  writer_.reset();
  dirty_ = true;
  if (send) flush();
}

bool TerminalHost::wide_lines() const {
  return double_width_ && frame_.width() == 40 && !too_small_;
}

void TerminalHost::match_writer() {
  const bool doubled = wide_lines();
  const int columns = doubled ? 40 : 80;
  if (writer_ != nullptr && writer_columns_ == columns && writer_doubled_ == doubled) return;
  TerminalControls controls =
      terminfo::screen_controls(mode_, rows_ == screen_rows && columns_ == columns, true);
  // Every row of the 40-column screen at double width; back at 80 columns the rows are made
  // single width again before the screen is cleared.
  if (doubled) {
    controls.double_width_line = "\x1b#6";
    rows_doubled_ = true;
  }
  // UTF-8 glyphs never need the terminal's line-drawing set.
  if (glyphs_ == GlyphSet::utf8) {
    controls.line_drawing_on.clear();
    controls.line_drawing_off.clear();
  }
  writer_ = std::make_unique<ScreenWriter>(std::move(controls), screen_rows, columns);
  writer_columns_ = columns;
  writer_doubled_ = doubled;
}

void TerminalHost::flush() {
  dirty_ = false;
  if (hung_up_ || shut_ || !entered_) return;
  if (too_small_) {
    draw_notice();
    return;
  }
  std::string bytes;
  if (!wide_lines() && rows_doubled_ && writer_doubled_) bytes += single_width_rows();
  match_writer();
  const bool doubled = writer_doubled_;
  const bool spaced = frame_.width() == 40 && !doubled;
  if (next_ == nullptr || next_->columns() != writer_columns_ ||
      converted_.width() != frame_.width()) {
    next_ = std::make_unique<TermGrid>(screen_rows, writer_columns_);
    converted_valid_ = false;
  }
  TermGrid& next = *next_;
  // The terminal's cells of the rows that changed since the last frame: taken from the row of
  // the last frame that had the same cells (a scroll moves them), else worked out.
  const auto row_bytes = sizeof(Cell) * static_cast<std::size_t>(frame_.width());
  const auto same_cells = [&](int row, int converted_row) {
    // Cells are two bytes without padding: rows compare as memory.
    return std::memcmp(&frame_.at(row, 1), &converted_.at(converted_row, 1), row_bytes) == 0;
  };
  std::array<int, screen_rows + 1> source{};  // 0: worked out
  for (int row = 1; converted_valid_ && row <= screen_rows; ++row) {
    for (const int from : {row, row + 1, row - 1}) {
      if (from >= 1 && from <= screen_rows && same_cells(row, from)) {
        source[row] = from;
        break;
      }
    }
  }
  const auto columns = static_cast<std::size_t>(next.columns());
  moved_rows_.resize(columns * screen_rows);
  for (int row = 1; row <= screen_rows; ++row) {
    if (source[row] == 0 || source[row] == row) continue;
    std::copy_n(next.normalised_row(source[row] - 1), columns,
                moved_rows_.begin() + static_cast<std::ptrdiff_t>(columns * (row - 1)));
  }
  for (int row = 1; row <= screen_rows; ++row) {
    if (source[row] == row) continue;
    if (source[row] == 0) {
      converter_->convert_row(&frame_.at(row, 1), frame_.width(), spaced,
                              next.normalised_row(row - 1));
    } else {
      std::copy_n(moved_rows_.begin() + static_cast<std::ptrdiff_t>(columns * (row - 1)), columns,
                  next.normalised_row(row - 1));
    }
  }
  converted_ = frame_;
  converted_valid_ = true;
  std::optional<TermPosition> cursor;
  if (cursor_.visible) {
    cursor = TermPosition{cursor_.row - 1, (cursor_.column - 1) * (spaced ? 2 : 1)};
  }
  bytes += writer_->update(next, cursor);
  write_all(bytes);
  if (cursor_.visible) show_cursor_shape(cursor_.shape);
  // The first screen is out: now the sound device may take its time to open.
  open_sound_in_background();
}

void TerminalHost::show_cursor_shape(CursorShape shape) {
  if (shape == shape_shown_ || !set_up_ || cursor_reset_.empty()) return;
  std::string sequence = cursor_reset_;
  if (shape != CursorShape::standard) {
    // DECSCUSR: 2 a steady block, 4 a steady underline.
    sequence = terminfo::cursor_shape_sequence(shape == CursorShape::block ? 2 : 4);
    if (sequence.empty()) return;
    terminal_signals::set_cursor_shaped(true);
  }
  write_all(sequence);
  shape_shown_ = shape;
  if (shape == CursorShape::standard) terminal_signals::set_cursor_shaped(false);
}

std::string TerminalHost::single_width_rows() {
  if (!rows_doubled_ || !set_up_) return {};
  rows_doubled_ = false;
  std::vector<int> rows;
  for (int row = 1; row <= screen_rows; ++row) rows.push_back(row);
  if (writer_ != nullptr) writer_->forget_cursor_and_style();
  return line_width_sequence(rows, false, [](int row) { return terminfo::move_sequence(row, 1); });
}

void TerminalHost::draw_notice() {
  const std::string size = std::to_string(columns_) + " x " + std::to_string(rows_);
  std::string notice = "Please make this terminal at least 80 x 25 (it is " + size + ").";
  // A narrow terminal gets the short form, which still says both sizes.
  if (static_cast<int>(notice.size()) > columns_ - 1) notice = "Need 80 x 25, not " + size;
  notice.resize(static_cast<std::size_t>(
      std::min<int>(static_cast<int>(notice.size()), std::max(0, columns_ - 1))));
  std::string bytes = single_width_rows();
  bytes += terminfo::plain_sequence() + terminfo::clear_sequence() + notice +
           terminfo::hide_cursor_sequence();
  write_all(bytes);
  // The screen is drawn from scratch when it fits again.
  writer_.reset();
}

void TerminalHost::write_all(const std::string& bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(out_fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void TerminalHost::shut_down(const Screen& final_screen) {
  if (shut_) return;
  shut_ = true;
  sound().shut_down();
  if (set_up_) {
    if (hung_up_ || terminal_gone(in_fd_)) {
      // Nothing may be written to a terminal that has gone.
      leave(false);
    } else {
      leave();
      const FinalCursor end =
          ended_abnormally_ ? FinalCursor::below_cursor : FinalCursor::at_cursor;
      if (rows_ == needed_rows) {
        write_all(final_screen_in_place(final_screen, cursor_, columns_, mode_, end, glyphs_));
        left_mid_line_ = end == FinalCursor::at_cursor && cursor_.column > 1;
      } else {
        write_all(final_screen_text(final_screen, cursor_, columns_, mode_, end, glyphs_));
      }
    }
  }
  // Exactly the modes the terminal had before (sends no byte).
  tcsetattr(in_fd_, TCSADRAIN, &saved_modes_);
  release();
}

void TerminalHost::release() {
  if (set_up_) {
    terminfo::forget_terminal();
    set_up_ = false;
  }
  terminal_signals::uninstall(hung_up_);
}

}  // namespace console
