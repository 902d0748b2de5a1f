// The programs a recording can be of, by the name on its program line.
#pragma once

#include <functional>
#include <string_view>

namespace replay {

struct RecordedProgram {
  std::string_view name;
  // Runs the program with its arguments (only the viewer takes any).
  std::function<void(std::string_view arguments)> entry;
};

// The program called `name`, or nullptr.
[[nodiscard]] const RecordedProgram* find_program(std::string_view name);

}  // namespace replay
