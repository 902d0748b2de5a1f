/*
 * Builds the help, version and usage texts as strings, writes them out and turns the outcome into
 * an exit status. The text builders have no side effects; the print functions send their results
 * to a stream and return the status. The answering functions scan the arguments and return that
 * status, or none when the caller should carry on.
 */
#include "console/command_line.h"

#include <cstdio>

namespace console {

namespace {

constexpr std::string_view help_option = "--help";
constexpr std::string_view version_option = "--version";

std::string usage_of(const CommandLineHelp& help) {
  std::string usage = "usage: ";
  usage += help.name;
  // An empty synopsis is replaced by the two standard options; otherwise only the separating blank
  // is added here.
  usage += help.synopsis.empty() ? std::string_view(" [--help | --version]") : " ";
  usage += help.synopsis;
  return usage;
}

void write_all(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

std::string help_text(const CommandLineHelp& help) {
  std::string text = usage_of(help);
  // Without a synopsis the usage line already names both options, so a second line would repeat
  // them.
  if (!help.synopsis.empty()) {
    text += "\n       ";
    text += help.name;
    text += " --help | --version";
  }
  text += "\n\n";
  text += help.about;
  switch (help.reads) {
    case Reads::terminal_and_sound:
      text +=
          "\nEnvironment:\n"
          "  TERM              the terminal type; it must be able to move the cursor\n"
          "  NO_COLOR          set and not empty: the monochrome display\n"
          "  PCC_SOUND_DEVICE  the ALSA device for tones and music (default \"default\");\n"
          "                    \"none\": silence, with the same timing\n"
          "\nExit status: 0 ended, 1 no usable terminal, 2 error report or wrong command line,\n"
          "130 interrupted (Ctrl+C).\n";
      break;
    // No exit status is added here, so a tool of this kind has to state its own in `about`.
    case Reads::sound:
      text +=
          "\nEnvironment:\n"
          "  PCC_SOUND_DEVICE  the ALSA device to play on (default \"default\");\n"
          "                    \"none\": silence, with the same timing\n";
      break;
    case Reads::nothing:
      break;
  }
  return text;
}

std::string version_text(std::string_view name) {
  std::string text(name);
  // The version is joined to its neighbours as adjacent literals, so PCC_VERSION must expand to a
  // string literal.
  text += " " PCC_VERSION "\n";
  return text;
}

std::string shown_word(std::string_view word) {
  std::string out(word);
  for (char& c : out) {
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return out;
}

std::string usage_line(const CommandLineHelp& help, std::string_view problem) {
  std::string line(help.name);
  line += ": ";
  line += problem;
  line += "; ";
  line += usage_of(help);
  line += "\n";
  return line;
}

int print_help(const CommandLineHelp& help) {
  write_all(stdout, help_text(help));
  return 0;
}

int print_version(std::string_view name) {
  write_all(stdout, version_text(name));
  return 0;
}

int print_usage(const CommandLineHelp& help, std::string_view problem) {
  write_all(stderr, usage_line(help, problem));
  return usage_exit_status;
}

std::optional<int> answer_help_or_version(int argc, const char* const* argv,
                                          const CommandLineHelp& help) {
  // The leftmost of the two options wins, and words before it are skipped without complaint.
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == help_option) return print_help(help);
    if (word == version_option) return print_version(help.name);
  }
  return std::nullopt;
}

std::optional<int> answer_command_line(int argc, const char* const* argv,
                                       const CommandLineHelp& help) {
  // Looking for these first means that "foo --help" prints the help instead of reporting foo.
  if (const auto answered = answer_help_or_version(argc, argv, help)) return answered;
  if (argc < 2) return std::nullopt;
  // Only the first word is reported, even when more follow.
  const std::string_view word = argv[1];
  const std::string shown = shown_word(word);
  if (word.starts_with('-')) return print_usage(help, "unknown option \"" + shown + "\"");
  return print_usage(help, "unexpected argument \"" + shown + "\"");
}

std::string command_tail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    // Words are not quoted, so an empty one between a and b shows only as two blanks in a row.
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace console
