#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/cast.h"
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

// Whether the cast can be written at `path` (a regular file, made or emptied later): asked before
// the run, so that a wrong name costs no game.
std::string cast_place_error(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return "cannot write the cast " + path + ": " + std::strerror(errno);
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  return regular ? std::string() : "cannot write the cast " + path + ": not a regular file";
}

// The run's terminal output, drawn again from its recording by the same terminal host on a
// terminal of the size the user's had at the start; an empty string, or why there is no cast.
std::string make_cast(const ProgramInfo& info,
                      const std::function<void(std::string_view arguments)>& entry,
                      const RecordOptions& options, const std::string& recorded_text, int columns,
                      int rows) {
  std::optional<Recording> recording;
  std::string error;
  if (options.record_path.empty()) {
    RecordingRead read = parse_recording(recorded_text);
    recording = std::move(read.recording);
    error = read.error;
  } else {
    recording = load_recording(options.record_path, error);
  }
  if (!recording) return "no cast: " + error;
  const CastResult cast = write_cast(*recording, info, entry, options.cast_path, columns, rows);
  if (!cast.written) return "no cast: " + cast.error;
  if (!cast.consumed) return "the cast " + options.cast_path + " is incomplete: " + cast.divergence;
  return {};
}

}  // namespace

int run_in_terminal(const ProgramInfo& info,
                    const std::function<void(std::string_view arguments)>& entry,
                    const RecordOptions& options, std::string_view arguments) {
  const std::string name = info.name.empty() ? "console" : std::string(info.name);
  if (options.record_path.empty() && options.replay_path.empty() && options.cast_path.empty()) {
    return run_in_terminal(info, [&] { entry(arguments); });
  }
  if (!options.cast_path.empty()) {
    const std::string error = cast_place_error(options.cast_path);
    if (!error.empty()) return say(name, error, 1);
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

  // The cast's size: the terminal's at the start (a resize later is drawn at this size).
  winsize size{};
  const bool sized = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
  const int columns = sized ? size.ws_col : 80;
  const int rows = sized ? size.ws_row : 25;

  std::unique_ptr<RecordingHost> recorder;
  std::unique_ptr<ReplayHost> replay;
  Host* host = terminal.get();
  if (recording) {
    replay = std::make_unique<ReplayHost>(*recording, terminal.get(), options.speed);
    host = replay.get();
  } else if (options.record_path.empty()) {
    // A cast alone: the run is recorded in memory and drawn again from it at the end.
    recorder = std::make_unique<RecordingHost>(*terminal, name, arguments);
    host = recorder.get();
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
  const std::string recorded_text = recorder != nullptr ? recorder->text() : std::string();
  recorder.reset();
  terminal.reset();
  const std::string cast_error =
      options.cast_path.empty() || !write_error.empty()
          ? std::string()
          : make_cast(info, entry, options, recorded_text, columns, rows);
  std::string message;
  int status = result.exit_status;
  if (result.outcome == RunOutcome::error) message = error_report(info, result);
  if (!write_error.empty()) {
    message = name + ": " + write_error;
    if (status == 0) status = 1;
  }
  if (!cast_error.empty()) {
    message = name + ": " + cast_error;
    if (status == 0) status = 1;
  }
  if (replay != nullptr && replay->stopped_by_user()) {
    status = result.exit_status == 130 ? 130 : 0;  // Ctrl+C, or Esc
  } else if (replay != nullptr && !replay->divergence().empty()) {
    message = name + ": " + options.replay_path + ": " + replay->divergence();
    status = 1;
  }
  if (!message.empty()) {
    std::fprintf(stderr, "%s%s\n", mid_line ? "\n" : "", shown_word(message).c_str());
  }
  return status;
}

int run_game_in_terminal(int argc, char** argv, const CommandLineHelp& help, void (*game)()) {
  const RecordOptions record = read_record_options(argc, argv, help, std::getenv("PCC_RECORD"));
  if (record.exit_status) return *record.exit_status;
  return run_in_terminal(
      {help.name}, [game](std::string_view) { game(); }, record);
}

}  // namespace console
