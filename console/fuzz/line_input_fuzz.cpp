// Line input fed any key sequence on the headless host, ended by Esc and a good line. Properties:
// no crash, leak or undefined behaviour, nor an error report; the program ends normally; the
// cursor stays on the screen; and a first line of plain text (no quote, no comma) becomes the
// text target as typed (edited by Backspace and Esc), blanks trimmed at both ends.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/headless.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace {

// A property that does not hold ends the run as a crash, naming the property.
void check(bool condition, const char* property) {
  if (condition) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

// The first line the keys complete, as line input edits it; none when no Enter comes.
std::optional<std::string> first_line(const std::uint8_t* keys, std::size_t size) {
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t code = keys[i];
    if (code == 0xFF) {  // an extended key: the next byte is its scan code; it edits nothing
      ++i;
      continue;
    }
    if (code == 13) return line;
    if (code == 8) {
      if (!line.empty()) line.pop_back();
    } else if (code == 27) {
      line.clear();
    } else if (code >= 32 && line.size() < 255) {
      line += static_cast<char>(code);
    }
  }
  return std::nullopt;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the target: a text, a single or a double.
  const int target = data[0] % 3;
  const bool number_target = target != 0;
  const std::uint8_t* keys = data + 1;
  const std::size_t key_count = size - 1;

  console::HeadlessHost host;
  for (std::size_t i = 0; i < key_count; ++i) {
    if (keys[i] == 0xFF && i + 1 < key_count) {
      host.extended(keys[++i]);
    } else if (keys[i] != 0xFF) {
      host.type(std::string(1, static_cast<char>(keys[i])));
    }
  }
  host.type(number_target ? "\x1b"
                            "0\r"
                          : "\x1b"
                            "end\r");

  std::string text;
  float single = 0;
  double number = 0;
  const console::RunResult result = console::run_headless(host, [&] {
    if (target == 1) {
      console::input_line("Number", single);
      number = single;
    } else if (target == 2) {
      console::input_line("Number", number);
    } else {
      console::input_line("", text);
    }
    console::end_program();
  });
  check(result.outcome == console::RunOutcome::ended, "the program ends normally");
  const console::CursorView& cursor = host.cursor();
  check(cursor.row >= 1 && cursor.row <= console::screen_rows, "the cursor row is on the screen");
  check(cursor.column >= 1 && cursor.column <= host.screen().width(),
        "the cursor column is on the screen");
  if (number_target) {
    check(std::isfinite(number), "a number target is finite");
    return 0;
  }
  if (const std::optional<std::string> line = first_line(keys, key_count)) {
    if (line->find('"') == std::string::npos && line->find(',') == std::string::npos) {
      check(text == trimmed(*line), "a plain first line is the text as typed, trimmed");
    }
  }
  return 0;
}
