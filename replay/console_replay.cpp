// console-replay: runs a recorded program again from its recording, without a terminal and
// without waiting, and prints what it showed.
#include <cstdio>
#include <string>
#include <string_view>

#include "cast.h"
#include "console/command_line.h"
#include "console/recording.h"
#include "console/replay_host.h"
#include "console/run.h"
#include "recorded_programs.h"

namespace {

constexpr console::CommandLineHelp help{
    .name = "console-replay",
    .synopsis = "[--screens] [--sound] [--cast FILE] RECORDING",
    .about =
        "Runs the program of a recording (made with --record) again, answering it from the\n"
        "recording without a terminal and without waiting, and prints its last screen as\n"
        "text. Exit status 0 when the program used the recording exactly.\n"
        "\n"
        "Options:\n"
        "  --screens     every screen the program showed, not only the last\n"
        "  --sound       also the sound log: every tone, silence, stop and beep\n"
        "  --cast FILE   also write what an 80 x 25 terminal is sent, as an asciicast v2\n"
        "                file (terminal recording players read it)\n",
    .reads = console::Reads::nothing,
};

void print_screen(const console::Screen& screen) {
  const std::string text = screen.to_utf8();
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void print_sound(const std::vector<console::ReplaySound>& log) {
  for (const console::ReplaySound& entry : log) {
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

int fail(const std::string& message) {
  std::fprintf(stderr, "console-replay: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = console::answer_help_or_version(argc, argv, help)) return *answered;
  bool screens = false;
  bool sound = false;
  std::string cast_path;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--screens") {
      screens = true;
    } else if (word == "--sound") {
      sound = true;
    } else if (word == "--cast") {
      if (i + 1 >= argc) return console::print_usage(help, "--cast needs a file name");
      cast_path = argv[++i];
    } else if (word.starts_with('-') && word.size() > 1) {
      return console::print_usage(help, "unknown option \"" + console::shown_word(word) + "\"");
    } else if (!path.empty()) {
      return console::print_usage(help, "one recording only");
    } else {
      path = word;
    }
  }
  if (path.empty()) return console::print_usage(help, "no recording");

  std::string error;
  const std::optional<console::Recording> recording = console::load_recording(path, error);
  if (!recording) return fail(error);
  const replay::RecordedProgram* program = replay::find_program(recording->program);
  if (program == nullptr) {
    return fail(path + ": a recording of \"" + console::shown_word(recording->program) +
                "\", which this replays not");
  }
  if (recording->program_version != PCC_VERSION) {
    std::fprintf(stderr, "console-replay: %s: recorded with version %s, replayed with %s\n",
                 path.c_str(), console::shown_word(recording->program_version).c_str(),
                 PCC_VERSION);
  }

  if (!cast_path.empty()) {
    const replay::CastResult cast = replay::write_cast(*recording, *program, cast_path);
    if (!cast.written) return fail(cast.error);
  }

  console::ReplayHost host(*recording);
  const console::ProgramInfo info{program->name};
  const console::RunResult result =
      console::run_program(host, info, [&] { program->entry(recording->arguments); });

  if (screens) {
    for (const console::Screen& screen : host.screens()) {
      print_screen(screen);
      std::fputs("\f\n", stdout);
    }
  }
  print_screen(host.final_screen());
  if (sound) print_sound(host.sound_log());
  std::fflush(stdout);
  if (result.outcome == console::RunOutcome::error) {
    std::fprintf(stderr, "%s\n", console::error_report(info, result).c_str());
  }
  if (!host.divergence().empty()) return fail(path + ": " + host.divergence());
  return host.consumed_exactly() ? 0 : 1;
}
