#include "console/terminal.h"
#include "tembrel/tembrel.h"

int main() {
  return console::run_in_terminal({"tembrel"}, tembrel::run);
}
