#include "double_width.h"

#include <string_view>

namespace console {

bool double_width_lines(const std::function<const char*(const char*)>& environment) {
  const auto set = [&](const char* name) {
    const char* value = environment(name);
    return value != nullptr && value[0] != '\0';
  };
  if (const char* forced = environment("PCC_DOUBLE_WIDTH"); forced != nullptr) {
    const std::string_view value{forced};
    if (value == "1") return true;
    if (value == "0") return false;
  }
  if (set("TMUX") || set("STY")) return false;
  return set("XTERM_VERSION") || set("VTE_VERSION") || set("KONSOLE_VERSION");
}

std::string line_width_sequence(const std::vector<int>& rows, bool doubled,
                                const std::function<std::string(int)>& move) {
  if (rows.empty()) return {};
  // Save and restore the cursor (DECSC, DECRC): the screen writer's idea of where the cursor
  // is and which attributes are on stays true.
  std::string out =
      "\x1b"
      "7";
  for (const int row : rows) {
    out += move(row);
    out += doubled ? "\x1b#6" : "\x1b#5";
  }
  return out +
         "\x1b"
         "8";
}

}  // namespace console
