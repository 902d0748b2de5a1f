// console-replay: runs a recorded program again from its recording, without a terminal and
// without waiting, and prints what it showed.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

#include "cast.h"
#include "console/command_line.h"
#include "console/recording.h"
#include "console/replay_host.h"
#include "console/run.h"
#include "recorded_programs.h"

namespace {

// main asks for these by name, as in last("cast"), so a name changed here must change there too.
// Of screens and sound it uses only whether they were given; of cast it uses the FILE.
constexpr std::array<console::CommandLineOption, 3> options{{
    {.name = "screens",
     .argument = "",
     .description = "print every screen the program showed, each followed by a\n"
                    "line holding a form feed, before the last one\n"},
    {.name = "sound",
     .argument = "",
     .description = "also print the sound log: every tone, silence, stop and\n"
                    "beep\n"},
    {.name = "cast",
     .argument = "FILE",
     .description = "also write what an 80 x 25 terminal is sent, as an\n"
                    "asciicast v2 file (terminal recording players read it)\n"},
}};

constexpr console::CommandLineHelp help{
    .name = "console-replay",
    .synopsis = "[--screens] [--sound] [--cast FILE] RECORDING",
    .about =
        "Runs the program of a recording (made with --record) again, answering it from\n"
        "the recording without a terminal and without waiting, and prints its last\n"
        "screen as text.\n",
    .reads = console::Reads::nothing,
    .options = options,
    .operands = "the word after it is the RECORDING\n",
    .exit_status =
        "Exit status 0 when the program used the recording exactly; 1 when the recording\n"
        "cannot be read or the program left it (the message names the line); 2 for a\n"
        "wrong command line.\n",
};

void print_screen(const console::Screen& screen) {
  // Written by its length and not as a format string, so a percent sign on the screen is printed
  // as it stands.
  const std::string text = screen.to_utf8();
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void print_sound(const std::vector<console::ReplaySound>& log) {
  for (const console::ReplaySound& entry : log) {
    // Microseconds to milliseconds; the three decimals printed keep each single microsecond, so
    // 1234567 comes out as 1234.567.
    const double ms = static_cast<double>(entry.time_us) / 1000.0;
    switch (entry.kind) {
      case console::ReplaySound::Kind::tone:
        std::printf("%.3f tone %d %d\n", ms, entry.frequency_hz, entry.units);
        break;
      case console::ReplaySound::Kind::stop:
        std::printf("%.3f stop\n", ms);
        break;
      case console::ReplaySound::Kind::beep:
        std::printf("%.3f beep\n", ms);
        break;
    }
  }
}

// Paths in messages are the user's words: nothing in them reaches the terminal as a control.
int fail(const std::string& message) {
  std::fprintf(stderr, "console-replay: %s\n", console::shown_word(message).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::variant<int, console::CommandLine> read = console::read_command_line(argc, argv, help);
  // An int means the command line has settled the run already, and main leaves with that status;
  // past this line the variant is sure to hold a CommandLine.
  if (const int* status = std::get_if<int>(&read)) return *status;
  const console::CommandLine& line = std::get<console::CommandLine>(read);
  const bool screens = line.last("screens").has_value();
  const bool sound = line.last("sound").has_value();
  const std::string cast_path = line.last("cast").value_or("");
  if (line.operands.empty()) return console::print_usage(help, "no recording");
  if (line.operands.size() > 1) return console::print_usage(help, "one recording only");
  const std::string& path = line.operands.front();

  std::string error;
  const std::optional<console::Recording> recording = console::load_recording(path, error);
  if (!recording) return fail(error);
  const replay::RecordedProgram* program = replay::find_program(recording->program);
  if (program == nullptr) {
    return fail(path + ": a recording of \"" + console::shown_word(recording->program) +
                "\", which this replays not");
  }
  // Another version is only a notice, not a failure: the replay goes on, and the host's checks at
  // the end decide whether the program still fits the recording.
  if (recording->program_version != PCC_VERSION) {
    std::fprintf(stderr, "console-replay: %s: recorded with version %s, replayed with %s\n",
                 console::shown_word(path).c_str(),
                 console::shown_word(recording->program_version).c_str(), PCC_VERSION);
  }

  // Done before the replay below and before anything goes to stdout, so a cast that fails ends
  // with status 1 and no screen printed.
  if (!cast_path.empty()) {
    const replay::CastResult cast = replay::write_cast(*recording, *program, cast_path);
    if (!cast.written) return fail(cast.error);
  }

  console::ReplayHost host(*recording);
  const console::ProgramInfo info{program->name};
  const console::RunResult result =
      console::run_program(host, info, [&] { program->entry(recording->arguments); });

  // Each of these screens is closed by a form feed line, and the final screen follows without one.
  // Text split at those lines thus has the final screen in its last piece, with the sound log
  // behind it if asked for.
  if (screens) {
    for (const console::Screen& screen : host.screens()) {
      print_screen(screen);
      std::fputs("\f\n", stdout);
    }
  }
  print_screen(host.final_screen());
  if (sound) print_sound(host.sound_log());
  // stdout may be buffered while stderr is not; flushing first keeps the screens ahead of the
  // messages when both go to the same place.
  std::fflush(stdout);
  // An error in the program is printed but sets no exit status. That comes from the host alone: 1
  // with a message for a divergence, 1 without one if the recording was not used exactly, else 0.
  if (result.outcome == console::RunOutcome::error) {
    std::fprintf(stderr, "%s\n", console::error_report(info, result).c_str());
  }
  if (!host.divergence().empty()) return fail(path + ": " + host.divergence());
  return host.consumed_exactly() ? 0 : 1;
}
