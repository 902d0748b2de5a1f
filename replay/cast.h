// Casts of recordings for console-replay: the program's replay drawn on an 80 x 25 terminal.
#pragma once

#include <string>

#include "console/cast.h"
#include "recorded_programs.h"

namespace replay {

using console::cast_event;
using console::CastResult;

[[nodiscard]] inline CastResult write_cast(const console::Recording& recording,
                                           const RecordedProgram& program,
                                           const std::string& path) {
  return console::write_cast(recording, {program.name}, program.entry, path, 80, 25);
}

}  // namespace replay
