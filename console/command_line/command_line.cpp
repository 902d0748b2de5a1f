/*
 * Turns argc and argv into either an exit status or a list of options and operands, and builds the
 * help, version and usage texts for those outcomes. read_command_line makes a getopt_long table
 * from the two built-in options and the caller's, then walks the words, printing and returning a
 * status at the first help, version or error it meets. The print functions build their text first
 * and pass it to write_all, so a failed write of help or version can change the exit status.
 * getopt_long's place is global state, so two readings must not overlap.
 */
#include "console/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace console {

namespace {

constexpr CommandLineOption help_option{"help", 'h', "", "show this help and exit\n"};
constexpr CommandLineOption version_option{"version", 'V', "", "show the version and exit\n"};
// Where the descriptions of the options start in --help, unless a longer head pushes them on.
constexpr std::size_t description_column = 20;

// Leaves off the line end, because help_text and usage_line each continue the text in their own
// way. With the name "pozzly", an empty synopsis gives "usage: pozzly [--help | --version]" and
// "FILE" gives "usage: pozzly FILE".
std::string usage_of(const CommandLineHelp& help) {
  std::string usage = "usage: ";
  usage += help.name;
  usage += help.synopsis.empty() ? std::string_view(" [--help | --version]") : " ";
  usage += help.synopsis;
  return usage;
}

// Writes all of `text` and flushes it; the reason when it could not.
std::optional<std::string> write_all(std::FILE* stream, const std::string& text) {
  // Cleared so that an older failure's number is not reported as the reason for this one.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  // The flush comes first in the condition so that it runs even after a short write. Buffered
  // output may fail only here, for example on a full disk.
  if (std::fflush(stream) == 0 && written) return std::nullopt;
  return errno != 0 ? std::strerror(errno) : "write error";
}

int print_or_fail(std::string_view name, std::string_view what, const std::string& text) {
  const std::optional<std::string> failed = write_all(stdout, text);
  if (!failed) return 0;
  // The precision bounds each view, which need not end in a null character.
  std::fprintf(stderr, "%.*s: cannot write the %.*s: %s\n", static_cast<int>(name.size()),
               name.data(), static_cast<int>(what.size()), what.data(), failed->c_str());
  return output_failure_status;
}

// "  -h, --help" or "      --wav=FILE".
std::string head_of(const CommandLineOption& option) {
  std::string head = "  ";
  if (option.letter != 0) {
    head += '-';
    head += option.letter;
    head += ", ";
  } else {
    // Four blanks, the width of "-h, ", keep the long names aligned.
    head += "    ";
  }
  head += "--";
  head += option.name;
  if (!option.argument.empty()) {
    head += '=';
    head += option.argument;
  }
  return head;
}

// The option's head padded to `column`, then the description with its later lines indented to
// the same column.
void append_option(std::string& text, const CommandLineOption& option, std::size_t column) {
  std::string head = head_of(option);
  // At least two blanks follow the head. "  -h, --help" has 12 characters and is padded to 20; a
  // head of 19 would be padded to 21 even if `column` were 20.
  head.resize(std::max(head.size() + 2, column), ' ');
  text += head;
  std::string_view rest = option.description;
  bool first = true;
  // A final '\n' leaves `rest` empty and adds no blank line, and a last line without one still
  // gets its line end. An empty description would write no line end at all.
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    if (!first) text.append(column, ' ');
    text += line;
    text += '\n';
    first = false;
    // npos + 1 wraps to 0, which would give the same text again and never end the loop, so the
    // last line is handled apart.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
}

}  // namespace

// The search runs to the end so that a later option overrides an earlier one: "--speed=1
// --speed=2" gives "2". An option that takes no argument gives an empty string, which still
// differs from none.
std::optional<std::string> CommandLine::last(std::string_view name) const {
  std::optional<std::string> found;
  for (const Given& given : options) {
    if (given.name == name) found = given.argument;
  }
  return found;
}

