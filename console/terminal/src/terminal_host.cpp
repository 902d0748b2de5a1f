#include "console/internal/terminal_host.h"

#include <fcntl.h>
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
#include <string>
#include <string_view>

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "console/printable.h"
#include "double_width.h"
#include "final_screen.h"
#include "palette.h"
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
constexpr int calls_per_clock_look = 16;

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
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    return is_utf8_locale() ? GlyphSet::utf8 : GlyphSet::ascii;
  }
  if (names_utf8(requested_locale()) && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
    return GlyphSet::utf8;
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

// The terminfo entry to set the terminal library up with: the user's, or where direct colour is
// wanted and the user's entry cannot send it, the same terminal's direct entry where there is one
// (then `reset` is that entry's).
std::string colour_entry(const char* term, terminfo::DirectColour direct, int fd,
                         std::string& reset) {
  if (direct.sent || !wants_direct_colour(environment("PCC_COLORS"), no_color_requested(),
                                          environment("COLORTERM"), direct.shown)) {
    return term;
  }
  std::string name = direct_entry_name(term);
  std::string direct_reset;
  terminfo::DirectColour found;
  if (name.empty() || !terminfo::known_terminal(name.c_str(), fd, direct_reset, found) ||
      !found.sent) {
    return term;
  }
  reset = direct_reset;
  return name;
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
  terminfo::DirectColour direct;
  if (!terminfo::known_terminal(term, out_fd, reset, direct)) {
    error = "the terminal type \"" + printable(term) + "\" is unknown or cannot show a screen";
    return nullptr;
  }
  const std::string entry = colour_entry(term, direct, out_fd, reset);
  termios modes{};
  if (tcgetattr(in_fd, &modes) != 0) {
    error = "cannot read the terminal's settings";
    return nullptr;
  }
  // Ours before the terminal library's set-up, so that it installs no handlers of its own. A crash
  // writes its reset to the output: the input may be open for reading only.
  if (!terminal_signals::install(out_fd, modes)) {
    error = "cannot set up signal handling";
    return nullptr;
  }
  // Known before anything is sent: a crash could not put the terminal back without it.
  if (!terminal_signals::set_reset_sequence(reset)) {
    terminal_signals::uninstall();
    error = "the terminal's reset sequence is " + std::to_string(reset.size()) +
            " bytes long, more than the " + std::to_string(terminal_signals::max_reset_length) +
            " a crash can send";
    return nullptr;
  }
  std::unique_ptr<TerminalHost> host(new TerminalHost(in_fd, out_fd));
  host->saved_modes_ = modes;
  host->glyphs_ = use_locale_characters();
  const int out_copy = dup(out_fd);
  const int in_copy = dup(in_fd);
  host->out_file_ = out_copy >= 0 ? fdopen(out_copy, "w") : nullptr;
  host->in_file_ = in_copy >= 0 ? fdopen(in_copy, "r") : nullptr;
  if (host->out_file_ != nullptr && host->in_file_ != nullptr) {
    host->terminal_ = newterm(entry.c_str(), host->out_file_, host->in_file_);
  }
  if (host->terminal_ == nullptr) {
    if (host->out_file_ == nullptr && out_copy >= 0) close(out_copy);
    if (host->in_file_ == nullptr && in_copy >= 0) close(in_copy);
    host->release();
    error = "cannot set up the terminal";
    return nullptr;
  }
  set_term(host->terminal_);
  // The program shapes the cursor only where it can give the terminal's own shape back, also
  // after a crash.
  host->cursor_reset_ = terminfo::cursor_shape_reset();
  if (!terminal_signals::set_cursor_shape_reset(host->cursor_reset_)) host->cursor_reset_.clear();
  raw();  // Ctrl+C and Ctrl+Z arrive as bytes; the host decides what they do
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // the key decoder reads the bytes itself
  typeahead(-1);          // never cut a screen update short because a key is waiting
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  terminal_signals::reassert();
  host->setup_colours();
  host->double_width_ = double_width_lines([](const char* name) { return std::getenv(name); });
  // The first screen is sent with the program's first frame: one update less before it.
  host->resize(false);
  return host;
}

TerminalHost::TerminalHost(int in_fd, int out_fd)
    : in_fd_(in_fd), out_fd_(out_fd), sound_opener_([this] {
        try {
          sound_ = make_terminal_sound_player();
        } catch (...) {  // NOLINT(bugprone-empty-catch): sound() tries again and reports it
        }
      }) {}

TerminalHost::~TerminalHost() {
  try {
    if (sound_opener_.joinable()) sound_opener_.join();
  } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor sends nothing further
  }
  if (!shut_ && terminal_ != nullptr) {
    shut_down(frame_);
  } else if (!shut_) {
    release();
  }
}

