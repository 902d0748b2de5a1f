// Figures of the viewer in an 80 x 25 pseudo-terminal (printed, not checked), beside less on the
// same files in the same harness: the bytes written and the time from the key to the last byte
// of the screen for opening a file of 5,000 short lines (and one of 160-column lines), one Down,
// one PgDn and one Right; and the processor time the viewer takes while it shows a file.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/process_figures.h"
#include "console/pty_terminal.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Output has settled when nothing more has come for this long.
constexpr auto settle_time = 300ms;

struct Figure {
  std::size_t bytes = 0;
  double milliseconds = 0;
};

// A program running on the pseudo-terminal's far end, in `directory`.
class Program {
 public:
  Program(console::testing::PtyTerminal& pty, const std::vector<std::string>& argv,
          const std::filesystem::path& directory)
      : pty_(pty) {
    start_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(pty.slave(), TIOCSCTTY, 0);
      dup2(pty.slave(), 0);
      dup2(pty.slave(), 1);
      dup2(pty.slave(), 2);
      if (chdir(directory.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      setenv("LESSHISTFILE", "-", 1);
      unsetenv("LESS");
      unsetenv("NO_COLOR");
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~Program() {
    if (pid_ <= 0) return;
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(20ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  [[nodiscard]] int pid() const { return pid_; }

  // What the program writes from now until it settles, timed from `from`.
  Figure settle(Clock::time_point from) {
    std::size_t size = pty_.output().size();
    Clock::time_point last_change = Clock::now();
    std::size_t first = already_;
    for (;;) {
      std::this_thread::sleep_for(200us);
      const std::size_t now = pty_.output().size();
      if (now != size) {
        size = now;
        last_change = Clock::now();
      } else if (Clock::now() - last_change >= settle_time) {
        break;
      }
    }
    already_ = size;
    const bool wrote = size > first;
    return Figure{
        size - first,
        wrote ? std::chrono::duration<double, std::milli>(last_change - from).count() : 0.0};
  }
  Figure start_up() { return settle(start_); }
  Figure press(const std::string& bytes) {
    const auto at = Clock::now();
    pty_.type(bytes);
    return settle(at);
  }
  // Keys as the terminal sends them: in the cursor-key mode the program asked for.
  [[nodiscard]] std::string cursor_key(char final_byte) {
    const bool application = pty_.output().find("\x1b[?1h") != std::string::npos;
    return std::string(application ? "\x1bO" : "\x1b[") + final_byte;
  }

 private:
  console::testing::PtyTerminal& pty_;
  int pid_ = -1;
  Clock::time_point start_;
  std::size_t already_ = 0;
};

struct Figures {
  Figure open;
  Figure down;
  Figure page_down;
  Figure right;
  std::optional<double> idle_percent;
};

Figures measure_viewer(const std::filesystem::path& directory, const std::string& file, bool idle) {
  console::testing::PtyTerminal pty;
  Program program(pty, {LORRIN_PATH}, directory);
  (void)program.start_up();
  // The prompt offers "*.*" in overwrite mode: the name (3 characters or more) covers it.
  (void)program.press(file);
  Figures figures;
  figures.open = program.press("\r");
  figures.down = program.press(program.cursor_key('B'));
  figures.page_down = program.press("\x1b[6~");
  figures.right = program.press(program.cursor_key('C'));
  if (idle) {
    if (const auto load = console::testing::process_load(program.pid(), 5s)) {
      figures.idle_percent = load->percent_of_core;
    }
  }
  (void)program.press("\x1b");
  (void)program.press("\x1b");
  return figures;
}

Figures measure_less(const std::filesystem::path& directory, const std::string& file) {
  console::testing::PtyTerminal pty;
  Program program(pty, {"less", file}, directory);
  Figures figures;
  figures.open = program.start_up();
  figures.down = program.press(program.cursor_key('B'));
  figures.page_down = program.press("\x1b[6~");
  figures.right = program.press(program.cursor_key('C'));
  (void)program.press("q");
  return figures;
}

bool less_available() {
  return std::system("less --version >/dev/null 2>&1") == 0;
}

void print_row(const char* what, const Figure& viewer, const std::optional<Figure>& less) {
  std::printf("  %-8s %10zu %10.1f", what, viewer.bytes, viewer.milliseconds);
  if (less) std::printf(" %10zu %10.1f", less->bytes, less->milliseconds);
  std::printf("\n");
}

void print_file(const char* title, const std::filesystem::path& directory, const std::string& file,
                bool idle) {
  const Figures viewer = measure_viewer(directory, file, idle);
  std::optional<Figures> less;
  if (less_available()) less = measure_less(directory, file);
  std::printf("%s\n", title);
  std::printf("  %-8s %10s %10s %10s %10s\n", "", "lorrin B", "ms", "less B", "ms");
  const auto pick = [&](Figure Figures::*member) -> std::optional<Figure> {
    if (!less) return std::nullopt;
    return (*less).*member;
  };
  print_row("open", viewer.open, pick(&Figures::open));
  print_row("Down", viewer.down, pick(&Figures::down));
  print_row("PgDn", viewer.page_down, pick(&Figures::page_down));
  print_row("Right", viewer.right, pick(&Figures::right));
  if (!less) std::printf("  (less is not installed: its columns are left out)\n");
  if (viewer.idle_percent) {
    std::printf("  lorrin idle while the file is shown: %.3f %% of one core over 5 s\n",
                *viewer.idle_percent);
  }
}

}  // namespace

int main() {
  try {
    std::string pattern = (std::filesystem::temp_directory_path() / "lorrin-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const std::filesystem::path directory = pattern;
    {
      std::ofstream short_lines(directory / "short.txt", std::ios::binary);
      // Short enough for the viewer: 5,000 lines in fewer than 90,000 bytes.
      for (int i = 1; i <= 5000; ++i) short_lines << "Line " << i << " of 5000\n";
      // 160-column lines, as many as the viewer's 90,000 bytes hold.
      std::ofstream wide_lines(directory / "wide.txt", std::ios::binary);
      for (int i = 1; i <= 550; ++i) {
        std::string line = "Line " + std::to_string(i) + " ";
        while (line.size() < 160) line += static_cast<char>('a' + line.size() % 26);
        wide_lines << line << '\n';
      }
    }
    std::printf(
        "80 x 25 pseudo-terminal, TERM=xterm-256color; bytes written and milliseconds\n"
        "from the key to the last byte\n");
    print_file("5,000 lines of 11 to 14 characters (LF line ends)", directory, "short.txt", true);
    print_file("550 lines of 160 characters (LF line ends)", directory, "wide.txt", false);
    std::filesystem::remove_all(directory);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lorrin_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
