/*
 * Starts the keno game from a shell: main hands the arguments, the help record and the game's
 * entry point to the console library, and its result becomes the exit status.
 */
#include "console/command_line.h"
#include "console/record_options.h"
#include "console/terminal.h"
#include "draveno/draveno.h"

namespace {

// All of it is constant data, fixed before main runs.
constexpr console::CommandLineHelp help{
    .name = "draveno",
    .synopsis = console::recording_synopsis,
    .about =
        "Keno: pick one to eleven spots among the numbers 1 to 80, the house draws\n"
        "twenty numbers, and the board shows which of them you picked. No money is kept.\n"
        "\n"
        "Keys:\n"
        "  Y               instructions at the start (any other key: the board)\n"
        "  digits, Enter   the number of spots, then each spot\n"
        "  P, N, Q         after a game: play the same spots, pick new spots, quit\n",
    .options = console::recording_options,
};

}  // namespace

int main(int argc, char** argv) {
  return console::run_game_in_terminal(argc, argv, help, draveno::run);
}
