// The recording options every program on the terminal takes, apart from its own arguments:
//   --record FILE   write what the program receives to FILE (also: PCC_RECORD=FILE)
//   --replay FILE   play a recording in the terminal instead of reading the keyboard
//   --speed N       with --replay: N times the recorded pace (N > 0)
//   --cast FILE     write the run's terminal output to FILE as an asciicast v2 file
// "--record=FILE" and the like are taken too. What is left is the program's own command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/command_line.h"

namespace console {

// The recording options as --help lists them (CommandLineHelp::options of every program on the
// terminal).
inline constexpr CommandLineOption recording_options[] = {
    {.name = "record",
     .argument = "FILE",
     .description = "write what the program receives (keys, clock readings,\n"
                    "sound answers) to FILE; console-replay plays it again\n"},
    {.name = "replay",
     .argument = "FILE",
     .description = "play a recording of this program in the terminal at\n"
                    "its pace; Esc stops it\n"},
    {.name = "speed", .argument = "N", .description = "with --replay: N times the recorded pace\n"},
    {.name = "cast",
     .argument = "FILE",
     .description = "also write the run's terminal output to FILE as an\n"
                    "asciicast v2 file (terminal recording players read it)\n"},
};

// The usage line of a game that takes nothing but these options: a recording (with a cast of
// it, or a cast alone) or a replay, which makes no cast of its own.
inline constexpr std::string_view recording_synopsis =
    "[--record FILE] [--cast FILE] | --replay FILE [--speed N]";

struct RecordOptions {
  std::string record_path;
  std::string replay_path;
  std::string cast_path;
  double speed = 1.0;
  // The program name and the words that are not recording options, for the program's own
  // command-line handling (argc() and argv()).
  std::vector<const char*> rest;
  // Set when the command line was wrong (the usage line has been written): exit with it.
  std::optional<int> exit_status;

  [[nodiscard]] int argc() const { return static_cast<int>(rest.size()) - 1; }
  [[nodiscard]] const char* const* argv() const { return rest.data(); }
};

// For a program whose only options are the recording options (the games): reads the whole
// command line as read_command_line does (--help, --version, abbreviations, usage errors, no
// other words), then the recording options. `record_variable` is the environment's PCC_RECORD
// (or nullptr): it names the file to record to when --record and --replay are absent.
[[nodiscard]] RecordOptions read_record_options(int argc, const char* const* argv,
                                                const CommandLineHelp& help,
                                                const char* record_variable);

// For a program that looks through its own command tail (the viewer): takes the recording
// options out of the command line, leaving every other word to the program (rest).
[[nodiscard]] RecordOptions take_record_options(int argc, const char* const* argv,
                                                const CommandLineHelp& help,
                                                const char* record_variable);

}  // namespace console
