// Programming errors of the console: an illegal argument ends the program with an error report.
#pragma once

#include <string>
#include <string_view>

namespace console {

inline constexpr int illegal_argument = 5;

// Thrown by fail(); run_program catches it, restores the host and reports it.
struct ConsoleError {
  std::string operation;
  int error_number = illegal_argument;
};

// Ends the program with the error report for `operation` (the console operation's name).
[[noreturn]] void fail(std::string_view operation, int error_number = illegal_argument);

// The report's wording, shared by run_program and the command-line tools:
// "NAME: error 5 (illegal argument) in OPERATION".
[[nodiscard]] std::string error_report_line(std::string_view program, std::string_view operation,
                                            int error_number);

}  // namespace console
