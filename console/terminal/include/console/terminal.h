// Running a program in the user's terminal.
#pragma once

#include <functional>

#include "console/run.h"

namespace console {

// Sets up the terminal (and the sound device), runs the program, restores the terminal with the
// final screen left standing, prints the error report if there is one, and returns the process
// exit status: 0 after end_program, non-zero after an error report or a stop; 1 with a one-line
// message on stderr when there is no usable terminal.
int run_in_terminal(const ProgramInfo& info, const std::function<void()>& entry);

}  // namespace console
