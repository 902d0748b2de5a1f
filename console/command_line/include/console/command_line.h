// The command line of every program and tool, read with getopt_long: -h/--help and -V/--version
// are answered on standard output with exit status 0 before anything touches the terminal (1,
// with the reason on standard error, when that output cannot be written); "--" ends the options;
// a word the program does not take gets one usage line on standard error and exit status 2.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace console {

// Which environment variables a program reads; its --help lists them.
enum class Reads {
  terminal_and_sound,  // TERM, LANG, NO_COLOR and the sound device: the programs on the terminal
  sound,               // the sound device, and the folder for scratch files
  nothing,
};

// An option besides --help and --version: --NAME, --NAME=ARGUMENT or --NAME ARGUMENT, and -L as
// its short form when it has a letter. A program adds one by listing it in its CommandLineHelp.
struct CommandLineOption {
  std::string_view name;         // "wav"
  char letter = 0;               // 0: no short form
  std::string_view argument;     // as --help names it ("FILE"); empty: the option takes none
  std::string_view description;  // --help's text, each line ending in '\n', at most 57 columns
};

struct CommandLineHelp {
  std::string_view name;      // "pozzly"
  std::string_view synopsis;  // what follows the name in the usage line; empty: no arguments
  // The body of --help: a line saying what the program is, then its keys or arguments, each line
  // ending in '\n'.
  std::string_view about;
  Reads reads = Reads::terminal_and_sound;
  std::span<const CommandLineOption> options = {};
  // The options section's line for "--", when the program takes words after its options.
  std::string_view operands = {};
  // A tool's own exit statuses, ending --help (the programs on the terminal share theirs).
  std::string_view exit_status = {};
  // The program's own lines of the environment section, after the shared ones, each ending in
  // '\n'.
  std::string_view environment = {};
};

// The exit status of a command line the program does not take.
inline constexpr int usage_exit_status = 2;
// The exit status when --help or --version cannot be written.
inline constexpr int output_failure_status = 1;

// The options given (in their order, each with its argument or "") and the other words.
struct CommandLine {
  struct Given {
    std::string_view name;
    std::string argument;
  };
  std::vector<Given> options;
  std::vector<std::string> operands;

  // The argument of the last `name` given; none when it was not given.
  [[nodiscard]] std::optional<std::string> last(std::string_view name) const;
};

// Reads the command line. An int is the exit status to end with at once: --help or --version was
// answered, or the usage line was written for an unknown option or a missing argument.
[[nodiscard]] std::variant<int, CommandLine> read_command_line(int argc, const char* const* argv,
                                                               const CommandLineHelp& help);

// The whole --help text: usage, `about`, options, environment, exit status.
[[nodiscard]] std::string help_text(const CommandLineHelp& help);
// "pozzly 1.0.0\n".
[[nodiscard]] std::string version_text(std::string_view name);
// One line: what was wrong, then the usage, for example
// pozzly: unknown option "-x"; usage: pozzly [--help | --version]
[[nodiscard]] std::string usage_line(const CommandLineHelp& help, std::string_view problem);
// A word of the command line as a message may show it: bytes outside printable ASCII become '?',
// so that none reaches the terminal as a control.
[[nodiscard]] std::string shown_word(std::string_view word);

// For a program without arguments or options of its own (it lists none in `help`; one that does
// reads them with read_command_line): none when the program is to run; otherwise the exit status
// once --help or --version has been answered or a wrong word reported.
[[nodiscard]] std::optional<int> answer_command_line(int argc, const char* const* argv,
                                                     const CommandLineHelp& help);
// For a program that looks through its own command tail (the viewer): -h, --help, -V or
// --version as a word of its own before any "--" is answered as above; every other word is left
// to the program and never an error.
[[nodiscard]] std::optional<int> answer_help_or_version(int argc, const char* const* argv,
                                                        const CommandLineHelp& help);
// The words after the program name, joined by single blanks: the command tail.
[[nodiscard]] std::string command_tail(int argc, const char* const* argv);

// Writers; each returns the exit status to end with.
int print_help(const CommandLineHelp& help);                             // 0, or 1
int print_version(std::string_view name);                                // 0, or 1
int print_usage(const CommandLineHelp& help, std::string_view problem);  // 2

}  // namespace console
