// The oil and gas prospecting game.
#pragma once

namespace pozzly {

// The whole program: start-up, title, the well loop, the final statement, and play again or the
// exit screen. Runs inside a console host (console::run_in_terminal or console::run_headless)
// and never returns normally: it ends through console::end_program or console::restart_program.
void run();

}  // namespace pozzly
