// Figures of the depth-charge game (printed, not checked): the bytes the terminal host writes for
// each step of the arc and of the torpedo run, the processor time the real program takes while
// it waits at its questions, the time from start to its first screen, and the pace of a throw
// and of a torpedo in a real pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <mutex>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/forwarding_host.h"
#include "console/headless.h"
#include "console/internal/terminal_host.h"
#include "console/keyboard.h"
#include "console/process_figures.h"
#include "console/pty_terminal.h"
#include "console/screen.h"
#include "console/tmux_session.h"
#include "depth_charge_game.h"
#include "drift_table.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// --- Bytes per animation step ------------------------------------------------------------------

// The screens the console sends before each wait: what the terminal host must show then.
using FrameHost = console::FrameRecorder;

struct Frames {
  console::Screen board;
  std::vector<console::Screen> steps;
};

// The frames of a throw to level 1 F (drift 2: the arc pauses at all 14 positions) or of a
// torpedo that hits, after the screen they start from.
Frames record(bool torpedo) {
  console::HeadlessHost inner;
  FrameHost host(inner);
  Frames result;
  (void)console::run_program(host, {"kestrum_bench"}, [&] {
    kestrum::DepthChargeGame game;
    for (int cell = 0; cell < kestrum::cell_count; ++cell) {
      game.board_cells[static_cast<std::size_t>(cell)] = 'A' + cell % kestrum::quadrant_count;
    }
    game.drift_table = kestrum::drift_values;
    game.captain_name = "BENCH   ";
    if (torpedo) {
      kestrum::draw_periscope_screen();
      result.board = console::current_screen();
      game.torpedo_outcome = kestrum::torpedo_hits;
      kestrum::fire_torpedo(game);
    } else {
      kestrum::draw_ship_screen(game);
      kestrum::draw_board(game);
      result.board = console::current_screen();
      game.target_level = 1;
      game.target_cell = 5;
      kestrum::throw_charge(game);
    }
    console::end_program();
  });
  result.steps = host.frames;
  return result;
}

// Whether a frame shows the torpedo in its column.
bool shows_torpedo(const console::Screen& frame) {
  for (int row = 13; row <= 22; ++row) {
    if (frame.at(row, 39).code == 221) return true;
  }
  return false;
}

void print_step_bytes(const char* term, const char* what, const Frames& frames,
                      bool (*counted)(const console::Screen&)) {
  setenv("TERM", term, 1);
  console::testing::PtyTerminal pty;
  std::string error;
  auto host = console::TerminalHost::open(pty.slave(), pty.slave(), error);
  if (host == nullptr) {
    std::printf("  %-16s (cannot open: %s)\n", term, error.c_str());
    return;
  }
  host->present(frames.board, console::CursorView{});
  host->flush();
  std::vector<std::size_t> sizes;
  for (const console::Screen& frame : frames.steps) {
    // A wait on the screen as it started (the launch tones) changes nothing.
    if (frame == frames.board) continue;
    pty.clear();
    host->present(frame, console::CursorView{});
    host->flush();
    const std::size_t size = pty.settled_output().size();
    if (counted(frame)) sizes.push_back(size);
  }
  host->shut_down(frames.steps.back());
  const auto [low, high] = std::ranges::minmax(sizes);
  const double mean = static_cast<double>(std::accumulate(sizes.begin(), sizes.end(), 0UL)) /
                      static_cast<double>(sizes.size());
  std::printf("  %-16s %-30s %3zu steps: %6.1f bytes a step (%zu to %zu)\n", term, what,
              sizes.size(), mean, low, high);
}

// --- The real program in a pseudo-terminal, with the time of every piece of output -----------

class Program {
 public:
  Program() {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    start_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      execl(KESTRUM_PATH, KESTRUM_PATH, static_cast<char*>(nullptr));
      _exit(127);
    }
    reader_ = std::thread([this] { read_loop(); });
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    stop_ = true;
    reader_.join();
    close(master_);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  struct Chunk {
    Clock::time_point at;
    std::string bytes;
  };

  [[nodiscard]] int pid() const { return pid_; }
  [[nodiscard]] Clock::time_point started() const { return start_; }
  void type(std::string_view bytes) const {
    [[maybe_unused]] const auto n = write(master_, bytes.data(), bytes.size());
  }
  // The time the output first contained `text`, searching from chunk `from` on.
  [[nodiscard]] std::optional<Clock::time_point> wait_for(std::string_view text,
                                                          std::size_t from = 0,
                                                          std::chrono::milliseconds limit = 10s) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      {
        const std::lock_guard lock(mutex_);
        std::string joined;
        for (std::size_t i = from; i < chunks_.size(); ++i) {
          joined += chunks_[i].bytes;
          if (joined.find(text) != std::string::npos) return chunks_[i].at;
        }
      }
      std::this_thread::sleep_for(1ms);
    }
    return std::nullopt;
  }
  // Waits until no output has come for `quiet`, and returns a copy of the chunks since `from`.
  std::vector<Chunk> settle(std::size_t from, std::chrono::milliseconds quiet) {
    for (;;) {
      std::this_thread::sleep_for(20ms);
      const std::lock_guard lock(mutex_);
      const auto last = chunks_.empty() ? start_ : chunks_.back().at;
      if (Clock::now() - last >= quiet) {
        return {chunks_.begin() + static_cast<std::ptrdiff_t>(std::min(from, chunks_.size())),
                chunks_.end()};
      }
    }
  }
  [[nodiscard]] std::size_t chunk_count() {
    const std::lock_guard lock(mutex_);
    return chunks_.size();
  }

 private:
  void read_loop() {
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 5) <= 0) continue;
      char buffer[8192];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      const std::lock_guard lock(mutex_);
      chunks_.push_back({Clock::now(), std::string(buffer, static_cast<std::size_t>(n))});
    }
  }

  int master_ = -1;
  int pid_ = -1;
  Clock::time_point start_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Chunk> chunks_;
  std::thread reader_;
};

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

