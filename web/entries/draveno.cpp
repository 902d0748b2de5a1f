/*
 * Hands draveno::run, uncalled, to the browser runner and returns its result.
 */
#include "draveno/draveno.h"
#include "console/browser.h"

int main() {
  return console::run_in_browser({"draveno"}, draveno::run);
}
