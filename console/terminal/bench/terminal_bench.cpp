// Figures of the terminal host (printed, not checked): the bytes it writes for a full redraw
// and for one changed cell, per terminal type (on 256-colour terminals also with their own 16
// colours, PCC_COLORS=16, and in direct colour, PCC_COLORS=pc), the processor time console-demo
// takes while it waits for a key, and the wake-ups and processor time of every program at its key
// waits.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/internal/terminal_host.h"
#include "console/process_figures.h"
#include "console/pty_terminal.h"
#include "console/tmux_session.h"

namespace {

using namespace std::chrono_literals;
using console::Cell;
using console::CursorView;
using console::Screen;
using console::TerminalHost;

// A busy screen: every glyph, every colour pair, spread over all 25 rows.
Screen busy_screen() {
  // Codes run on from cell to cell and wrap at 256: row 4 column 17 gives 256, stored as glyph 0.
  // The attribute changes along a row every five columns, so colour changes are frequent, and the
  // remainder by 128 keeps its top bit clear.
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
  // Row 25 and columns 79 and 80 keep the blanks of the new Screen. The line has 56 characters, so
  // column 57 starts it again, and every third row takes the second colour.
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

void output_figures(const char* term, const char* colours = "") {
  setenv("TERM", term, 1);
  setenv("PCC_COLORS", colours, 1);
  const std::string name =
      std::string(term) + (colours[0] != '\0' ? " (" + std::string(colours) + ")" : "");
  console::testing::PtyTerminal pty;
  std::string error;
  auto host = TerminalHost::open(pty.slave(), pty.slave(), error);
  if (host == nullptr) {
    std::printf("  %-20s (cannot open: %s)\n", name.c_str(), error.c_str());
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
  std::printf("  %-20s %10zu %10zu %10zu %10zu\n", name.c_str(), busy, text, redraw, one_cell);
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
  if (const auto load = console::testing::process_load(pid, 5s)) {
    std::printf("  console-demo waiting for a key: %.3f %% of one core over %.1f s (%.1f ms)\n",
                load->percent_of_core, load->seconds, load->run_ms);
  } else {
    std::printf("  (console-demo ended while it was measured)\n");
  }
  session.send_keys({"Escape", "Escape"});
  if (!console::testing::TmuxSession::wait_for_exit(pid, 5s))
    std::printf("  (console-demo did not end)\n");
}

// One measured wait: what to start, how to steer it there, how to recognise the place and how to
// end it.
struct KeyWait {
  const char* program;  // under the build folder
  const char* what;
  std::vector<const char*> keys;   // tmux key names that bring the program to the wait
  const char* shown;               // text on the screen once it waits there
  std::vector<const char*> leave;  // keys that end the program from there
};

// Wake-ups per second and processor time of a program that waits at a key read, over 10 s.
void key_wait_figure(const KeyWait& wait) {
  const std::filesystem::path program = std::filesystem::path(BUILD_DIR) / wait.program;
  if (!std::filesystem::exists(program)) {
    std::printf("  %-44s (not built)\n", wait.what);
    return;
  }
  console::testing::TmuxSession session;
  session.run(program.string());
  for (const char* key : wait.keys) {
    std::this_thread::sleep_for(300ms);
    session.send_key(key);
  }
  if (!session.wait_for_text(wait.shown)) {
    std::printf("  %-44s (did not get there)\n", wait.what);
    return;
  }
  const int pid = session.program_pid();
  std::this_thread::sleep_for(500ms);
  if (const auto load = console::testing::process_load(pid, 10s)) {
    std::printf("  %-44s %8.1f %9.4f %%\n", wait.what, load->wakeups_per_second,
                load->percent_of_core);
  } else {
    std::printf("  %-44s (ended while it was measured)\n", wait.what);
  }
  for (const char* key : wait.leave) {
    session.send_key(key);
    std::this_thread::sleep_for(300ms);
  }
  (void)console::testing::TmuxSession::wait_for_exit(pid, 5s);
}

void key_wait_figures() {
  if (!console::testing::TmuxSession::available()) {
    std::printf("  (tmux is not installed)\n");
    return;
  }
  std::printf("  %-44s %8s %11s\n", "program and key wait", "wakes/s", "cpu");
  const std::vector<KeyWait> waits{
      {"console/console-demo", "console-demo: wait_key", {}, "Console demo", {"Escape", "Escape"}},
      {"console/console-demo",
       "console-demo: input_line",
       {"C-l"},
       "Type a line?",
       {"Enter", "Escape", "Escape"}},
      {"pozzly/pozzly", "pozzly: instructions question (yes/no)", {}, "<Y/N>", {"C-c"}},
      {"pozzly/pozzly",
       "pozzly: site pick on the map (read_key loop)",
       {"n"},
       "Please Pick A Drill Site.",
       {"C-c"}},
      {"pozzly/pozzly",
       "pozzly: leave question (F10)",
       {"n", "F10"},
       "Do You Wish To Leave This Game?",
       {"C-c"}},
      {"draveno/draveno", "draveno: instructions question (wait_key)", {}, "(Y/N)?", {"C-c"}},
      {"draveno/draveno",
       "draveno: number of spots (input_line)",
       {"n"},
       "How many SPOTS",
       {"C-c"}},
  };
  for (const KeyWait& wait : waits) key_wait_figure(wait);
}

}  // namespace

int main() {
  try {
    unsetenv("COLORTERM");  // whatever terminal the benchmark runs in
    std::printf("Bytes written to the terminal\n");
    std::printf("  %-20s %10s %10s %10s %10s\n", "TERM", "busy full", "text full", "redraw",
                "one cell");
    for (const char* term : {"xterm-256color", "xterm", "tmux-256color", "screen", "linux"}) {
      output_figures(term);
    }
    // The palette's nearest entries against the terminal's own 16 colours and the PC's values
    // in direct colour (pc: through xterm-direct and tmux-direct).
    output_figures("xterm-256color", "16");
    output_figures("tmux-256color", "16");
    output_figures("xterm-256color", "pc");
    output_figures("tmux-256color", "pc");
    unsetenv("PCC_COLORS");
    std::printf("Idle processor time\n");
    idle_figure();
    std::printf("Wake-ups and processor time at the key waits, over 10 s each\n");
    key_wait_figures();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "console_terminal_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
