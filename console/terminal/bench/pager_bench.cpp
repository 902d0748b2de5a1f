// Figures of the viewer against the system's pager (printed, not checked), both on the same
// 80 x 25 pseudo-terminal with TERM=xterm-256color:
//   - the bytes each viewer key writes, first press from the first page (Up after Down, PgUp
//     after PgDn, Home after End, Left after Right), on a file of 5,000 short lines and one of
//     160-column lines, with the ratio to the pager's, and the median time from the key to the
//     last byte of its answer (the two programs pressed in turn, round by round);
//   - start-up: from fork to the last byte of the first screen, for every program and the pager,
//     and for the harness's own cost: a program that writes one screen at once and waits
//     (console_pager_bench_screen).
// Run from the release build: console_pager_bench [--start-up] [PAGER] (default /usr/bin/less);
// --start-up prints the start-up figures alone (a minute and a half instead of nearly three).
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/child_process.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Quiet this long after the last byte ends an answer.
constexpr auto answer_quiet = 60ms;
constexpr auto start_quiet = 200ms;
constexpr int timing_rounds = 21;
constexpr int startup_rounds = 25;

struct Answer {
  std::string bytes;
  double last_byte_ms = 0;  // from the key (or the fork) to the last byte; 0 when none came
};

class Session {
 public:
  Session(const std::vector<std::string>& argv, const std::string& directory,
          const std::vector<std::pair<std::string, std::string>>& env) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    std::vector<std::pair<std::string, std::string>> changes{
        {"TERM", "xterm-256color"}, {"LESS", ""},      {"LESSOPEN", ""}, {"LESSCLOSE", ""},
        {"NO_COLOR", ""},           {"COLORTERM", ""}, {"TMUX", ""},     {"STY", ""}};
    changes.insert(changes.end(), env.begin(), env.end());
    const auto environment = console::testing::environment_with(changes);
    start_ = Clock::now();
    pid_ = console::testing::spawn(argv, environment, slave_, slave_, slave_, true, directory);
  }
  ~Session() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // What the program writes from its start until it has been quiet for `quiet`.
  Answer first_screen() { return collect(start_, start_quiet); }
  // What one key brings.
  Answer press(const std::string& key) {
    const auto sent = Clock::now();
    [[maybe_unused]] const auto n = write(master_, key.data(), key.size());
    return collect(sent, answer_quiet);
  }
  // Whether the program asked the terminal to send the cursor keys' application form.
  [[nodiscard]] bool application_keys() const { return application_keys_; }

 private:
  Answer collect(Clock::time_point from, Clock::duration quiet) {
    Answer answer;
    auto last = from;
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      const int wait_ms =
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(quiet).count());
      if (poll(&p, 1, wait_ms) <= 0) break;
      char buffer[65536];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      last = Clock::now();
      answer.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (answer.bytes.find("\x1b[?1h") != std::string::npos) application_keys_ = true;
    if (answer.bytes.find("\x1b[?1l") != std::string::npos) application_keys_ = false;
    if (!answer.bytes.empty())
      answer.last_byte_ms = std::chrono::duration<double, std::milli>(last - from).count();
    return answer;
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool application_keys_ = false;
  Clock::time_point start_;
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Key {
  const char* name;
  std::string normal;       // what the terminal sends in normal cursor mode
  std::string application;  // and in application mode
  const char* back;         // the key that undoes it (for the timing rounds), or nullptr
};

const std::vector<Key>& viewer_keys() {
  static const std::vector<Key> keys{
      {"Down", "\x1b[B", "\x1bOB", "Up"},     {"Up", "\x1b[A", "\x1bOA", "Down"},
      {"PgDn", "\x1b[6~", "\x1b[6~", "PgUp"}, {"PgUp", "\x1b[5~", "\x1b[5~", "PgDn"},
      {"End", "\x1b[F", "\x1bOF", "Home"},    {"Home", "\x1b[H", "\x1bOH", "End"},
      {"Right", "\x1b[C", "\x1bOC", "Left"},  {"Left", "\x1b[D", "\x1bOD", "Right"},
  };
  return keys;
}

