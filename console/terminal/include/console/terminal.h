// Running a program in the user's terminal.
#pragma once

#include <functional>
#include <string_view>

#include "console/command_line.h"
#include "console/record_options.h"

#include "console/run.h"

namespace console {

// Sets up the terminal (and the sound device), runs the program, restores the terminal with the
// final screen left standing, prints the error report if there is one, and returns the process
// exit status: 0 after end_program, non-zero after an error report or a stop; 1 with a one-line
// message on stderr when there is no usable terminal.
int run_in_terminal(const ProgramInfo& info, const std::function<void()>& entry);

// The same as the recording options say: records the run to a file, or replays a recording of
// this program in the terminal (Esc stops it; exit status 1 when the program leaves the
// recording, with the recording's line on stderr). `arguments` are the program's own (the
// viewer's command tail); a replay passes the recorded ones to `entry` instead.
int run_in_terminal(const ProgramInfo& info,
                    const std::function<void(std::string_view arguments)>& entry,
                    const RecordOptions& options, std::string_view arguments = {});

// A game's whole main: reads its command line (--help, --version and the recording options, with
// PCC_RECORD; no other word is taken), then runs `game` in the terminal as above. Returns the exit
// status.
int run_game_in_terminal(int argc, char** argv, const CommandLineHelp& help, void (*game)());

}  // namespace console
