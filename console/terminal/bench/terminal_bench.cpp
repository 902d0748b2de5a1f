// Figures of the terminal host (printed, not checked): the bytes it writes for a full redraw
// and for one changed cell, per terminal type, and the processor time console-demo takes
// while it waits for a key.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "console/pty_terminal.h"
#include "console/tmux_session.h"
#include "terminal_host.h"

namespace {

using namespace std::chrono_literals;
using console::Cell;
using console::CursorView;
using console::Screen;
using console::TerminalHost;

// A busy screen: every glyph, every colour pair, spread over all 25 rows.
Screen busy_screen() {
  Screen screen;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      screen.at(row, column) = Cell{static_cast<std::uint8_t>((row - 1) * 80 + column - 1),
                                    static_cast<std::uint8_t>((row * 7 + column / 5) % 128)};
    }
  }
  return screen;
}

// A typical program screen: text in a few colours on a plain background.
Screen text_screen() {
  Screen screen;
  const std::string line = "The quick brown fox jumps over the lazy dog. 0123456789 ";
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= 78; ++column) {
      const auto code =
          static_cast<std::uint8_t>(line[static_cast<std::size_t>(column - 1) % line.size()]);
      screen.at(row, column) = Cell{code, static_cast<std::uint8_t>(row % 3 == 0 ? 0x1E : 0x07)};
    }
  }
  return screen;
}

void output_figures(const char* term) {
  setenv("TERM", term, 1);
  console::testing::PtyTerminal pty;
  std::string error;
  auto host = TerminalHost::open(pty.slave(), pty.slave(), error);
  if (host == nullptr) {
    std::printf("  %-16s (cannot open: %s)\n", term, error.c_str());
    return;
  }
  pty.clear();
  host->present(busy_screen(), CursorView{});
  host->flush();
  const std::size_t busy = pty.settled_output().size();

  Screen screen = text_screen();
  pty.clear();
  host->present(screen, CursorView{});
  host->flush();
  const std::size_t text = pty.settled_output().size();

  pty.clear();
  screen.at(12, 40) = Cell{'#', 0x4F};
  host->present(screen, CursorView{});
  host->flush();
  const std::size_t one_cell = pty.settled_output().size();

  pty.clear();
  raise(SIGWINCH);  // a full redraw of the same screen, as after a resize or a resume
  host->present(screen, CursorView{});
  host->flush();
  const std::size_t redraw = pty.settled_output().size();
  host->shut_down(screen);
  std::printf("  %-16s %10zu %10zu %10zu %10zu\n", term, busy, text, redraw, one_cell);
}

long process_ticks(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close_paren = line.rfind(')');
  if (close_paren == std::string::npos) return -1;
  std::istringstream fields(line.substr(close_paren + 2));
  std::string field;
  long utime = 0;
  long stime = 0;
  // Fields after the name: state(3) ... utime(14) stime(15).
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14) utime = std::stol(field);
    if (index == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// Processor time of a process in nanoseconds (the scheduler's own count, finer than ticks).
long long process_run_ns(int pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long run_ns = -1;
  schedstat >> run_ns;
  return run_ns;
}

void idle_figure() {
  if (!console::testing::TmuxSession::available()) {
    std::printf("  (tmux is not installed)\n");
    return;
  }
  console::testing::TmuxSession session;
  session.run(CONSOLE_DEMO_PATH);
  if (!session.wait_for_text("Console demo")) {
    std::printf("  (console-demo did not start)\n");
    return;
  }
  const int pid = session.program_pid();
  std::this_thread::sleep_for(500ms);
  const long before = process_ticks(pid);
  const long long before_ns = process_run_ns(pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(5s);
  const long after = process_ticks(pid);
  const long long after_ns = process_run_ns(pid);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double percent = 100.0 * static_cast<double>(after - before) /
                         static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
  std::printf("  console-demo waiting for a key: %.2f %% of one core over %.1f s (%ld ticks)\n",
              percent, seconds, after - before);
  if (before_ns >= 0 && after_ns >= 0) {
    std::printf("  by the scheduler's count: %.3f %% (%.1f ms of processor time)\n",
                100.0 * static_cast<double>(after_ns - before_ns) / 1e9 / seconds,
                static_cast<double>(after_ns - before_ns) / 1e6);
  }
  session.send_keys({"Escape", "Escape"});
  if (!console::testing::TmuxSession::wait_for_exit(pid, 5s))
    std::printf("  (console-demo did not end)\n");
}

}  // namespace

int main() {
  try {
    std::printf("Bytes written to the terminal\n");
    std::printf("  %-16s %10s %10s %10s %10s\n", "TERM", "busy full", "text full", "redraw",
                "one cell");
    for (const char* term : {"xterm-256color", "xterm", "tmux-256color", "screen", "linux"}) {
      output_figures(term);
    }
    std::printf("Idle processor time\n");
    idle_figure();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "console_terminal_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
