/*
 * Drives a terminal program under test through a private tmux server, using short-lived tmux
 * client processes whose standard output is the source of what is known about the pane. The
 * constructor starts the server with a plain shell in a detached session called main and returns
 * only once a prompt is visible, so typing can begin at once. Keys go in through send-keys and the
 * screen comes back through capture(); nothing synchronises the two, so the waiting methods poll
 * until a deadline. Questions about processes are answered from /proc, which ties those methods to
 * Linux.
 */
#include "console/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace console::testing {

namespace {

using namespace std::chrono_literals;

struct Output {
  // The exit code, or -1 when the program could not be started or was ended by a signal. Comparing
  // with 0 therefore covers each kind of failure.
  int status = -1;
  std::string text;
};

// Runs a program with arguments (no shell in between) and collects its standard output.
Output run_program(const std::vector<std::string>& argv) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child performs these actions in the order they are added: the write end has to become
  // descriptor 1 before the original pipe descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow from argv, which outlives the spawn; the cast is there because the exec
  // interface takes non-const pointers.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its own write end before reading, otherwise the read loop would never
  // see end of file.
  close(pipe_fds[1]);
  Output out;
  if (spawned != 0) {
    close(pipe_fds[0]);
    return out;
  }
  char buffer[4096];
  ssize_t n = 0;
  // The output is drained before waitpid: a child that fills the pipe blocks until someone reads,
  // so waiting first could hang both sides.
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
    out.text.append(buffer, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Starts a program that runs on its own (standard streams on /dev/null) and is not waited for.
void spawn_detached(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
}

// Only the end is trimmed. A captured pane holding a bare prompt and empty rows, "$ \n\n\n",
// becomes "$", which clear() relies on.
std::string trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The parent pid of a process, from /proc; -1 when it has gone.
int parent_of(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // The command name stands in parentheses and may itself hold spaces or parentheses, so the last
  // one is the reliable mark. For "42 (a) b) S 7 ..." the fields then start at "S 7", giving state
  // S and parent 7.
  const auto close_paren = line.rfind(')');
  if (close_paren == std::string::npos) return -1;
  std::istringstream fields(line.substr(close_paren + 2));
  char state = 0;
  int ppid = -1;
  fields >> state >> ppid;
  // A zombie has finished but is still listed until its parent collects it. Counting it as gone
  // lets wait_for_exit() succeed without depending on that parent.
  if (state == 'Z') return -1;
  return ppid;
}

// Together with the process id this keeps server names distinct, both between sessions of one
// process and between test processes running side by side.
std::atomic<int> session_counter{0};

}  // namespace

bool TmuxSession::available() {
  return run_program({"tmux", "-V"}).status == 0;
}

TmuxSession::TmuxSession() : TmuxSession(Options{}) {}

TmuxSession::TmuxSession(const Options& options) {
  server_ = "pcc-test-" + std::to_string(getpid()) + "-" + std::to_string(++session_counter);
  config_path_ = (std::filesystem::temp_directory_path() / (server_ + ".conf")).string();
  {
    // The inner block closes the stream, and so flushes the file, before tmux is told to read it.
    std::ofstream config(config_path_);
    config << "set -g status off\n"
           << "set -s escape-time 0\n"
           << "set -g default-terminal " << options.term << "\n"
           << "set -g history-limit 2000\n";
  }
  // tmux takes this variable as a sign that it runs inside another session. It is removed from
  // this whole process, since the children inherit environ.
  unsetenv("TMUX");
  // The -L name gives the session a server of its own, and -f takes the place of the user's
  // configuration. The PS1 value matters beyond looks: the start-up wait below and clear() both
  // recognise the prompt by it.
  std::vector<std::string> command{"tmux",        "-u",
                                   "-L",          server_,
                                   "-f",          config_path_,
                                   "new-session", "-d",
                                   "-s",          "main",
                                   "-x",          std::to_string(options.columns),
                                   "-y",          std::to_string(options.rows),
                                   "-e",          "PS1=$ ",
                                   "-e",          "ENV=",
                                   "-e",          "LC_ALL=C.UTF-8"};
  // Entries are handed over as they are, so each has to be in the NAME=value form that -e expects.
  for (const std::string& e : options.environment) {
    command.push_back("-e");
    command.push_back(e);
  }
  command.push_back("/bin/sh");
  if (run_program(command).status != 0) {
    // The destructor does not run for a constructor that throws, so the file is removed here.
    std::filesystem::remove(config_path_);
    throw std::runtime_error("tmux could not start a session");
  }
  // Should this process die without its destructor running (a crash, an abort), the server
  // goes too, a second or so later.
  socket_path_ = trim(tmux({"display-message", "-p", "#{socket_path}"}));
  // The script is one string in two lines.
  spawn_detached({"/bin/sh", "-c",
                  // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                  "while kill -0 \"$0\" 2>/dev/null; do sleep 1; done; "
                  "tmux -L \"$1\" kill-server; rm -f \"$2\" \"$3\"",
                  std::to_string(getpid()), server_, socket_path_, config_path_});
  // The shell shows its prompt ("$ ", or "# " for root).
  const auto end = std::chrono::steady_clock::now() + patience;
  // Any "$" or "#" on the screen ends the wait. A failed capture gives text without either and
  // simply leads to another try.
  while (capture().find_first_of("$#") == std::string::npos) {
    if (std::chrono::steady_clock::now() >= end) {
      throw std::runtime_error("the shell in tmux did not start");
    }
    std::this_thread::sleep_for(20ms);
  }
}

TmuxSession::~TmuxSession() {
  run_program({"tmux", "-L", server_, "kill-server"});
  // With an error_code these calls report filesystem errors without throwing, which matters in a
  // destructor. The background script stays until this process ends and then repeats the cleanup,
  // with nothing left to remove.
  std::error_code ignored;
  std::filesystem::remove(config_path_, ignored);
  // The server leaves its socket behind.
  if (!socket_path_.empty()) std::filesystem::remove(socket_path_, ignored);
}

// Only the text is handed back, not the status, so a caller cannot tell a failed command from one
// that printed nothing.
std::string TmuxSession::tmux(std::vector<std::string> arguments) const {
  std::vector<std::string> command{"tmux", "-u", "-L", server_};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_program(command).text;
}

// Returns once the keys are delivered, not when the command has finished; callers wait for its
// effect on the screen.
void TmuxSession::run(std::string_view command_line) {
  send_text(command_line);
  send_key("Enter");
}

// The status is that of the last command in command_line, and wait_for_exit_status() finds it on
// the screen as, say, "[exit 3]".
void TmuxSession::start_program(std::string_view command_line) {
  // The typed line shows "%d", the printed one the number: only the latter matches.
  run(std::string(command_line) + "; printf '[exit %d]\\n' $?");
}

// The topmost match wins, so a status left on the screen by an earlier program would be taken for
// the new one; clear() in between prevents that.
std::optional<int> TmuxSession::wait_for_exit_status(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::string screen = capture();
    for (auto at = screen.find("[exit "); at != std::string::npos;
         at = screen.find("[exit ", at + 1)) {
      const auto close = screen.find(']', at);
      // In "[exit 3]" the number starts 6 characters after the bracket and is 1 long. Without a
      // closing bracket it comes out empty and is skipped, like the "%d" of the typed line.
      const std::string number =
          screen.substr(at + 6, close == std::string::npos ? 0 : close - at - 6);
      if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) {
        return std::atoi(number.c_str());
      }
    }
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

// The shell must be at its prompt. The echoed "$ clear" differs from a lone "$", so the wait
// cannot end before the command has taken effect.
void TmuxSession::clear() {
  run("clear");
  const auto end = std::chrono::steady_clock::now() + patience;
  for (;;) {
    std::string screen = trim(capture());
    if (screen == "$" || screen == "#") return;
    if (std::chrono::steady_clock::now() >= end) throw std::runtime_error("the pane did not clear");
    std::this_thread::sleep_for(10ms);
  }
}

// Sending all keys with one client call keeps them close together, as a fast typist or a paste
// would.
void TmuxSession::send_keys(std::initializer_list<std::string_view> key_names) {
  std::vector<std::string> command{"send-keys", "-t", "main"};
  for (const std::string_view k : key_names) command.emplace_back(k);
  tmux(command);
}

void TmuxSession::send_key(std::string_view key_name) {
  tmux({"send-keys", "-t", "main", std::string(key_name)});
}

// With -l tmux types the characters as they are; without it the text "Enter" would press the key.
void TmuxSession::send_text(std::string_view text) {
  tmux({"send-keys", "-t", "main", "-l", std::string(text)});
}

// Rows are separated by newlines in the capture, so text that wraps across two rows is not found.
bool TmuxSession::wait_for_text(std::string_view text, std::chrono::milliseconds limit) {
  return wait_for_screen(
      [text](const std::string& screen) { return screen.find(text) != std::string::npos; }, limit);
}

// The test runs before the deadline is checked, so it gets one look even with a limit of zero.
bool TmuxSession::wait_for_screen(const std::function<bool(const std::string&)>& test,
                                  std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (test(capture())) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
}

std::string TmuxSession::capture() const {
  return tmux({"capture-pane", "-p", "-t", "main"});
}

std::string TmuxSession::capture_with_escapes() const {
  return tmux({"capture-pane", "-p", "-e", "-t", "main"});
}

std::string TmuxSession::pane_tty() const {
  return trim(tmux({"display-message", "-p", "-t", "main", "#{pane_tty}"}));
}

// tmux counts from 0 and the result from 1: "0 4 1" becomes column 1, row 5, visible.
TmuxSession::Cursor TmuxSession::cursor() const {
  std::istringstream fields(
      tmux({"display-message", "-p", "-t", "main", "#{cursor_x} #{cursor_y} #{cursor_flag}"}));
  Cursor c;
  int flag = 0;
  fields >> c.column >> c.row >> flag;
  ++c.column;
  ++c.row;
  c.visible = flag != 0;
  return c;
}

std::string TmuxSession::pane_size() const {
  return trim(tmux({"display-message", "-p", "-t", "main", "#{pane_width}x#{pane_height}"}));
}

void TmuxSession::resize(int columns, int rows) {
  tmux({"resize-window", "-t", "main", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

// The terminal has to be named, because run_program() gives stty /dev/null as its standard input.
std::string TmuxSession::stty() const {
  return run_program({"stty", "-a", "-F", pane_tty()}).text;
}

int TmuxSession::shell_pid() const {
  return std::atoi(trim(tmux({"display-message", "-p", "-t", "main", "#{pane_pid}"})).c_str());
}

int TmuxSession::program_pid(std::chrono::milliseconds limit) const {
  return child_of(shell_pid(), limit);
}

// Entries of /proc made of digits alone are processes. With several children the first one listed
// is returned, in no promised order; 0 means none appeared in time.
int TmuxSession::child_of(int parent, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const int pid = std::atoi(name.c_str());
      if (parent_of(pid) == parent) return pid;
    }
    if (std::chrono::steady_clock::now() >= end) return 0;
    std::this_thread::sleep_for(10ms);
  }
}

bool TmuxSession::wait_for_exit(int pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (parent_of(pid) != -1) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The rchar counter covers everything the process has read since it started, files included, not
// just terminal input. The result is -1 when the counter cannot be read.
long long TmuxSession::bytes_read(int pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string name; io >> name;) {
    long long value = 0;
    if (!(io >> value)) break;
    if (name == "rchar:") return value;
  }
  return -1;
}

// The byte count is a total, so callers add what they expect to an earlier bytes_read().
bool TmuxSession::wait_for_reads(int pid, long long bytes, std::chrono::milliseconds limit) {
  // The system call the process's main thread is in, by number, or "running"; empty when /proc
  // does not tell (it may not, where tracing is restricted).
  const auto current_call = [pid] {
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    std::string call;
    syscall >> call;
    return call;
  };
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (bytes_read(pid) >= bytes) {
      const std::string call = current_call();
      // Having read the bytes is not enough, as they may still be in processing; being back in
      // ppoll shows the main thread waiting again.
      if (call.empty() || call == std::to_string(SYS_ppoll)) return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(10ms);
  }
}

void TmuxSession::kill_pane() {
  tmux({"kill-pane", "-t", "main"});
}

// A final newline adds no empty line, while one in the middle is kept: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> lines_of(std::string_view capture) {
  std::vector<std::string> lines;
  while (!capture.empty()) {
    const std::size_t end = capture.find('\n');
    lines.emplace_back(capture.substr(0, end));
    if (end == std::string_view::npos) break;
    capture.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace console::testing
