// The text-file viewer.
#pragma once

#include <string_view>

namespace lorrin {

// The whole program: start-up, then passes of the file prompt, the lists, the help screen and
// the view of a file, until Esc at the prompt. `command_tail` is the program's command line
// after its name; only "/B" in it counts (any case, anywhere). Runs inside a console host
// (console::run_in_terminal or console::run_headless) and ends through console::end_program.
void run(std::string_view command_tail);

}  // namespace lorrin
