// Running a program in a real terminal for end-to-end tests: a detached tmux session on a tmux
// server of its own, at 80 x 25, with a plain shell in its pane. The session is killed when the
// object goes, whatever happened (and soon after the test process, should it crash).
//
// In a program's test (labelled e2e), with the program's path from the build, e.g.
// target_compile_definitions(my_e2e_tests PRIVATE PROGRAM_PATH="$<TARGET_FILE:my_program>"):
//
//   if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
//   TmuxSession session;
//   const std::string modes = session.stty();
//   session.start_program(PROGRAM_PATH);
//   ASSERT_TRUE(session.wait_for_text("Press any key"));
//   session.send_keys({"F10", "y"});
//   EXPECT_EQ(session.wait_for_exit_status(), 0);
//   EXPECT_EQ(session.stty(), modes);
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console::testing {

class TmuxSession {
 public:
  struct Options {
    int columns = 80;
    int rows = 25;
    std::string term = "tmux-256color";  // the TERM the pane's programs see
    // Extra environment for the pane's shell, as NAME=value.
    std::vector<std::string> environment;
  };

  // How long a wait gives the terminal before it fails. Every wait returns as soon as what it
  // waits for is there, so a long limit costs nothing when things work, and a loaded machine
  // (a slow CI runner, sanitizers, parallel tests) never fails a test that is right.
  static constexpr std::chrono::milliseconds patience = std::chrono::seconds(30);

  // Whether tmux can be run here (tests skip without it).
  [[nodiscard]] static bool available();

  // Starts the server and the session with /bin/sh in the pane (prompt "$ ", "# " for root). Throws
  // std::runtime_error when tmux cannot start.
  TmuxSession();
  explicit TmuxSession(const Options& options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Types a command line into the shell and presses Enter.
  void run(std::string_view command_line);
  // Runs a program from the shell (a command line) and has the shell print its exit status
  // afterwards, for wait_for_exit_status.
  void start_program(std::string_view command_line);
  // The exit status of the program that start_program started, once the shell has printed it;
  // none when `limit` passes first (or the shell did not go on, as after a suspend and fg).
  [[nodiscard]] std::optional<int> wait_for_exit_status(std::chrono::milliseconds limit = patience);

  // Clears the pane with the shell's `clear` and waits until only the prompt is left.
  void clear();
  // Presses keys by their tmux names (a, Enter, Escape, F1, C-Left, BSpace, ...).
  void send_keys(std::initializer_list<std::string_view> key_names);
  void send_key(std::string_view key_name);
  // Types text literally (UTF-8).
  void send_text(std::string_view text);

  // Waits until the pane shows `text` somewhere; false when `limit` passes first.
  [[nodiscard]] bool wait_for_text(std::string_view text,
                                   std::chrono::milliseconds limit = patience);
  // Waits until the pane's text (as capture gives it) passes `test`; false when `limit` passes
  // first.
  [[nodiscard]] bool wait_for_screen(const std::function<bool(const std::string&)>& test,
                                     std::chrono::milliseconds limit = patience);
  // The pane's rows, one per line (trailing blanks removed by tmux).
  [[nodiscard]] std::string capture() const;
  // The same with the colours and attributes as escape sequences.
  [[nodiscard]] std::string capture_with_escapes() const;
  // Where the pane's cursor is (columns and rows counted from 1) and whether it is shown.
  struct Cursor {
    int column = 0;
    int row = 0;
    bool visible = false;
    friend bool operator==(const Cursor&, const Cursor&) = default;
  };
  [[nodiscard]] Cursor cursor() const;
  // `stty -a` of the pane's terminal.
  [[nodiscard]] std::string stty() const;
  [[nodiscard]] std::string pane_tty() const;
  // The pane's size as "COLUMNSxROWS".
  [[nodiscard]] std::string pane_size() const;
  void resize(int columns, int rows);

  [[nodiscard]] int shell_pid() const;
  // The program the shell runs in the foreground (the shell's child), once it exists; 0 when
  // none appears within `limit`.
  [[nodiscard]] int program_pid(std::chrono::milliseconds limit = patience) const;
  // A child of process `parent`, once one exists; 0 when none appears within `limit`.
  [[nodiscard]] static int child_of(int parent, std::chrono::milliseconds limit = patience);
  // Waits until process `pid` has gone; false when `limit` passes first.
  [[nodiscard]] static bool wait_for_exit(int pid, std::chrono::milliseconds limit = patience);
  // Bytes process `pid` has read so far, from any file (its terminal, for a program waiting for
  // keys); -1 when /proc does not tell.
  [[nodiscard]] static long long bytes_read(int pid);
  // Waits until process `pid` has read `bytes` in all and, where /proc shows it, waits in poll
  // again: it has taken the keys typed and acted on them. False when `limit` passes first.
  [[nodiscard]] static bool wait_for_reads(int pid, long long bytes,
                                           std::chrono::milliseconds limit = patience);

  // Closes the pane: its terminal hangs up.
  void kill_pane();

  // Runs a tmux command on this session's server; returns its standard output.
  std::string tmux(std::vector<std::string> arguments) const;

 private:
  std::string server_;
  std::string config_path_;
  std::string socket_path_;
};

// The rows of a capture, one string each, as far as tmux gave them (it leaves out trailing
// empty rows).
[[nodiscard]] std::vector<std::string> lines_of(std::string_view capture);

}  // namespace console::testing