void TerminalHost::setup_colours() {
  ColourFacts facts;
  facts.forced = environment("PCC_COLORS");
  facts.no_color = no_color_requested();
  const auto forced = forced_colour_mode(facts.forced);
  if (forced == ColourMode::monochrome || (!forced && facts.no_color)) {
    mode_ = ColourMode::monochrome;  // without setting colours up at all
    return;
  }
  facts.has_colours = has_colors() && start_color() != ERR;
  facts.colours = facts.has_colours ? COLORS : 0;
  facts.pairs = facts.has_colours ? COLOR_PAIRS : 0;
  facts.direct = tigetflag("RGB") > 0 && facts.colours > 256;
  mode_ = choose_colour_mode(facts);
  switch (mode_) {
    case ColourMode::monochrome:
      return;
    case ColourMode::eight:
      break;
    case ColourMode::direct:
    case ColourMode::palette_256:
    case ColourMode::sixteen: {
      // Every attribute has a pair of its own, and pair 0 names the state the library returns
      // to after each update and after every attribute reset. Where erasing keeps the colours
      // (bce), that is grey on black, the commonest colours (the viewer's text), so that screens
      // in them need no colour change at all; elsewhere it is the terminal's own colours, so
      // that blanks can still be erased rather than written.
      const auto colour = [this](int pc) {
        return style_of(static_cast<std::uint8_t>(pc), mode_).foreground;
      };
      grey_is_pair_zero_ = tigetflag("bce") > 0;
      if (grey_is_pair_zero_) {
        assume_default_colors(colour(7), colour(0));
      } else {
        use_default_colors();
      }
      for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
          const short pair = pair_of(static_cast<std::uint8_t>(fg + 16 * bg));
          if (pair != 0) init_extended_pair(pair, colour(fg), colour(bg));
        }
      }
      return;
    }
  }
  pair_zero_is_grey_ = COLOR_PAIRS == 64;
  if (pair_zero_is_grey_) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 8; ++fg) {
      const short pair = pair_of(static_cast<std::uint8_t>(fg + 16 * bg));
      if (pair != 0) {
        init_pair(pair, static_cast<short>(terminal_colour(fg)),
                  static_cast<short>(terminal_colour(bg)));
      }
    }
  }
}

short TerminalHost::pair_of(std::uint8_t attribute) const {
  const int fg = attribute & 15;
  const int bg = (attribute >> 4) & 7;
  switch (mode_) {
    case ColourMode::monochrome:
      return 0;
    case ColourMode::sixteen:
    case ColourMode::palette_256:
    case ColourMode::direct:
      return static_cast<short>(fg == 7 && bg == 0 && grey_is_pair_zero_ ? 0 : 1 + fg + 16 * bg);
    case ColourMode::eight:
      break;
  }
  const int index = (fg & 7) + 8 * bg;
  if (!pair_zero_is_grey_) return static_cast<short>(1 + index);
  // Pair 0 is fixed by the library: it shows grey on black, whose place black on black takes.
  if (index == 7) return 0;
  if (index == 0) return 7;
  return static_cast<short>(index);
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
  if (sound_opener_.joinable()) {
    if (dirty_) flush();
    sound_opener_.join();
  }
  if (sound_ == nullptr) sound_ = make_terminal_sound_player();
  return *sound_;
}

void TerminalHost::present(const Screen& screen, const CursorView& cursor) {
  service();
  if (!dirty_ && cursor == cursor_ && screen == frame_) return;
  frame_ = screen;
  cursor_ = cursor;
  dirty_ = true;
  if (now() - last_flush_ >= frame_interval) flush();
}