void start_up_figure() {
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    Program program;
    const auto shown = program.wait_for("Captain?");
    if (!shown) {
      std::printf("  (the name question did not appear)\n");
      return;
    }
    times.push_back(ms_between(program.started(), *shown));
  }
  std::ranges::sort(times);
  std::printf("  start to the name question: %.1f ms (median of 5; %.1f to %.1f)\n", times[2],
              times.front(), times.back());
}

// The first and last output of an animation started by the last key typed.
void print_span(const char* what, const std::vector<Program::Chunk>& chunks,
                Clock::time_point typed) {
  if (chunks.empty()) {
    std::printf("  %-34s (no output)\n", what);
    return;
  }
  std::printf("  %-34s %7.0f ms (first output %.0f ms after the key)\n", what,
              ms_between(chunks.front().at, chunks.back().at),
              ms_between(typed, chunks.front().at));
}

std::optional<Clock::time_point> first_with(const std::vector<Program::Chunk>& chunks,
                                            std::string_view text, Clock::time_point after) {
  for (const auto& chunk : chunks) {
    if (chunk.at >= after && chunk.bytes.find(text) != std::string::npos) return chunk.at;
  }
  return std::nullopt;
}

std::optional<Clock::time_point> last_with(const std::vector<Program::Chunk>& chunks,
                                           std::string_view text, Clock::time_point before) {
  std::optional<Clock::time_point> found;
  for (const auto& chunk : chunks) {
    if (chunk.at < before && chunk.bytes.find(text) != std::string::npos) found = chunk.at;
  }
  return found;
}

void pacing_figures() {
  Program program;
  if (!program.wait_for("Captain?")) {
    std::printf("  (the name question did not appear)\n");
    return;
  }
  program.type("bench\r");
  if (!program.wait_for("Instructions?")) return;
  program.type("n");
  if (!program.wait_for("Choose a level")) return;
  (void)program.settle(0, 300ms);

  struct Throw {
    const char* what;
    const char* keys;
  };
  for (const Throw& t :
       {Throw{"throw to level 1 A (left half)", "1A"}, Throw{"throw to level 3 X", "3X"}}) {
    program.type(std::string_view(t.keys, 1));
    (void)program.wait_for("Choose a quadrant", program.chunk_count() - 1);
    (void)program.settle(0, 200ms);
    const std::size_t from = program.chunk_count();
    const auto typed = Clock::now();
    program.type(std::string_view(t.keys + 1, 1));
    print_span(t.what, program.settle(from, 800ms), typed);
  }

  // The third charge of the volley, then the torpedo.
  program.type("2");
  (void)program.settle(0, 200ms);
  const std::size_t from = program.chunk_count();
  const auto typed = Clock::now();
  program.type("V");
  const std::vector<Program::Chunk> chunks = program.settle(from, 3000ms);
  const auto periscope = first_with(chunks, "┼", typed);
  const auto first_run = periscope ? first_with(chunks, "▌", *periscope) : std::nullopt;
  const auto message = periscope ? first_with(chunks, "Captain", *periscope) : std::nullopt;
  const auto ship = message ? first_with(chunks, "LEVEL", *message) : std::nullopt;
  if (!periscope || !first_run || !message || !ship) {
    std::printf("  (the torpedo was not seen whole)\n");
    return;
  }
  const auto last_mark = last_with(chunks, "°", *ship);
  const bool hit = last_mark.has_value();
  std::printf("  %-34s %7.0f ms (periscope shown to the first torpedo position)\n",
              "torpedo launch tones", ms_between(*periscope, *first_run));
  std::printf("  %-34s %7.0f ms (first position to the outcome message)\n", "torpedo run",
              ms_between(*first_run, *message));
  if (hit) {
    std::printf("  %-34s %7.0f ms (message to the last mark)\n", "explosion marks",
                ms_between(*message, *last_mark));
  }
  std::printf("  %-34s %7.0f ms (%s to the next destroyer screen)\n", "2-second pause",
              ms_between(hit ? *last_mark : *message, *ship),
              hit ? "last explosion mark" : "outcome message");
}

// --- Idle processor time -----------------------------------------------------------------------

