/*
 * Runs the keno game in a terminal without reading any arguments.
 */
#include "console/terminal.h"
#include "draveno/keno.h"

int main() {
  return console::run_in_terminal({"draveno"}, draveno::run);
}
