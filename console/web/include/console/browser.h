// Running a program in a web page (built with Emscripten). The page's script (console.js) owns the
// canvas, the key events and Web Audio; this host hands it the screen and takes its keys.
#pragma once

#include <functional>

#include "console/run.h"

namespace console {

// Runs the program on the page's screen until it ends, then leaves its last screen standing and
// tells the page how it ended (the page offers a new start, or shows the error report). Returns
// the exit status.
int run_in_browser(const ProgramInfo& info, const std::function<void()>& entry);

}  // namespace console
