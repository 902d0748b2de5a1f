// The command line of every program and tool: --help and --version are answered on standard
// output with exit status 0 before anything touches the terminal; a word the program does not
// take gets one usage line on standard error and exit status 2.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace console {

// Which environment variables a program reads; its --help lists them.
enum class Reads {
  terminal_and_sound,  // TERM, NO_COLOR and the sound device: the programs on the terminal host
  sound,               // the sound device only
  nothing,
};

struct CommandLineHelp {
  std::string_view name;      // "pozzly"
  std::string_view synopsis;  // what follows the name in the usage line; empty: no arguments
  // The body of --help: a line saying what the program is, then its keys or arguments, each line
  // ending in '\n'.
  std::string_view about;
  Reads reads = Reads::terminal_and_sound;
};

// The exit status of a command line the program does not take.
inline constexpr int usage_exit_status = 2;

// The whole --help text: usage line, `about`, environment, exit status.
[[nodiscard]] std::string help_text(const CommandLineHelp& help);
// "pozzly 1.0.0\n".
[[nodiscard]] std::string version_text(std::string_view name);
// One line: what was wrong, then the usage, for example
// pozzly: unknown option "-x"; usage: pozzly [--help | --version]
[[nodiscard]] std::string usage_line(const CommandLineHelp& help, std::string_view problem);
// A word of the command line as a message may show it: bytes outside printable ASCII become '?',
// so that none reaches the terminal as a control.
[[nodiscard]] std::string shown_word(std::string_view word);

// For a program without arguments: none when the program is to run; otherwise the exit status
// once --help or --version has been answered (0) or a wrong word reported (2).
[[nodiscard]] std::optional<int> answer_command_line(int argc, const char* const* argv,
                                                     const CommandLineHelp& help);
// For a program that looks through its own command tail (the viewer): --help or --version
// anywhere is answered as above; every other word is left to the program and never an error.
[[nodiscard]] std::optional<int> answer_help_or_version(int argc, const char* const* argv,
                                                        const CommandLineHelp& help);
// The words after the program name, joined by single blanks: the command tail.
[[nodiscard]] std::string command_tail(int argc, const char* const* argv);

// Writers for programs that read their own arguments; each returns the exit status to end with.
int print_help(const CommandLineHelp& help);                             // 0
int print_version(std::string_view name);                                // 0
int print_usage(const CommandLineHelp& help, std::string_view problem);  // 2

}  // namespace console
