/*
 * Starts the bowling game as a terminal program: the arguments, a constant help text and the game
 * function go to the console library, whose result becomes the exit status.
 */
#include "console/command_line.h"
#include "console/record_options.h"
#include "console/terminal.h"
#include "tembrel/tembrel.h"

namespace {

// The key list is plain text, so a key changed in the game must be changed here too; the
// initialisers must keep the member order of CommandLineHelp.
constexpr console::CommandLineHelp help{
    .name = "tembrel",
    .synopsis = console::recording_synopsis,
    .about =
        "Ten-pin bowling for one to four bowlers over ten frames, with the standard\n"
        "scoring of strikes, spares and the bonus balls of the tenth frame.\n"
        "\n"
        "Keys:\n"
        "  1-4             the number of bowlers\n"
        "  letters, Enter  the bowlers' names, then the difficulty (60 easy, 0 pro)\n"
        "  any key         releases the ball while it runs up and down\n"
        "  P               pauses the rolling ball until the next key\n"
        "  Esc             quits at the number of bowlers, or while the ball rolls\n"
        "  Y               at the end plays again; any other key quits\n",
    .options = console::recording_options,
    .environment =
        "  PCC_DOUBLE_WIDTH  1: the 40-column screen in double-width lines; 0: spaced\n"
        "                    cells (default: double width in xterm, VTE and Konsole)\n",
};

}  // namespace

int main(int argc, char** argv) {
  // The game is passed uncalled because it needs a console host around it.
  return console::run_game_in_terminal(argc, argv, help, tembrel::run);
}