void print_cpu(const char* what, int pid, std::chrono::milliseconds settle = 500ms,
               std::chrono::milliseconds window = 3s) {
  std::this_thread::sleep_for(settle);
  const auto load = console::testing::process_load(pid, window);
  if (!load) {
    std::printf("  %-36s (the program has ended)\n", what);
    return;
  }
  std::printf("  %-36s %.3f %% of one core (%.1f ms over %.1f s)\n", what, load->percent_of_core,
              load->run_ms, load->seconds);
}

// Waits until the pane shows one of `texts`: its index, or -1 once `limit` has passed.
int wait_for_any(const console::testing::TmuxSession& session,
                 std::initializer_list<std::string_view> texts,
                 std::chrono::milliseconds limit = 15s) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    const std::string screen = session.capture();
    int index = 0;
    for (std::string_view text : texts) {
      if (screen.find(text) != std::string::npos) return index;
      ++index;
    }
    std::this_thread::sleep_for(10ms);
  }
  return -1;
}

// From the quadrant question of the first charge on: a charge on every cell in turn until
// either ship is sunk, with the processor time inside the first 2-second pause after a torpedo.
// True at the play-again question.
bool play_to_the_end(console::testing::TmuxSession& session, int pid) {
  bool pause_measured = false;
  for (int cell = 0; cell < kestrum::cell_count; ++cell) {
    if (cell > 0) {
      session.send_key(std::string(1, static_cast<char>('1' + cell / kestrum::quadrant_count)));
      if (wait_for_any(session, {"Choose a quadrant"}) < 0) return false;
    }
    session.send_key(std::string(1, static_cast<char>('a' + cell % kestrum::quadrant_count)));
    for (;;) {
      const int seen = wait_for_any(
          session, {"Choose a level", "Play Again?", "Torpedo Missed", "Torpedo Broadside"});
      if (seen < 0) return false;
      if (seen == 0) break;
      if (seen == 1) return true;
      if (!pause_measured) {
        // The message, then at most 350 ms of explosion marks, then the 2 seconds.
        print_cpu("inside the 2-second pause", pid, 400ms, 1400ms);
        pause_measured = true;
      }
      if (wait_for_any(session, {"Choose a level", "Play Again?"}) < 0) return false;
    }
  }
  return false;
}

void idle_figures() {
  if (!console::testing::TmuxSession::available()) {
    std::printf("  (tmux is not installed)\n");
    return;
  }
  console::testing::TmuxSession session;
  session.run(KESTRUM_PATH);
  if (!session.wait_for_text("What Is Your First Name Captain?")) {
    std::printf("  (kestrum did not start)\n");
    return;
  }
  const int pid = session.program_pid();
  print_cpu("at the name question", pid);
  session.send_text("bench");
  session.send_key("Enter");
  if (!session.wait_for_text("Would You Like Instructions? <Y/N>")) return;
  print_cpu("at the instructions question", pid);
  session.send_key("y");
  if (!session.wait_for_text("Strike Any Key To Continue")) return;
  print_cpu("at the any-key wait", pid);
  session.send_key("Space");
  if (!session.wait_for_text("Choose a level 1, 2, or 3")) return;
  // The opening tune (about 5 s) plays while the first question waits: the sound player works.
  print_cpu("at the level question, tune playing", pid, 300ms);
  print_cpu("at the level question, tune over", pid, 2s);
  session.send_key("1");
  if (!session.wait_for_text("Choose a quadrant A thru X")) return;
  print_cpu("at the quadrant question", pid);
  session.send_keys({"F10"});
  if (!session.wait_for_text("Do You Wish To Leave This Game? <Y/N>")) return;
  print_cpu("at the leave-game question", pid);
  session.send_key("n");
  if (!play_to_the_end(session, pid)) {
    std::printf("  (the game did not reach its end screen)\n");
    return;
  }
  // The end tune (up to about 18 s) goes on under the play-again question.
  print_cpu("at the play-again question, tune", pid, 500ms);
  print_cpu("at the play-again question, over", pid, 20s);
  session.send_key("n");
  if (!console::testing::TmuxSession::wait_for_exit(pid, 5s)) std::printf("  (did not end)\n");
}

}  // namespace

int main() {
  try {
    std::printf("Bytes written to the terminal per animation step (changed cells only)\n");
    const Frames arc = record(false);
    const Frames torpedo = record(true);
    for (const char* term : {"xterm-256color", "tmux-256color", "linux"}) {
      print_step_bytes(term, "throw to level 1 F (arc, fall)", arc,
                       [](const console::Screen&) { return true; });
      print_step_bytes(term, "torpedo run", torpedo, shows_torpedo);
      print_step_bytes(term, "torpedo outcome and explosion", torpedo,
                       [](const console::Screen& frame) { return !shows_torpedo(frame); });
    }
    std::printf("Start-up\n");
    start_up_figure();
    std::printf("Pace in a pseudo-terminal (pause step 0.5 ms)\n");
    pacing_figures();
    std::printf("Idle processor time\n");
    idle_figures();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrum_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
