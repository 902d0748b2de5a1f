/*
 * Turns a failed operation into a thrown ConsoleError, and builds the one-line text that reports
 * an error number.
 */
#include "console/internal/failure.h"

namespace console {

void fail(std::string_view operation, int error_number) {
  // Copied into a string, so the name outlives the caller's buffer during unwinding.
  throw ConsoleError{std::string(operation), error_number};
}

std::string error_report_line(std::string_view program, std::string_view operation,
                              int error_number) {
  std::string line(program);
  line += ": error ";
  line += std::to_string(error_number);
  // Other numbers get no explanation, just the number itself.
  line += error_number == illegal_argument ? " (illegal argument)" : "";
  line += " in ";
  line += operation;
  return line;
}

}  // namespace console