std::string help_text(const CommandLineHelp& help) {
  std::string text = usage_of(help);
  if (!help.synopsis.empty()) {
    // Seven blanks match the width of "usage: ", putting the second form under the first.
    text += "\n       ";
    text += help.name;
    text += " --help | --version";
  }
  text += "\n\n";
  text += help.about;
  text += "\nOptions:\n";
  // One column for every description, past the longest head ("--record=FILE").
  std::size_t column = description_column;
  for (const CommandLineOption& option : help.options) {
    // "      --record=FILE" has 19 characters, so it moves the column from 20 to 21.
    column = std::max(column, head_of(option).size() + 2);
  }
  // The built-in options are not measured above: the longer head, "  -V, --version", has 15
  // characters and fits within the minimum column.
  append_option(text, help_option, column);
  append_option(text, version_option, column);
  for (const CommandLineOption& option : help.options) append_option(text, option, column);
  if (!help.operands.empty()) {
    std::string line = "  --";
    line.resize(column, ' ');
    // The operands text follows unchanged, so it has to bring its own line end and the indentation
    // of any further lines.
    text += line;
    text += help.operands;
  }
  // A program that lists --record (console/record_options.h) also reads PCC_RECORD.
  const bool records = std::any_of(help.options.begin(), help.options.end(),
                                   [](const CommandLineOption& o) { return o.name == "record"; });
  switch (help.reads) {
    case Reads::terminal_and_sound:
      text +=
          "\nEnvironment:\n"
          "  TERM              the terminal type; it must be able to move the cursor\n"
          "  LC_ALL, LC_CTYPE, LANG\n"
          "                    a character set other than UTF-8: line drawing from the\n"
          "                    terminal's own set, '?' for other glyphs beyond ASCII\n"
          "  COLORTERM         truecolor or 24bit: the PC's colours in direct colour\n"
          "  NO_COLOR          set and not empty: the monochrome display\n"
          "  PCC_COLORS        pc: the PC's colours in direct colour; 256: the 256-colour\n"
          "                    palette's entries nearest to them; 16: the terminal's\n"
          "                    own; mono: monochrome\n"
          "  PCC_SOUND_DEVICE  the ALSA device for tones and music (default \"default\");\n"
          "                    \"none\": silence, with the same timing\n";
      text += help.environment;
      if (records) {
        text +=
            "  PCC_RECORD        a file to record the run to, as --record does (the\n"
            "                    program's own inputs only; see the manual page)\n"
            "\nExit status: 0 ended; 1 no usable terminal, this help not written, a\n"
            "recording not written or read, or a replay that left its recording; 2 error\n"
            "report or wrong command line; 128+N ended by signal N (Ctrl+C in a game: 130).\n";
      } else {
        text +=
            "\nExit status: 0 ended; 1 no usable terminal, or this help not written; 2 error\n"
            "report or wrong command line; 128+N ended by signal N (Ctrl+C in a game: 130).\n";
      }
      break;
    case Reads::sound:
      text +=
          "\nEnvironment:\n"
          "  PCC_SOUND_DEVICE  the ALSA device to play on (default \"default\");\n"
          "                    \"none\": silence, with the same timing\n"
          "  TMPDIR            where a file for standard output is made first (/tmp)\n";
      break;
    case Reads::nothing:
      break;
  }
  if (!help.exit_status.empty()) {
    text += '\n';
    text += help.exit_status;
  }
  return text;
}

std::string version_text(std::string_view name) {
  std::string text(name);
  // PCC_VERSION has to be a string literal, since it is joined with its neighbours at compile
  // time.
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

// `problem` goes in unchanged, so callers pass words from the command line through shown_word
// first.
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
  return print_or_fail(help.name, "help", help_text(help));
}

int print_version(std::string_view name) {
  return print_or_fail(name, "version", version_text(name));
}

int print_usage(const CommandLineHelp& help, std::string_view problem) {
  (void)write_all(stderr, usage_line(help, problem));
  // The status stays the same even if standard error could not be written.
  return usage_exit_status;
}

