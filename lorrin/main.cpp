/*
 * Starts the viewer from the command line in stages, two of which can end the program early: first
 * the recording options, then a request for help or the version. Whatever arguments remain in the
 * record are joined into one command tail, which the viewer receives inside the terminal host.
 */
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/command_line.h"
#include "console/record_options.h"
#include "console/terminal.h"
#include "lorrin/lorrin.h"

namespace {

constexpr console::CommandLineHelp help{
    .name = "lorrin",
    .synopsis = "[/B] [--record FILE] [--cast FILE] | --replay FILE [--speed N]",
    .about =
        "A viewer for text files: type a file name, a path or a pattern with * and ? at\n"
        "the prompt; a pattern lists the files to choose from. /B anywhere on the\n"
        "command line, in any case, gives the monochrome colours; every other word but\n"
        "the options below is ignored.\n"
        "\n"
        "Keys at the prompt:\n"
        "  Enter         load the file, or list what the pattern matches\n"
        "  F1            the help screen (Esc closes it)\n"
        "  F5            the directories and drives\n"
        "  Esc           end the program\n"
        "Keys while a file is shown:\n"
        "  PgDn, Enter, PgUp  the next or the previous page\n"
        "  Down, Up          one line\n"
        "  Home, End         the first or the last page\n"
        "  Right, Left       sideways by six columns\n"
        "  F2                the next text colour\n"
        "  Esc               back to the prompt\n",
    .options = console::recording_options,
};

}  // namespace

int main(int argc, char** argv) {
  const auto record = console::take_record_options(argc, argv, help, std::getenv("PCC_RECORD"));
  // Tests whether a status is present, not its value, so a status of 0 also ends the program here,
  // before the viewer starts.
  if (record.exit_status) return *record.exit_status;
  // Reads the arguments held by the record, not main's own, as the tail below does.
  if (const auto answered = console::answer_help_or_version(record.argc(), record.argv(), help)) {
    return *answered;
  }
  // The command tail as the system would pass it: the arguments, separated by blanks.
  const std::string tail = console::command_tail(record.argc(), record.argv());
  // The viewer must run inside this host; the lambda passes on the tail it is handed.
  return console::run_in_terminal(
      {"lorrin"}, [](std::string_view given) { lorrin::run(given); }, record, tail);
}