const Key& key_named(const std::string& name) {
  for (const Key& key : viewer_keys()) {
    if (name == key.name) return key;
  }
  return viewer_keys().front();
}

struct Figures {
  std::size_t open_bytes = 0;
  double open_ms = 0;
  std::vector<std::size_t> bytes;  // per key, first press
  std::vector<double> median_ms;   // per key, over the timing rounds
};

// Presses `key` as the program's terminal would send it.
Answer send(Session& session, const Key& key) {
  return session.press(session.application_keys() ? key.application : key.normal);
}

// One program showing `file`: the pager's command line, or the viewer's prompt answered with the
// file's name, brings it to the first page; then the first presses, in pairs from the first page
// (Up after Down, ...), which leave it on the first page again.
Figures open_and_press(Session& session, const std::string& typed_name) {
  Figures figures;
  Answer open = session.first_screen();
  if (!typed_name.empty()) open = session.press(typed_name + "\r");
  figures.open_bytes = open.bytes.size();
  figures.open_ms = open.last_byte_ms;
  for (const Key& key : viewer_keys()) figures.bytes.push_back(send(session, key).bytes.size());
  return figures;
}

// Timing: each key again and again on both programs, round by round in turn (the first of the
// two changing each round), so that a busy spell of the machine falls on both alike.
void time_keys(Session& viewer, Figures& viewer_figures, Session& pager, Figures& pager_figures) {
  for (const Key& key : viewer_keys()) {
    std::vector<double> times[2];
    const bool undo_first = std::string(key.name) == "Up" || std::string(key.name) == "PgUp" ||
                            std::string(key.name) == "Home" || std::string(key.name) == "Left";
    for (int round = 0; round < timing_rounds; ++round) {
      for (int turn = 0; turn < 2; ++turn) {
        const int which = (round + turn) % 2;
        Session& session = which == 0 ? viewer : pager;
        if (undo_first) (void)send(session, key_named(key.back));
        const Answer answer = send(session, key);
        if (answer.last_byte_ms > 0) times[which].push_back(answer.last_byte_ms);
        if (!undo_first && key.back != nullptr) (void)send(session, key_named(key.back));
      }
    }
    viewer_figures.median_ms.push_back(median(times[0]));
    pager_figures.median_ms.push_back(median(times[1]));
  }
}

void write_files(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::ofstream shorts(folder / "short.txt", std::ios::binary);
  for (int n = 1; n <= 5000; ++n) shorts << "line " << n << "\r\n";
  std::ofstream wide(folder / "wide.txt", std::ios::binary);
  const std::string words = "The quick brown fox jumps over the lazy dog; 0123456789. ";
  for (int n = 1; n <= 380; ++n) {
    std::string line = std::to_string(n) + ": ";
    while (line.size() < 160)
      line += words[(line.size() + static_cast<std::size_t>(n)) % words.size()];
    wide << line << "\r\n";
  }
}

