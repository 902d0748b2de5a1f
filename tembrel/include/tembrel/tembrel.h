// The ten-pin bowling game for one to four bowlers.
#pragma once

namespace tembrel {

// The whole program: the layout, the set-up questions, ten frames for every bowler, and play
// again or the closing advertisement. Runs inside a console host (console::run_in_terminal or
// console::run_headless) and never returns normally: it ends through console::end_program (by
// the advertisement) or console::restart_program.
void run();

}  // namespace tembrel
