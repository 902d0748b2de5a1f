// Terminal recordings for sharing: a replay drawn by the terminal host on a terminal of its own
// (a pseudo-terminal of the given size, type xterm-256color, in colour and without sound), kept
// as an asciicast v2 file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/recording.h"
#include "console/run.h"

namespace console {

struct CastResult {
  bool written = false;
  std::string error;       // why no cast was written
  bool consumed = false;   // the program used the recording exactly
  std::string divergence;  // or where it left it
};

// Replays `recording` of the program (`entry`, given the recorded arguments) without waiting
// and writes what the terminal was sent to `path`, each piece at the recorded time of the
// program's answer it followed. The process's TERM, colour and double-width settings and sound
// device are set for the recording terminal: call it when no terminal host of the user's is open.
[[nodiscard]] CastResult write_cast(const Recording& recording, const ProgramInfo& info,
                                    const std::function<void(std::string_view arguments)>& entry,
                                    const std::string& path, int columns, int rows);

// One output event of a cast: [seconds, "o", "text"], the text as JSON (bytes that are not
// UTF-8 become U+FFFD). `pending` holds the bytes of a character cut off at the end of `bytes`
// for the next event.
[[nodiscard]] std::string cast_event(double seconds, std::string& pending, std::string_view bytes);

}  // namespace console