void viewer_figures(const std::string& pager, const std::filesystem::path& folder) {
  for (const char* file : {"short.txt", "wide.txt"}) {
    const std::vector<std::pair<std::string, std::string>> silent{{"PCC_SOUND_DEVICE", "none"}};
    Session viewer_session({std::string(BUILD_DIR) + "/lorrin/lorrin"}, folder, silent);
    Figures viewer = open_and_press(viewer_session, file);
    Session pager_session({pager, "-S", file}, folder, silent);
    Figures reference = open_and_press(pager_session, "");
    time_keys(viewer_session, viewer, pager_session, reference);
    std::printf("%s (%s)\n", file,
                std::string(file) == "short.txt" ? "5,000 lines" : "160-column lines");
    std::printf("  %-6s %9s %9s %7s %12s %12s\n", "key", "lorrin B", "pager B", "ratio",
                "lorrin ms", "pager ms");
    const auto row = [](const char* name, std::size_t ours, std::size_t theirs, double our_ms,
                        double their_ms) {
      std::printf("  %-6s %9zu %9zu %7.2f %12.3f %12.3f\n", name, ours, theirs,
                  theirs == 0 ? 0.0 : static_cast<double>(ours) / static_cast<double>(theirs),
                  our_ms, their_ms);
    };
    row("open", viewer.open_bytes, reference.open_bytes, viewer.open_ms, reference.open_ms);
    for (std::size_t k = 0; k < viewer_keys().size(); ++k) {
      row(viewer_keys()[k].name, viewer.bytes[k], reference.bytes[k], viewer.median_ms[k],
          reference.median_ms[k]);
    }
  }
}

void startup_figures(const std::string& pager, const std::filesystem::path& folder) {
  std::printf(
      "Start-up: fork to the last byte of the first screen (median of %d), ms; the\n"
      "harness row is a program that writes one screen at once and waits\n",
      startup_rounds);
  struct Program {
    std::string name;
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> env;
  };
  const std::string build = BUILD_DIR;
  const std::vector<Program> programs{
      {"harness", {ONE_SCREEN}, {}},
      {"pager", {pager, "short.txt"}, {}},
      {"lorrin", {build + "/lorrin/lorrin"}, {}},
      {"pozzly", {build + "/pozzly/pozzly"}, {}},
      {"kestrum", {build + "/kestrum/kestrum"}, {}},
      {"tembrel", {build + "/tembrel/tembrel"}, {}},
      {"draveno", {build + "/draveno/draveno"}, {}},
      // Direct colour: every colour change is sent as its red, green and blue.
      {"lorrin (direct)", {build + "/lorrin/lorrin"}, {{"COLORTERM", "truecolor"}}},
  };
  std::printf("  %-16s %10s %10s %10s\n", "program", "ms", "bytes", "no sound");
  // Round after round over every program, so that a busy spell of the machine falls on all.
  std::vector<std::vector<double>> times(programs.size());
  std::vector<std::vector<double>> silent_times(programs.size());
  std::vector<std::size_t> bytes(programs.size());
  for (int round = 0; round < startup_rounds; ++round) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      {
        Session session(programs[p].argv, folder.string(), programs[p].env);
        const Answer answer = session.first_screen();
        times[p].push_back(answer.last_byte_ms);
        bytes[p] = answer.bytes.size();
      }
      auto env = programs[p].env;
      env.emplace_back("PCC_SOUND_DEVICE", "none");
      Session session(programs[p].argv, folder.string(), env);
      silent_times[p].push_back(session.first_screen().last_byte_ms);
    }
  }
  for (std::size_t p = 0; p < programs.size(); ++p) {
    std::printf("  %-16s %10.2f %10zu %10.2f\n", programs[p].name.c_str(), median(times[p]),
                bytes[p], median(silent_times[p]));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool start_up_only = argc > 1 && std::string(argv[1]) == "--start-up";
  const int pager_argument = start_up_only ? 2 : 1;
  const std::string pager = argc > pager_argument ? argv[pager_argument] : "/usr/bin/less";
  if (!std::filesystem::exists(pager)) {
    std::printf("(no pager at %s)\n", pager.c_str());
    return 0;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("pager-bench-" + std::to_string(getpid()));
  write_files(folder);
  const auto version = console::testing::run_piped({pager, "--version"}, {});
  std::printf("%s", version.out.substr(0, version.out.find('\n') + 1).c_str());
  if (!start_up_only) {
    std::printf("Viewer keys against %s -S, bytes of the first press, median key to last byte\n",
                pager.c_str());
    viewer_figures(pager, folder);
  }
  startup_figures(pager, folder);
  std::filesystem::remove_all(folder);
  return 0;
}
