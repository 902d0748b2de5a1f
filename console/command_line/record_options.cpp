/*
 * Fills a RecordOptions in one of two ways: read_record_options has read_command_line parse the
 * whole line and refuses other words, while take_record_options scans the words itself and passes
 * on those it does not know. Both use the same option table, check the speed with speed_of and end
 * in finish, which refuses bad combinations and then applies the variable. Callers must test
 * exit_status first, because after an early end `rest` may be empty or lack its closing null
 * pointer.
 */
#include "console/record_options.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

namespace console {

namespace {

// The member pointer says which path an option fills, so both readers store every file name
// through one statement.
struct Option {
  std::string_view name;
  std::string RecordOptions::*path;  // nullptr: --speed
};

constexpr Option options[] = {
    {"--record", &RecordOptions::record_path},
    {"--replay", &RecordOptions::replay_path},
    {"--cast", &RecordOptions::cast_path},
    {"--speed", nullptr},
};

// Read by strtod, not std::from_chars: the floating-point from_chars of the C++ run-time calls the
// maths library (for the rounding mode), which a terminal program would then load at every
// start. What strtod takes and from_chars does not is refused first: leading white space, a
// plus sign, a hexadecimal number. (The number format is the C locale's: only the character
// type is ever taken from the environment.)
std::optional<double> speed_of(std::string_view text) {
  // The empty test must come first, since front() needs a character. The cast keeps isspace from
  // receiving a negative value.
  if (text.empty() || text.front() == '+' ||
      std::isspace(static_cast<unsigned char>(text.front())) ||
      text.find_first_of("xX") != std::string_view::npos) {
    return std::nullopt;
  }
  // strtod needs a terminating null character, which a view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  const double speed = std::strtod(copy.c_str(), &end);
  // The whole text has to be used: "2.5abc" stops after "2.5" and is refused.
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  // Written as a negation so that "nan", which strtod accepts, is refused too: it fails both
  // comparisons. "inf" and 0 are also refused, while 1000 is still taken.
  if (!(speed > 0 && speed <= 1000)) return std::nullopt;
  return speed;
}

// The checks of both readers: options that do not go together, and the variable.
void finish(RecordOptions& out, const CommandLineHelp& help, bool speed_given,
            const char* record_variable) {
  if (!out.record_path.empty() && !out.replay_path.empty()) {
    out.exit_status = print_usage(help, "--record and --replay do not go together");
    return;
  }
  if (!out.cast_path.empty() && !out.replay_path.empty()) {
    // A replay's cast comes from console-replay --cast, without a terminal.
    out.exit_status = print_usage(help, "--cast and --replay do not go together");
    return;
  }
  if (speed_given && out.replay_path.empty()) {
    out.exit_status = print_usage(help, "--speed goes with --replay");
    return;
  }
  // Applied after the checks, so the variable gives way to --replay instead of conflicting with
  // it. An empty variable leaves the path empty, the same as no recording.
  if (out.record_path.empty() && out.replay_path.empty() && record_variable != nullptr) {
    out.record_path = record_variable;
  }
}

}  // namespace

RecordOptions read_record_options(int argc, const char* const* argv, const CommandLineHelp& help,
                                  const char* record_variable) {
  RecordOptions out;
  const std::variant<int, CommandLine> read = read_command_line(argc, argv, help);
  if (const int* status = std::get_if<int>(&read)) {
    out.exit_status = *status;
    return out;
  }
  const CommandLine& line = std::get<CommandLine>(read);
  if (!line.operands.empty()) {
    out.exit_status =
        print_usage(help, "unexpected argument \"" + shown_word(line.operands.front()) + "\"");
    return out;
  }
  for (const Option& option : options) {
    if (option.path == nullptr) continue;
    // The table's names carry the leading "--", but those in CommandLine do not.
    const std::optional<std::string> value = line.last(option.name.substr(2));
    if (!value) continue;
    // An empty path stands for an option not given, so "--record=" has to be refused here. Only
    // the last value is checked: an empty one followed by a proper one passes, unlike in
    // take_record_options.
    if (value->empty()) {
      out.exit_status =
          print_usage(help, "option \"" + std::string(option.name) + "\" needs a file name");
      return out;
    }
    out.*(option.path) = *value;
  }
  const std::optional<std::string> speed_text = line.last("speed");
  if (speed_text) {
    const auto speed = speed_of(*speed_text);
    if (!speed) {
      out.exit_status = print_usage(
          help, "--speed takes a number above 0, not \"" + shown_word(*speed_text) + "\"");
      return out;
    }
    out.speed = *speed;
  }
  finish(out, help, speed_text.has_value(), record_variable);
  // Two entries, so argc() gives 1: the closing null pointer is not counted.
  out.rest = {argc > 0 ? argv[0] : help.name.data(), nullptr};
  return out;
}

RecordOptions take_record_options(int argc, const char* const* argv, const CommandLineHelp& help,
                                  const char* record_variable) {
  RecordOptions out;
  out.rest.push_back(argc > 0 ? argv[0] : help.name.data());
  bool speed_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") {
      // The "--" is passed on as well, so the program can still tell where its options ended.
      for (; i < argc; ++i) out.rest.push_back(argv[i]);
      break;
    }
    const Option* found = nullptr;
    std::optional<std::string_view> value;
    for (const Option& option : options) {
      // The character after the name must be '=', so "--recorder" is not taken for "--record".
      // Abbreviations are not recognised here and stay in `rest`.
      if (word == option.name) {
        found = &option;
      } else if (word.starts_with(option.name) && word.size() > option.name.size() &&
                 word[option.name.size()] == '=') {
        found = &option;
        value = word.substr(option.name.size() + 1);
      }
    }
    if (found == nullptr) {
      out.rest.push_back(argv[i]);
      continue;
    }
    if (!value) {
      if (i + 1 >= argc) {
        out.exit_status =
            print_usage(help, "option \"" + std::string(found->name) + "\" needs a value");
        return out;
      }
      // The next word is the value whatever it looks like: "--record --cast" names a file
      // "--cast". The increment keeps it from being read again as an option.
      value = argv[++i];
    }
    if (found->path == nullptr) {
      const auto speed = speed_of(*value);
      if (!speed) {
        out.exit_status =
            print_usage(help, "--speed takes a number above 0, not \"" + shown_word(*value) + "\"");
        return out;
      }
      out.speed = *speed;
      speed_given = true;
    } else if (value->empty()) {
      out.exit_status =
          print_usage(help, "option \"" + std::string(found->name) + "\" needs a file name");
      return out;
    } else {
      // A repeated option overwrites the earlier path.
      out.*(found->path) = std::string(*value);
    }
  }
  finish(out, help, speed_given, record_variable);
  if (out.exit_status) return out;
  // Ends the array as a program's argv ends; argc() subtracts this entry.
  out.rest.push_back(nullptr);
  return out;
}

}  // namespace console
