// Figures of the bowling game in a terminal (printed, not checked): the processor time it takes
// while it waits at the bowler-count question and while a roll is paused with P (its own thread
// here, and every thread of the real program in tmux); the measured length of an aiming sweep
// and of a roll, and how many of the rolling ball's positions reached the terminal; and the bytes
// the terminal host writes for one step of the aiming and of the rolling ball in both layouts.
// Apart from the tmux run, the game runs on the terminal host over a pseudo-terminal; keys are
// typed into it from a second thread.
#include <pthread.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/forwarding_host.h"
#include "console/internal/terminal_host.h"
#include "console/process_figures.h"
#include "console/pty_terminal.h"
#include "console/run.h"
#include "console/tmux_session.h"
#include "tembrel/tembrel.h"

namespace {

using namespace std::chrono_literals;
using console::Duration;
using console::Screen;

// What the game showed, as the terminal host was given it, with the host's clock.
struct Observed {
  std::mutex mutex;
  int aim_row = 0;
  std::vector<std::pair<Duration, int>> aim_steps;  // each new row of the aiming ball
  std::vector<Duration> roll_starts;                // the ball first in column 2
  std::map<int, Duration> first_roll;               // each column of the first roll, when drawn
  // The columns of the first roll on the screen at a wait: the host writes its last frame to the
  // terminal before every wait, so these certainly reached it.
  std::set<int> first_roll_at_waits;
  std::vector<Duration> marks;  // a new mark on the first sheet row
  std::vector<Screen> aim_frames;
  std::vector<Screen> roll_frames;
  int roll_column = 0;
  bool asking_count = false;
  int mark_count = 0;
};

int aiming_row(const Screen& s) {
  for (int row = 16; row <= 24; ++row) {
    if (s.at(row, 1).code == 'O') return row;
  }
  return 0;
}

int rolling_column(const Screen& s) {
  for (int row = 16; row <= 24; ++row) {
    for (int column = 2; column <= s.width(); ++column) {
      if (s.at(row, column).code == 'O') return column;
    }
  }
  return 0;
}

int count_marks(const Screen& s) {
  int n = 0;
  for (int column = 1; column <= s.width(); ++column) {
    const int c = s.at(3, column).code;
    if (c == 'X' || c == '/' || (c >= '0' && c <= '9')) ++n;
  }
  return n;
}

// The terminal host with a look at every frame it is given.
class WatchHost final : public console::ForwardingHost {
 public:
  WatchHost(console::TerminalHost& inner, Observed& seen) : ForwardingHost(inner), seen_(seen) {}
  void present(const Screen& screen, const console::CursorView& cursor) override {
    ForwardingHost::present(screen, cursor);
    const Duration t = now();
    const std::lock_guard lock(seen_.mutex);
    seen_.asking_count = screen.row_utf8(12).find("How many bowlers? (1-4):") != std::string::npos;
    const int row = aiming_row(screen);
    if (row != 0 && row != seen_.aim_row) {
      seen_.aim_steps.emplace_back(t, row);
      seen_.aim_frames.push_back(screen);
    }
    seen_.aim_row = row;
    const int column = row == 0 ? rolling_column(screen) : 0;
    if (column == 2 && seen_.roll_column != 2) seen_.roll_starts.push_back(t);
    if (column != 0 && column != seen_.roll_column) seen_.roll_frames.push_back(screen);
    if (column != 0 && seen_.mark_count == 0) seen_.first_roll.try_emplace(column, t);
    seen_.roll_column = column;
    const int marks = count_marks(screen);
    if (marks > seen_.mark_count) seen_.marks.push_back(t);
    seen_.mark_count = marks;
  }
  void wait_until(Duration deadline) override {
    {
      const std::lock_guard lock(seen_.mutex);
      if (seen_.roll_column != 0 && seen_.mark_count == 0) {
        seen_.first_roll_at_waits.insert(seen_.roll_column);
      }
    }
    ForwardingHost::wait_until(deadline);
  }