void TerminalHost::collect_keys(std::vector<HostKey>& out, bool waiting_for_key) {
  service();
  // Every console operation comes here, thousands for one screen: only every few calls look at
  // the clock (input that comes while the program sleeps wakes it anyway), and the decoder's
  // timeout only when a key waits on it.
  if (!waiting_for_key && ++calls_since_clock_ < calls_per_clock_look) {
    if (!ready_.empty()) hand_over(out);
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
    // Stopped from outside (SIGSTOP), the shell has put its own modes back meanwhile: leave
    // and enter again, so that the next update restores the program's modes and screen.
    endwin();
    std::fflush(out_file_);
    decoder_.reset();
    cursor_state_ = -1;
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
  show_cursor_shape(CursorShape::standard);
  single_width_rows();
  endwin();  // the shell's modes, the normal screen, the cursor shown
  std::fflush(out_file_);
  terminal_signals::stop_process_group();
  // Continued: redraw everything (the shell drew over it, and the size may have changed).
  (void)terminal_signals::take_continued();
  decoder_.reset();
  cursor_state_ = -1;
  // Ended or hung up while stopped (closing the window sends a stopped job its signal and a
  // continue): nothing more for the terminal; the next look at the signals stops the program.
  if (terminal_gone(in_fd_)) hung_up_ = true;
  if (hung_up_ || terminal_signals::stop_signal() != 0) return;
  resize();
}

void TerminalHost::resize(bool send) {
  // The new size is drawn in single-width lines first (the notice for a small window, or the
  // screen, whose flush makes them double again).
  single_width_rows();
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  } else if (library_columns_ != 0 && library_columns_ != columns_) {
    resizeterm(rows_, columns_);
  }
  rows_ = getmaxy(stdscr);
  columns_ = getmaxx(stdscr);
  library_columns_ = columns_;
  too_small_ = rows_ < needed_rows || columns_ < needed_columns;
  werase(stdscr);
  clearok(curscr, TRUE);
  shown_valid_ = false;
  dirty_ = true;
  if (send) flush();
}

void TerminalHost::flush() {
  dirty_ = false;
  last_flush_ = now();
  if (hung_up_ || shut_) return;
  if (too_small_) {
    draw_notice();
    return;
  }
  bool full = !shown_valid_ || shown_.width() != frame_.width();
  const int library_columns = wide_lines() ? 40 : columns_;
  if (library_columns != library_columns_) {
    // Single-width lines before anything is written past their 40th column.
    if (library_columns == columns_) single_width_rows();
    resizeterm(rows_, library_columns);
    library_columns_ = library_columns;
    clearok(curscr, TRUE);
    full = true;
  }
  std::vector<int> changed_rows;
  if (wide_lines()) {
    for (int row = 1; row <= screen_rows; ++row) {
      bool changed = full;
      for (int column = 1; column <= frame_.width() && !changed; ++column) {
        changed = frame_.at(row, column) != shown_.at(row, column);
      }
      if (changed) changed_rows.push_back(row);
    }
  }
  if (full) werase(stdscr);
  for (int row = 1; row <= screen_rows; ++row) {
    for (int column = 1; column <= frame_.width(); ++column) {
      const Cell cell = frame_.at(row, column);
      if (full || cell != shown_.at(row, column)) draw_cell(row, column, cell);
    }
  }
  const int want_cursor = cursor_.visible ? 1 : 0;
  if (want_cursor != cursor_state_) {
    curs_set(want_cursor);
    cursor_state_ = want_cursor;
  }
  // A hidden cursor may stay wherever the last change left it: moving it back to the print
  // position after every update would cost bytes for nothing.
  leaveok(stdscr, cursor_.visible ? FALSE : TRUE);
  if (cursor_.visible) {
    const int cell_columns = frame_.width() == 40 && !wide_lines() ? 2 : 1;
    wmove(stdscr, cursor_.row - 1, (cursor_.column - 1) * cell_columns);
  }
  wnoutrefresh(stdscr);
  doupdate();
  // A row the library wrote may have become single width (erased, or scrolled in): every row
  // that changed is made double again.
  double_rows(changed_rows);
  if (cursor_.visible) show_cursor_shape(cursor_.shape);
  shown_ = frame_;
  shown_valid_ = true;
}

void TerminalHost::show_cursor_shape(CursorShape shape) {
  if (shape == shape_shown_ || terminal_ == nullptr || cursor_reset_.empty()) return;
  std::string sequence = cursor_reset_;
  if (shape != CursorShape::standard) {
    const char* set = tigetstr("Ss");
    // tigetstr's "not a string capability" is the pointer -1.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (set == nullptr || set == reinterpret_cast<const char*>(-1)) return;
    // DECSCUSR: 2 a steady block, 4 a steady underline.
    const char* shaped = tiparm(set, shape == CursorShape::block ? 2 : 4);
    if (shaped == nullptr) return;
    sequence = shaped;
    terminal_signals::set_cursor_shaped(true);
  }
  std::fputs(sequence.c_str(), out_file_);
  std::fflush(out_file_);
  shape_shown_ = shape;
  if (shape == CursorShape::standard) terminal_signals::set_cursor_shaped(false);
}

