// Running part of a test where file permissions hold: root opens every file, so as root the part
// runs in a child process that has become the user nobody. The tests that check what happens to
// a file nobody may read run this way, whoever runs them.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace lorrin::testing {

inline constexpr uid_t nobody = 65534;

// The text `body` returns, produced in a child process without the power to override file
// permissions (the current process itself when it has none). The error message when the child
// could not drop its privileges or did not end normally.
struct UnprivilegedResult {
  std::optional<std::string> output;
  std::string error;
};

inline UnprivilegedResult run_unprivileged(const std::function<std::string()>& body) {
  if (geteuid() != 0) return {body(), ""};
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {std::nullopt, "no pipe"};
  const pid_t child = fork();
  if (child < 0) return {std::nullopt, "no child process"};
  if (child == 0) {
    close(pipe_ends[0]);
    if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
        setresuid(nobody, nobody, nobody) != 0) {
      _exit(2);
    }
    const std::string output = body();
    std::size_t written = 0;
    while (written < output.size()) {
      const ssize_t n = write(pipe_ends[1], output.data() + written, output.size() - written);
      if (n <= 0) _exit(3);
      written += static_cast<std::size_t>(n);
    }
    // No exit handlers: they belong to the parent's test run.
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string output;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_ends[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return {std::nullopt, "child process lost"};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) {
    return {std::nullopt, "could not become the user nobody"};
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return {std::nullopt, "child process ended with status " + std::to_string(status)};
  }
  return {output, ""};
}

}  // namespace lorrin::testing
