// The depth-charge game.
#pragma once

namespace kestrum {

// The whole program: start-up, the captain's name and the title, the turn loop of volleys and
// torpedoes, the end screen, and play again or the closing advertisement. Runs inside a console
// host (console::run_in_terminal or console::run_headless) and never returns normally: it ends
// through console::show_catalogue_advert or starts again through console::restart_program.
void run();

}  // namespace kestrum
