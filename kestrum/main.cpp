/*
 * Hands the help record and the game's entry function to the console library's terminal runner,
 * whose return value becomes the program's exit status.
 */
#include "console/command_line.h"
#include "console/record_options.h"
#include "console/terminal.h"
#include "kestrum/kestrum.h"

namespace {

// The rules and keys described here are coded separately in the game sources, so a change to the
// accepted keys or to hits_to_sink needs a matching change in this text.
constexpr console::CommandLineHelp help{
    .name = "kestrum",
    .synopsis = console::recording_synopsis,
    .about =
        "A destroyer against a submarine three quadrants long, hidden in three depth\n"
        "levels of 24 quadrants (A to X): three depth charges for each enemy torpedo,\n"
        "and three hits sink either ship.\n"
        "\n"
        "Keys:\n"
        "  letters, Enter  your first name (Backspace or Left erases)\n"
        "  Y, N            answer the questions\n"
        "  1-3, A-X        the level and the quadrant of the next depth charge\n"
        "  any key         where the screen says \"Strike Any Key To Continue\"\n"
        "  F10             leave the game (from the first view of the destroyer on)\n",
    .options = console::recording_options,
};

}  // namespace

int main(int argc, char** argv) {
  return console::run_game_in_terminal(argc, argv, help, kestrum::run);
}
