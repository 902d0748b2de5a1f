// The keno game.
#pragma once

namespace draveno {

// The whole program: start-up, the instructions, the board, picking spots, the draw and the
// result, and play again or the closing advertisement. Runs inside a console host
// (console::run_in_terminal or console::run_headless) and never returns normally: it ends
// through console::show_catalogue_advert or starts again through console::restart_program.
void run();

}  // namespace draveno
