/*
 * Starts the game on a real terminal: main hands the command line, the help text and pozzly::run
 * to the console host, and the host's result becomes the exit status.
 */
#include "console/command_line.h"
#include "console/record_options.h"
#include "console/terminal.h"
#include "pozzly/pozzly.h"

namespace {

// Plain text, tied to no game code: the loan and the ten wells repeat OilGame::cash and
// well_slots, so a change there must be made here too.
constexpr console::CommandLineHelp help{
    .name = "pozzly",
    .synopsis = console::recording_synopsis,
    .about =
        "Oil and gas prospecting on a loan of $1,000,000: pick drill sites on the county\n"
        "map, read the geology report, drill, test one deeper depth, fracture, and read\n"
        "an income statement for every well; a final statement after ten wells or when\n"
        "the cash cannot pay for the next one.\n"
        "\n"
        "Keys:\n"
        "  Y, N            answer every question\n"
        "  A-J, 0-9        a row letter and a column digit pick a drill site\n"
        "  digits, Enter   a new test depth in feet (Backspace or Left erases)\n"
        "  any key         where the screen says \"Strike Any Key To Continue\"\n"
        "  F10             leave the game (from the first map on)\n",
    .options = console::recording_options,
};

}  // namespace

int main(int argc, char** argv) {
  return console::run_game_in_terminal(argc, argv, help, pozzly::run);
}
