// console-format: shows the console's number text and picture output for lines of input.
//
// Each line of standard input is a number, or a picture, one tab and a number. The number is read
// as text_to_number reads it (the longest number at the start, "12a" gives 12) and stored in
// single precision, as the programs store it. Each
// output line is the number text, or what print_using prints for the picture, between [ and ].
// A picture print_using refuses gives the console's error report line in its place. Exit status:
// 0 when every picture was good, 1 otherwise; 1 as well when standard input cannot be read or
// standard output cannot be written, with the reason on standard error.
//
// Texts are code page 437 inside the console; the input is taken as UTF-8 where it is valid UTF-8
// of a code page 437 glyph, and the output is written through the glyph table, so control bytes
// in the input never reach a terminal as control sequences.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "console/command_line.h"
#include "console/format.h"
#include "console/internal/failure.h"
#include "console/screen.h"
#include "console/text.h"
#include "console/utf8.h"

namespace {

// The input line as code page 437: UTF-8 glyphs become their codes, other bytes stay as they are.
std::string to_cp437(std::string_view line) {
  std::string text;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const auto byte = static_cast<unsigned char>(line[pos]);
    if (byte >= 0x80) {
      const console::Utf8Char decoded = console::decode_utf8(line.substr(pos));
      if (decoded.status == console::Utf8Char::Status::valid) {
        if (const auto code = console::unicode_to_cp437(decoded.scalar)) {
          text += static_cast<char>(*code);
          pos += decoded.length;
          continue;
        }
      }
    }
    text += static_cast<char>(byte);
    ++pos;
  }
  return text;
}

int io_failure(std::string_view what, int error) {
  std::cerr << "console-format: " << what << ": " << std::strerror(error) << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  static constexpr console::CommandLineHelp help{
      .name = "console-format",
      .synopsis = "",
      .about =
          "Shows the console's number text and picture output. Each line of standard input\n"
          "is a number, or a picture, one tab and a number; each output line is the\n"
          "number's text, or what print_using prints for the picture, between [ and ].\n",
      .reads = console::Reads::nothing,
      .exit_status =
          "Exit status 0 when every picture was good, 1 otherwise, 2 for a wrong command\n"
          "line.\n",
  };
  if (const auto answered = console::answer_command_line(argc, argv, help)) return *answered;
  std::ios::sync_with_stdio(false);
  bool all_good = true;
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::string text = to_cp437(line);
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos) {
      const auto value = static_cast<float>(console::text_to_number(text));
      std::cout << '[' << console::cp437_to_utf8(console::number_to_text(value)) << "]\n";
      continue;
    }
    const std::string_view picture = std::string_view(text).substr(0, tab);
    const auto value = static_cast<float>(console::text_to_number(text.substr(tab + 1)));
    if (const auto output = console::format_using(picture, value)) {
      std::cout << '[' << console::cp437_to_utf8(*output) << "]\n";
    } else {
      std::cout << console::error_report_line("console-format", "print_using",
                                              console::illegal_argument)
                << '\n';
      all_good = false;
    }
    if (!std::cout) break;  // the output is lost: reading on would only hide that
  }
  const int read_error = std::cin.bad() ? errno : 0;
  std::cout.flush();
  const int write_error = std::cout ? 0 : errno;
  if (read_error != 0) return io_failure("cannot read standard input", read_error);
  if (write_error != 0) return io_failure("cannot write standard output", write_error);
  return all_good ? 0 : 1;
}
