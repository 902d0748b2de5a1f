// Starting a program for a test: on a pseudo-terminal as its controlling terminal, or with
// pipes for its standard streams, and waiting for its exit status with a time limit.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace console::testing {

// The environment of this process with `changes` applied (an empty value removes the name).
inline std::vector<std::string> environment_with(
    const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool changed = false;
    for (const auto& [name, value] : changes) changed = changed || entry.starts_with(name + "=");
    if (!changed) out.push_back(entry);
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty()) out.push_back(std::string(name).append("=").append(value));
  }
  return out;
}

// Starts `argv` with standard input, output and error on `in`, `out` and `err`. With
// `controlling_terminal`, `in` is a terminal that becomes the child's controlling terminal in a
// session of its own. With a `directory`, the child starts there. Returns the process id, or -1.
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   int in, int out, int err, bool controlling_terminal,
                   const std::string& directory = "") {
  // Everything the child needs is made before fork: after it, only system calls.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (controlling_terminal) {
    setsid();
    ioctl(in, TIOCSCTTY, 0);
  }
  if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  execve(args[0], args.data(), envp.data());
  _exit(127);
}

// The exit status (128 + the signal for a process killed by one), or none when it has not
// ended within `limit`; it is then killed, unless `kill_late` is false.
inline std::optional<int> wait_exit(pid_t pid, std::chrono::milliseconds limit,
                                    bool kill_late = true) {
  using namespace std::chrono_literals;
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() > end) {
      if (!kill_late) return std::nullopt;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(5ms);
  }
}

// A run with pipes: what the program wrote to each stream, and its exit status.
struct PipedRun {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// Runs `argv` with standard input from /dev/null and its output streams read through pipes.
inline PipedRun run_piped(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                          std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  PipedRun run;
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0) return run;
  if (pipe(err_pipe) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return run;
  }
  const int null_in = open("/dev/null", O_RDONLY);
  const pid_t pid = spawn(argv, env, null_in, out_pipe[1], err_pipe[1], false);
  close(null_in);
  close(out_pipe[1]);
  close(err_pipe[1]);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_streams = 2;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (open_streams > 0 && std::chrono::steady_clock::now() < end) {
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  if (pid > 0) run.status = wait_exit(pid, std::chrono::seconds(5));
  return run;
}

}  // namespace console::testing
