// Runs one built program on a pseudo-terminal under random keys and checks every byte it writes
// against the allow-list of the terminal host's own sequences:
//   console_terminal_output_check PROGRAM [--viewer] [--ascii] [KEYS]
// The program runs in a scratch folder that holds a file of hostile bytes (every byte value, and
// the sequences a terminal must never be sent: window titles, the clipboard, device queries);
// with --viewer the random keys type its name now and then. The program is started again
// whenever it ends by itself; it must end with status 0 (its own end) or 130 (Ctrl+C, typed at
// the end; 143 for SIGTERM where Ctrl+C is ignored). PCC_RANDOM_KEYS_SEED=N repeats a run. The
// locale is C.UTF-8; with --ascii it is LANG=C, and no byte beyond ASCII may be written.
#include <termios.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/child_process.h"
#include "console/pty_terminal.h"
#include "console/terminal_output.h"

namespace {

using namespace std::chrono_literals;
using console::testing::PtyTerminal;

// What a user's terminal sends: keys of the xterm family, and now and then a stray byte. Ctrl+C
// (which ends the program), Ctrl+Z (which suspends it), Ctrl+\ and the flow-control bytes are left
// out, and so is Ctrl+E, with which the console demo ends on purpose with its error report.
std::string random_key(std::mt19937_64& random) {
  static const std::vector<std::string> named = {
      "\x1b[A",    "\x1b[B",    "\x1b[C",   "\x1b[D",   "\x1bOA",   "\x1b[H",      "\x1b[F",
      "\x1b[5~",   "\x1b[6~",   "\x1b[2~",  "\x1b[3~",  "\x1bOP",   "\x1bOQ",      "\x1bOR",
      "\x1bOS",    "\x1b[15~",  "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~",    "\x1b[21~",
      "\x1b[1;5D", "\x1b[1;2P", "\x7f",     "\t",       "\xc3\xa9", "\xe2\x96\x88"};
  const int pick = static_cast<int>(random() % 100);
  if (pick < 30) return std::string(1, static_cast<char>("yYnNqQpPabcxz "[random() % 14]));
  if (pick < 50) return std::string(1, static_cast<char>('0' + random() % 10));
  if (pick < 62) return "\r";
  if (pick < 85) return named[random() % named.size()];
  if (pick < 90) return "\x1b";  // alone: the caller waits after it
  for (;;) {
    const auto b = static_cast<char>(random() % 256);
    if (b != 0x03 && b != 0x05 && b != 0x1A && b != 0x1C && b != 0x11 && b != 0x13) {
      return std::string(1, b);
    }
  }
}

std::uint64_t chosen_seed() {
  if (const char* text = std::getenv("PCC_RANDOM_KEYS_SEED"); text != nullptr && *text != '\0') {
    if (std::string(text) != "random") return std::strtoull(text, nullptr, 10);
    return std::random_device{}() * 0x100000000ULL + std::random_device{}();
  }
  return 20250601;
}

struct Run {
  pid_t pid = -1;
};

constexpr const char* hostile_name = "hostile.txt";
constexpr const char* marker = "The hostile file";

// A scratch folder with the file of hostile bytes, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("console-output-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
    std::ofstream file(path_ / hostile_name, std::ios::binary);
    // A plain first line shows that the file is on the screen. Ctrl+Z ends a text file, so
    // it comes last, after the sequences and every other byte value.
    file << marker << "\r\n";
    for (int round = 0; round < 4; ++round) {
      file << "\x1b]0;title\x07\x1b]52;c;QUJD\x1b\\\x1bP$q m\x1b\\\x1b[6n\x1b[c\x1b[14t"
           << "\x9b"
              "6n\xc2\x9b"
              "c\x1b_apc\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\\t\ttabs\r\n";
      for (int b = 0; b < 256; ++b) {
        if (b != 0x1A) file.put(static_cast<char>(b));
      }
      file << "\r\n";
    }
    file.put(0x1A);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  [[nodiscard]] std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

pid_t start(const std::string& program, const PtyTerminal& pty, const ScratchFolder& folder,
            bool ascii) {
  // An empty locale variable counts as unset. The UTF-8 run draws in direct colour (the direct
  // entry's SGR forms), the ASCII run in the 256-colour palette's entries.
  const std::vector<std::string> env =
      console::testing::environment_with({{"TERM", "xterm-256color"},
                                          {"COLORTERM", ascii ? "" : "truecolor"},
                                          {"PCC_COLORS", ""},
                                          {"NO_COLOR", ""},
                                          {"PCC_SOUND_DEVICE", "none"},
                                          {"LC_ALL", ascii ? "" : "C.UTF-8"},
                                          {"LC_CTYPE", ""},
                                          {"LANG", ascii ? "C" : "C.UTF-8"}});
  return console::testing::spawn({program}, env, pty.slave(), pty.slave(), pty.slave(), true,
                                 folder.path());
}

// Waits until the program has written `text` after byte `from` of the output: the screen that
// shows it has been drawn.
bool wait_for_text(PtyTerminal& pty, std::string_view text, std::size_t from) {
  const auto end = std::chrono::steady_clock::now() + PtyTerminal::patience;
  while (pty.output().find(text, from) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The alternate screen: the program has taken the terminal.
bool wait_for_screen(PtyTerminal& pty, std::size_t from) {
  return wait_for_text(pty, "\x1b[?1049h", from);
}

// The check itself; main reports an exception (a pseudo-terminal that cannot be opened) as a
// failure.
int check(int argc, char** argv) {
  std::string program;
  bool viewer = false;
  bool ascii = false;
  long keys = 3000;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--viewer") {
      viewer = true;
    } else if (word == "--ascii") {
      ascii = true;
    } else if (program.empty()) {
      program = std::filesystem::absolute(word).string();
    } else {
      keys = std::strtol(word.c_str(), nullptr, 10);
    }
  }
  if (program.empty() || keys <= 0) {
    std::fprintf(stderr,
                 "usage: console_terminal_output_check PROGRAM [--viewer] [--ascii] [KEYS]\n");
    return 2;
  }
  const ScratchFolder folder;
  const std::uint64_t seed = chosen_seed();
  std::printf("%s: %ld random keys, seed %llu (PCC_RANDOM_KEYS_SEED=%llu repeats it)\n",
              program.c_str(), keys, static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(seed));
  std::mt19937_64 random(seed);

  PtyTerminal pty(80, 25);
  // Without echo from the terminal itself every byte read back is the program's own.
  termios modes{};
  tcgetattr(pty.slave(), &modes);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  tcsetattr(pty.slave(), TCSANOW, &modes);

  int failures = 0;
  int starts = 0;
  pid_t pid = -1;
  long typed = 0;
  while (typed < keys && failures == 0) {
    if (pid < 0) {
      const std::size_t from = pty.output().size();
      pid = start(program, pty, folder, ascii);
      ++starts;
      if (pid < 0 || !wait_for_screen(pty, from)) {
        std::printf("FAIL: the program did not take the screen\n");
        ++failures;
        break;
      }
      if (viewer) {
        // The hostile file first, before the random keys fill the prompt: once the top bar
        // shows the free memory the prompt reads keys, and the file is shown once its first
        // line stands on the screen.
        if (!wait_for_text(pty, "Mem", from)) {
          std::printf("FAIL: the viewer did not show its prompt\n");
          ++failures;
          break;
        }
        const std::size_t before_file = pty.output().size();
        pty.type(std::string("\x1b[H\x1b[1;5F") + hostile_name + "\r");
        if (!wait_for_text(pty, marker, before_file)) {
          std::printf("FAIL: the viewer did not show %s\n", hostile_name);
          ++failures;
          break;
        }
      }
    }
    // The viewer is now and then given the hostile file to show: Home and Ctrl+End empty its
    // prompt, then the name and Enter.
    const std::string key = viewer && random() % 100 == 0
                                ? std::string("\x1b[H\x1b[1;5F") + hostile_name + "\r"
                                : random_key(random);
    pty.type(key);
    ++typed;
    // A lone Esc needs a moment before the next byte; a burst now and then none.
    std::this_thread::sleep_for(key == "\x1b" ? 30ms : random() % 8 == 0 ? 0ms : 2ms);
    if (typed == keys / 3) pty.resize(70, 20);  // the size notice, and back
    if (typed == keys / 3 + 40) pty.resize(80, 25);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      if (code != 0) {
        std::printf("FAIL: the program ended with status %d after %ld keys\n", code, typed);
        ++failures;
      }
    }
  }
  if (pid > 0) {
    // Ctrl+C ends it; one that ignores Ctrl+C while it waits for a key (the viewer) is sent
    // SIGTERM, which the terminal host answers by restoring the terminal (status 143).
    pty.type("\x03");
    std::optional<int> code = console::testing::wait_exit(pid, 3s, false);
    if (!code) {
      kill(pid, SIGTERM);
      code = console::testing::wait_exit(pid, 20s);
    }
    if (code != 0 && code != 130 && code != 128 + SIGTERM) {
      std::printf("FAIL: the program's end gave status %d\n", code.value_or(-1));
      ++failures;
    }
  }
  const std::string output = pty.settled_output();
  const console::testing::OutputCheck check = console::testing::check_terminal_output(output);
  if (check.refused) {
    const std::size_t from = check.refused_at > 40 ? check.refused_at - 40 : 0;
    std::printf("FAIL: byte %zu of %zu is outside the allow-list: %s\n  after: %s\n",
                check.refused_at, output.size(), console::testing::escaped(*check.refused).c_str(),
                console::testing::escaped(output.substr(from, check.refused_at - from)).c_str());
    ++failures;
  }
  if (ascii) {
    for (std::size_t i = 0; i < output.size(); ++i) {
      if (static_cast<unsigned char>(output[i]) < 0x80) continue;
      const std::size_t from = i > 40 ? i - 40 : 0;
      std::printf("FAIL: byte %zu is beyond ASCII in a locale without UTF-8\n  after: %s\n", i,
                  console::testing::escaped(output.substr(from, i - from)).c_str());
      ++failures;
      break;
    }
  }
  std::printf("%ld keys, %d start(s), %zu bytes written, %zu characters of text; sequences:", typed,
              starts, output.size(), check.text_characters);
  for (const auto& [kind, count] : check.counts) std::printf(" %s %zu,", kind.c_str(), count);
  std::printf("\n%s\n", failures == 0 ? "every byte is on the allow-list" : "FAILED");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return check(argc, argv);
  } catch (const std::exception& error) {
    std::printf("FAIL: %s\n", error.what());
    return 1;
  }
}
