// The recording reader on any bytes: a fault is reported with a line, never a crash; what it
// accepts is written back line for line, and replays (of the viewer, whose file system answers
// from the recording, when the program line says lorrin; else of the keno game) either end or
// stop with a divergence naming a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/recording.h"
#include "console/replay_host.h"
#include "console/run.h"
#include "draveno/draveno.h"
#include "lorrin/lorrin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const console::RecordingRead read = console::parse_recording(text);
  if (!read.recording) {
    if (!read.error.starts_with("line ")) __builtin_trap();
    return 0;
  }
  for (const console::RecordedEvent& event : read.recording->events) {
    const std::string line = console::event_line(event);
    const std::string again = std::string(console::recording_magic) + " " +
                              std::to_string(console::recording_format_version) +
                              "\nprogram p 1\n" + line + "\n";
    const console::RecordingRead reread = console::parse_recording(again);
    if (!reread.recording || reread.recording->events.size() != 1 ||
        console::event_line(reread.recording->events[0]) != line) {
      __builtin_trap();
    }
  }
  console::ReplayHost host(*read.recording);
  const console::Recording& recording = *read.recording;
  const console::RunResult result =
      recording.program == "lorrin"
          ? console::run_program(host, {"lorrin"}, [&] { lorrin::run(recording.arguments); })
          : console::run_program(host, {"draveno"}, draveno::run);
  const std::string& divergence = host.divergence();
  if (result.outcome == console::RunOutcome::ended && !host.consumed_exactly() &&
      divergence.empty()) {
    __builtin_trap();
  }
  if (!divergence.empty() && !divergence.starts_with("line ") &&
      !divergence.starts_with("the program ended")) {
    __builtin_trap();
  }
  return 0;
}
