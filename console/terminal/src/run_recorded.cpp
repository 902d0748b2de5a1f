#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/command_line.h"
#include "console/internal/terminal_host.h"
#include "console/recording.h"
#include "console/recording_host.h"
#include "console/replay_host.h"
#include "console/terminal.h"

namespace console {

namespace {

// Paths in messages are the user's words: nothing in them reaches the terminal as a control.
int say(const std::string& name, const std::string& message, int status) {
  std::fprintf(stderr, "%s: %s\n", name.c_str(), shown_word(message).c_str());
  return status;
}

}  // namespace

int run_in_terminal(const ProgramInfo& info,
                    const std::function<void(std::string_view arguments)>& entry,
                    const RecordOptions& options, std::string_view arguments) {
  const std::string name = info.name.empty() ? "console" : std::string(info.name);
  if (options.record_path.empty() && options.replay_path.empty()) {
    return run_in_terminal(info, [&] { entry(arguments); });
  }
  std::optional<Recording> recording;
  if (!options.replay_path.empty()) {
    std::string error;
    recording = load_recording(options.replay_path, error);
    if (!recording) return say(name, error, 1);
    if (recording->program != name) {
      return say(name, options.replay_path + " is a recording of " + recording->program, 1);
    }
  }
  std::string error;
  std::unique_ptr<TerminalHost> terminal = TerminalHost::open(STDIN_FILENO, STDOUT_FILENO, error);
  if (terminal == nullptr) return say(name, error, 1);

  std::unique_ptr<RecordingHost> recorder;
  std::unique_ptr<ReplayHost> replay;
  Host* host = terminal.get();
  if (recording) {
    replay = std::make_unique<ReplayHost>(*recording, terminal.get(), options.speed);
    host = replay.get();
  } else {
    recorder = RecordingHost::open(*terminal, options.record_path, name, arguments, error);
    if (recorder == nullptr) {
      terminal.reset();
      return say(name, error, 1);
    }
    host = recorder.get();
  }
  const std::string_view given = recording ? std::string_view(recording->arguments) : arguments;
  const RunResult result = run_program(*host, info, [&] { entry(given); });
  const bool mid_line = terminal->left_mid_line();
  const std::string write_error = recorder != nullptr ? recorder->write_error() : std::string();
  recorder.reset();
  terminal.reset();
  std::string message;
  int status = result.exit_status;
  if (result.outcome == RunOutcome::error) message = error_report(info, result);
  if (!write_error.empty()) {
    message = name + ": " + write_error;
    if (status == 0) status = 1;
  }
  if (replay != nullptr && replay->stopped_by_user()) {
    status = 0;
  } else if (replay != nullptr && !replay->divergence().empty()) {
    message = name + ": " + options.replay_path + ": " + replay->divergence();
    status = 1;
  }
  if (!message.empty()) {
    std::fprintf(stderr, "%s%s\n", mid_line ? "\n" : "", shown_word(message).c_str());
  }
  return status;
}

}  // namespace console
