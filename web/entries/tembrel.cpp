/*
 * Passes tembrel::run to the browser runner, with no setup beforehand.
 */
#include "tembrel/tembrel.h"
#include "console/browser.h"

int main() {
  return console::run_in_browser({"tembrel"}, tembrel::run);
}
