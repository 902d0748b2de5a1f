// Terminal recordings for sharing: a replay drawn by the terminal host on a terminal of its own
// (a pseudo-terminal of 80 x 25, type xterm-256color), kept as an asciicast v2 file.
#pragma once

#include <string>

#include "console/recording.h"
#include "console/replay_host.h"
#include "recorded_programs.h"

namespace replay {

struct CastResult {
  bool written = false;
  std::string error;       // why no cast was written
  bool consumed = false;   // the program used the recording exactly
  std::string divergence;  // or where it left it
};

// Replays `recording` of `program` without waiting and writes what the terminal was sent to
// `path`, each piece at the recorded time of the program's answer it followed.
[[nodiscard]] CastResult write_cast(const console::Recording& recording,
                                    const RecordedProgram& program, const std::string& path);

// One output event of a cast: [seconds, "o", "text"], the text as JSON (bytes that are not
// UTF-8 become U+FFFD). `pending` holds the bytes of a character cut off at the end of `bytes`
// for the next event.
[[nodiscard]] std::string cast_event(double seconds, std::string& pending, std::string_view bytes);

}  // namespace replay