std::variant<int, CommandLine> read_command_line(int argc, const char* const* argv,
                                                 const CommandLineHelp& help) {
  // getopt_long's table: --help and --version, then the program's own, each returning its index
  // (shifted past the characters, so that a letter never stands for an index).
  constexpr int index_base = 256;
  // These two must stay first and in this order: the indices 0 and 1 are tested by number in the
  // loop below.
  std::vector<CommandLineOption> all{help_option, version_option};
  all.insert(all.end(), help.options.begin(), help.options.end());
  std::vector<std::string> names;
  // The table keeps pointers into these strings. Without the reservation, growth could move them
  // and leave earlier pointers dangling.
  names.reserve(all.size());
  std::vector<option> table;
  std::string letters = ":";  // a missing argument is told apart from an unknown option
  for (std::size_t i = 0; i < all.size(); ++i) {
    names.emplace_back(all[i].name);
    const int takes = all[i].argument.empty() ? no_argument : required_argument;
    // With a null flag, getopt_long returns the last field. The program's first own option has
    // index 2 and so returns 258, above any character code.
    table.push_back({names.back().c_str(), takes, nullptr, index_base + static_cast<int>(i)});
    if (all[i].letter != 0) {
      // The colon after a letter says that it takes an argument: a letter 'o' with one turns ":hV"
      // into ":hVo:".
      letters += all[i].letter;
      if (takes == required_argument) letters += ':';
    }
  }
  // getopt_long finds the end of the table by this zeroed entry.
  table.push_back({nullptr, 0, nullptr, 0});
  // The option a code of getopt_long stands for (its index or its letter); all.size() for none.
  const auto option_of = [&](int code) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (index_base + static_cast<int>(i) == code ||
          (all[i].letter != 0 && all[i].letter == code)) {
        return i;
      }
    }
    return all.size();
  };

  // getopt_long keeps its place in globals: start afresh, and say nothing of its own.
  optind = 0;
  opterr = 0;
  // It reorders the pointers (never the words), so that options may follow the other words.
  auto* words = const_cast<char* const*>(argv);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  CommandLine line;
  for (;;) {
    const int got = getopt_long(argc, words, letters.c_str(), table.data(), nullptr);
    if (got == -1) break;
    if (got == '?') {
      // A letter of a cluster ("-xy") is shown alone; a long option as it was given.
      if (optopt != 0 && optopt < index_base) {
        const std::string letter(1, static_cast<char>(optopt));
        return print_usage(help, "unknown option \"-" + shown_word(letter) + "\"");
      }
      // optind has already moved past the refused word. An unknown long option leaves optopt at 0,
      // while a known one given an unwanted argument leaves its table code there: "--help=x"
      // leaves 256.
      const std::string word = shown_word(argv[optind - 1]);
      if (optopt >= index_base) {
        return print_usage(help, "option \"" + word + "\" takes no argument");
      }
      return print_usage(help, "unknown option \"" + word + "\"");
    }
    if (got == ':') {
      // optopt holds a table code for a long option and the letter for a short one. option_of
      // accepts both, so the message gives the long name either way.
      const std::size_t index = option_of(optopt);
      if (index == all.size()) return print_usage(help, "an option needs an argument");
      return print_usage(help, "--" + std::string(all[index].name) + " needs an argument");
    }
    const std::size_t index = option_of(got);
    // Answered on the spot: options gathered so far are dropped and later words are not checked,
    // but an error earlier in the line has already won.
    if (index == 0) return print_help(help);
    if (index == 1) return print_version(help.name);
    // The name is a view of the caller's option text, which must outlive the result; the argument
    // is copied. Abbreviated long options are stored under their full name.
    line.options.push_back({all[index].name, optarg != nullptr ? optarg : ""});
  }
  // getopt_long has stopped with optind at the first word that is not an option.
  for (int i = optind; i < argc; ++i) line.operands.emplace_back(argv[i]);
  return line;
}

// Compares whole words without getopt_long, so "--hel" and "-hV" are not answered here and are
// left to the program.
std::optional<int> answer_help_or_version(int argc, const char* const* argv,
                                          const CommandLineHelp& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") break;
    if (word == "--help" || word == "-h") return print_help(help);
    if (word == "--version" || word == "-V") return print_version(help.name);
  }
  return std::nullopt;
}

std::optional<int> answer_command_line(int argc, const char* const* argv,
                                       const CommandLineHelp& help) {
  const std::variant<int, CommandLine> read = read_command_line(argc, argv, help);
  if (const int* status = std::get_if<int>(&read)) return *status;
  const CommandLine& line = std::get<CommandLine>(read);
  if (line.operands.empty()) return std::nullopt;
  // Only the first unexpected word is named.
  return print_usage(help, "unexpected argument \"" + shown_word(line.operands.front()) + "\"");
}

// Adds no quoting, so the single word "a b" and the two words "a" and "b" give the same tail.
// Without words the tail is empty.
std::string command_tail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace console