 private:
  Observed& seen_;
};

double thread_cpu_seconds(pthread_t thread) {
  clockid_t clock{};
  if (pthread_getcpuclockid(thread, &clock) != 0) return -1;
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Runs the game on a terminal host over a pseudo-terminal; `drive` types keys (from another
// thread) and reads what was seen. Returns false when the host could not be opened.
bool run_game(bool monochrome, Observed& seen,
              const std::function<void(console::testing::PtyTerminal&, pthread_t)>& drive) {
  setenv("TERM", "xterm-256color", 1);
  if (monochrome) {
    setenv("NO_COLOR", "1", 1);
  } else {
    unsetenv("NO_COLOR");
  }
  console::testing::PtyTerminal pty;
  std::string error;
  auto host = console::TerminalHost::open(pty.slave(), pty.slave(), error);
  if (host == nullptr) {
    std::printf("  (cannot open the terminal host: %s)\n", error.c_str());
    return false;
  }
  WatchHost watch(*host, seen);
  const pthread_t game_thread = pthread_self();
  std::thread driver([&] { drive(pty, game_thread); });
  (void)console::run_program(watch, console::ProgramInfo{"tembrel"}, tembrel::run);
  driver.join();
  return true;
}

bool wait_for(Observed& seen, const std::function<bool(const Observed&)>& test,
              Duration limit = 20s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    {
      const std::lock_guard lock(seen.mutex);
      if (test(seen)) return true;
    }
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

void set_up(console::testing::PtyTerminal& pty, Observed& seen, const std::string& difficulty) {
  (void)wait_for(seen, [](const Observed& s) { return s.asking_count; });
  pty.type("1");
  std::this_thread::sleep_for(100ms);
  pty.type("a\r");
  std::this_thread::sleep_for(100ms);
  pty.type(difficulty + "\r");
}

// Releases the next ball and sends Esc while it rolls: the program ends.
void leave(console::testing::PtyTerminal& pty, Observed& seen) {
  (void)wait_for(seen, [](const Observed& s) { return s.aim_row != 0; });
  pty.type(" ");
  (void)wait_for(seen, [](const Observed& s) { return s.roll_column != 0; });
  pty.type("\x1b");
}

double ms(Duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void idle_figures() {
  Observed seen;
  double question_percent = -1;
  double pause_percent = -1;
  const bool ran = run_game(false, seen, [&](console::testing::PtyTerminal& pty, pthread_t game) {
    (void)wait_for(seen, [](const Observed& s) { return s.asking_count; });
    std::this_thread::sleep_for(300ms);
    double before = thread_cpu_seconds(game);
    std::this_thread::sleep_for(5s);
    question_percent = (thread_cpu_seconds(game) - before) / 5.0 * 100.0;
    set_up(pty, seen, "60");
    (void)wait_for(seen, [](const Observed& s) { return s.aim_row != 0; });
    pty.type(" p");  // release, then the p key (P with Caps Lock on) while it rolls
    (void)wait_for(seen, [](const Observed& s) { return s.roll_column != 0; });
    std::this_thread::sleep_for(300ms);
    before = thread_cpu_seconds(game);
    std::this_thread::sleep_for(5s);
    pause_percent = (thread_cpu_seconds(game) - before) / 5.0 * 100.0;
    {
      const std::lock_guard lock(seen.mutex);
      if (!seen.marks.empty()) std::printf("  (the roll did not pause)\n");
    }
    pty.type("x");
    (void)wait_for(seen, [](const Observed& s) { return !s.marks.empty(); });
    leave(pty, seen);
  });
  if (!ran) return;
  std::printf("  at the bowler-count question:  %.3f %% of one core over 5 s\n", question_percent);
  std::printf("  roll paused with P:            %.3f %% of one core over 5 s\n", pause_percent);
}

// A text of the 40-column layout as the terminal shows it: every cell two columns wide.
std::string doubled(std::string_view text) {
  std::string out;
  for (const char c : text) {
    out += c;
    out += ' ';
  }
  out.pop_back();
  return out;
}

// The aiming ball: an O at the start of a lane row.
bool ball_in_column_one(const std::string& capture) {
  std::istringstream rows(capture);
  int row = 0;
  for (std::string line; std::getline(rows, line);) {
    if (++row >= 16 && row <= 24 && line.rfind('O', 0) == 0) return true;
  }
  return false;
}

// The real program in tmux, every thread of it, over 10 s at each wait.
void process_idle_figures() {
  if (!console::testing::TmuxSession::available()) {
    std::printf("  (tmux is not installed)\n");
    return;
  }
  console::testing::TmuxSession session;
  session.run(TEMBREL_PATH);
  if (!session.wait_for_text(doubled("How many bowlers? (1-4):"))) {
    std::printf("  (the game did not start)\n");
    return;
  }
  const int pid = session.program_pid();
  const auto measure = [&](const char* what) {
    std::this_thread::sleep_for(500ms);
    const auto load = console::testing::process_load(pid, 10s);
    if (!load) {
      std::printf("  %-30s (the game has ended)\n", what);
      return;
    }
    std::printf("  %-30s %.4f %% of one core, %.1f wake-ups a second\n", what,
                load->percent_of_core, load->wakeups_per_second);
  };
  measure("at the bowler-count question:");
  session.send_key("1");
  (void)session.wait_for_text(doubled("Bowler 1's name:?"));
  session.send_keys({"a", "Enter"});
  (void)session.wait_for_text(doubled("Difficulty Level (0-60)."));
  session.send_keys({"6", "0", "Enter"});
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!ball_in_column_one(session.capture()) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(10ms);
  }
  // The release and the p key (P with Caps Lock on) in one go: the roll pauses at its first step.
  session.send_keys({"Space", "p"});
  measure("roll paused with P:");
  // Still in the first step of the roll: the ball in column 2 (terminal columns 3 and 4).
  if (session.capture().find("\n  O") == std::string::npos) std::printf("  (no pause seen)\n");
  session.send_key("x");
  std::this_thread::sleep_for(1500ms);
  while (!ball_in_column_one(session.capture()) && std::chrono::steady_clock::now() < end + 10s) {
    std::this_thread::sleep_for(10ms);
  }
  session.send_keys({"Space", "Escape"});
  if (!console::testing::TmuxSession::wait_for_exit(pid, 5s)) std::printf("  (did not end)\n");
}

void pacing_figures(bool monochrome, const std::string& difficulty) {
  Observed seen;
  const bool ran = run_game(monochrome, seen, [&](console::testing::PtyTerminal& pty, pthread_t) {
    set_up(pty, seen, difficulty);
    // Two whole sweeps (16 steps each) after the first step.
    (void)wait_for(
        seen, [](const Observed& s) { return s.aim_steps.size() >= 33; }, 60s);
    pty.type(" ");
    (void)wait_for(seen, [](const Observed& s) { return !s.marks.empty(); });
    leave(pty, seen);
  });
  if (!ran) return;
  const std::lock_guard lock(seen.mutex);
  if (seen.aim_steps.size() < 33 || seen.roll_starts.empty() || seen.marks.empty()) {
    std::printf("  difficulty %-3s (not measured)\n", difficulty.c_str());
    return;
  }
  const Duration sweep = seen.aim_steps[17].first - seen.aim_steps[1].first;
  const Duration sweep2 = seen.aim_steps[33 - 1].first - seen.aim_steps[17 - 1].first;
  std::printf("  %2d columns, difficulty %-3s sweep %7.1f ms, %7.1f ms (step %5.1f ms)\n",
              monochrome ? 80 : 40, difficulty.c_str(), ms(sweep), ms(sweep2), ms(sweep) / 16.0);
  // The roll: from column 2 to the first column of the pin area (width - 4) the rumble paces it;
  // then four steps through the pins (and the clicks of any pins a chain knocks down).
  const int width = monochrome ? 80 : 40;
  const auto at = [&](int column) { return seen.first_roll.find(column); };
  if (at(2) == seen.first_roll.end() || at(width - 4) == seen.first_roll.end()) return;
  int shown = 0;
  for (int column = 2; column <= width - 1; ++column) {
    shown += static_cast<int>(seen.first_roll_at_waits.count(column));
  }
  std::printf(
      "  %2d columns, difficulty %-3s roll: %d steps to the pins %6.1f ms, the pins and the mark "
      "%5.1f ms; %d of %d ball positions shown\n",
      width, difficulty.c_str(), width - 6, ms(at(width - 4)->second - at(2)->second),
      ms(seen.marks.front() - at(width - 4)->second), shown, width - 2);
}

// Replays recorded frames through a fresh terminal host and counts the bytes of each change.
void byte_figures(bool monochrome) {
  Observed seen;
  const bool ran = run_game(monochrome, seen, [&](console::testing::PtyTerminal& pty, pthread_t) {
    set_up(pty, seen, "0");
    (void)wait_for(seen, [](const Observed& s) { return s.aim_steps.size() >= 20; });
    pty.type(" ");
    (void)wait_for(seen, [](const Observed& s) { return !s.marks.empty(); });
    leave(pty, seen);
  });
  if (!ran) return;
  std::vector<Screen> aim;
  std::vector<Screen> roll;
  {
    const std::lock_guard lock(seen.mutex);
    aim.assign(seen.aim_frames.begin() + 2, seen.aim_frames.begin() + 18);
    // The roll to the pins: from column 3 (the first step moves the ball out of column 1) on.
    for (std::size_t i = 1; i < seen.roll_frames.size() && i < 30; ++i) {
      roll.push_back(seen.roll_frames[i]);
    }
  }
  const auto measure = [&](const std::vector<Screen>& frames) {
    console::testing::PtyTerminal pty;
    std::string error;
    auto host = console::TerminalHost::open(pty.slave(), pty.slave(), error);
    std::vector<std::size_t> sizes;
    if (host == nullptr || frames.size() < 2) return sizes;
    host->present(frames.front(), console::CursorView{});
    host->flush();
    pty.clear();
    for (std::size_t i = 1; i < frames.size(); ++i) {
      host->present(frames[i], console::CursorView{});
      host->flush();
      sizes.push_back(pty.settled_output().size());
      pty.clear();
    }
    host->shut_down(frames.back());
    return sizes;
  };
  const auto print = [&](const char* what, const std::vector<std::size_t>& sizes) {
    if (sizes.empty()) return;
    std::size_t total = 0;
    for (const std::size_t n : sizes) total += n;
    std::printf("  %2d columns, %-8s %5.1f bytes a step (min %zu, max %zu, %zu steps)\n",
                monochrome ? 80 : 40, what,
                static_cast<double>(total) / static_cast<double>(sizes.size()),
                *std::min_element(sizes.begin(), sizes.end()),
                *std::max_element(sizes.begin(), sizes.end()), sizes.size());
  };
  print("aiming", measure(aim));
  print("rolling", measure(roll));
}

}  // namespace

int main() {
  try {
    std::printf("Idle processor time of the game's thread (terminal host in this process)\n");
    idle_figures();
    std::printf("Idle processor time of the whole program (the real binary in tmux)\n");
    process_idle_figures();
    std::printf(
        "Pacing (terminal host, real clock; a sweep is 16 steps, row 23 up to 16 and down to "
        "24)\n");
    for (const char* difficulty : {"0", "10", "60"}) pacing_figures(false, difficulty);
    for (const char* difficulty : {"0", "10", "60"}) pacing_figures(true, difficulty);
    std::printf("Bytes written to the terminal (xterm-256color) per ball step\n");
    byte_figures(false);
    byte_figures(true);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tembrel_bench: %s\n", error.what());
    return 1;
  }
}
