#include <string>

#include "console/terminal.h"
#include "lorrin/lorrin.h"

int main(int argc, char** argv) {
  // The command tail as the system would pass it: the arguments, separated by blanks.
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return console::run_in_terminal({"lorrin"}, [&tail] { lorrin::run(tail); });
}
