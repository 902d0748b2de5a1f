#include "console/terminal.h"
#include "pozzly/pozzly.h"

int main() {
  return console::run_in_terminal({"pozzly"}, pozzly::run);
}