void TerminalHost::draw_cell(int row, int column, Cell cell) {
  const CellStyle style = style_of(cell.attribute, mode_);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.blink) attributes |= A_BLINK;
  if (style.reverse) attributes |= A_REVERSE;
  if (style.underline) attributes |= A_UNDERLINE;
  const short pair = pair_of(cell.attribute);
  const auto put = [&](int x, char32_t glyph) {
    if (style.hidden) glyph = U' ';
    attr_t glyph_attributes = attributes;
    if (glyphs_ == GlyphSet::ascii) {
      // The library's line-drawing table holds the terminal's own acsc characters.
      const AsciiGlyph ascii = ascii_glyph(glyph);
      glyph = static_cast<unsigned char>(ascii.character);
      if (ascii.line_drawing) {
        const chtype line = NCURSES_ACS(ascii.character);
        glyph = static_cast<char32_t>(line & A_CHARTEXT);
        glyph_attributes |= line & A_ATTRIBUTES;
      }
    }
    const std::array<wchar_t, 2> text{static_cast<wchar_t>(glyph), L'\0'};
    cchar_t c{};
    setcchar(&c, text.data(), glyph_attributes, pair, nullptr);
    mvwadd_wch(stdscr, row - 1, x, &c);
  };
  if (frame_.width() == 40 && !wide_lines()) {
    const WideGlyph glyph = wide_glyph(cell.code);
    put(2 * (column - 1), glyph.left);
    put(2 * (column - 1) + 1, glyph.right);
  } else {
    put(column - 1, display_glyph(cell.code));
  }
}

bool TerminalHost::wide_lines() const {
  return double_width_ && frame_.width() == 40 && !too_small_;
}

void TerminalHost::double_rows(const std::vector<int>& rows) {
  const std::string sequence =
      line_width_sequence(rows, true, [](int row) { return terminfo::move_sequence(row, 1); });
  if (sequence.empty()) return;
  std::fputs(sequence.c_str(), out_file_);
  std::fflush(out_file_);
  rows_doubled_ = true;
}

void TerminalHost::single_width_rows() {
  if (!rows_doubled_ || terminal_ == nullptr) return;
  rows_doubled_ = false;
  std::vector<int> rows;
  for (int row = 1; row <= screen_rows; ++row) rows.push_back(row);
  const std::string sequence =
      line_width_sequence(rows, false, [](int row) { return terminfo::move_sequence(row, 1); });
  std::fputs(sequence.c_str(), out_file_);
  std::fflush(out_file_);
}

void TerminalHost::draw_notice() {
  const std::string size = std::to_string(columns_) + " x " + std::to_string(rows_);
  std::string notice = "Please make this terminal at least 80 x 25 (it is " + size + ").";
  // A narrow terminal gets the short form, which still says both sizes.
  if (static_cast<int>(notice.size()) > columns_ - 1) notice = "Need 80 x 25, not " + size;
  werase(stdscr);
  mvwaddnstr(stdscr, 0, 0, notice.c_str(), std::max(0, columns_ - 1));
  if (cursor_state_ != 0) {
    curs_set(0);
    cursor_state_ = 0;
  }
  wnoutrefresh(stdscr);
  doupdate();
  shown_valid_ = false;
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
  if (terminal_ != nullptr) {
    if (hung_up_ || terminal_gone(in_fd_)) {
      // Nothing may be written to a terminal that has gone: the library's farewell goes nowhere.
      const int null_fd = ::open("/dev/null", O_WRONLY);
      if (null_fd >= 0) {
        dup2(null_fd, fileno(out_file_));
        close(null_fd);
      }
      endwin();
      std::fflush(out_file_);
    } else {
      show_cursor_shape(CursorShape::standard);
      single_width_rows();
      endwin();
      std::fflush(out_file_);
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
  if (terminal_ != nullptr) {
    delscreen(terminal_);
    terminal_ = nullptr;
  }
  if (out_file_ != nullptr) std::fclose(out_file_);
  if (in_file_ != nullptr) std::fclose(in_file_);
  out_file_ = nullptr;
  in_file_ = nullptr;
  terminal_signals::uninstall(hung_up_);
}

}  // namespace console
