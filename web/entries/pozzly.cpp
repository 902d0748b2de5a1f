/*
 * Runs pozzly in the browser; run_in_browser's return value becomes main's.
 */
#include "pozzly/pozzly.h"
#include "console/browser.h"

int main() {
  return console::run_in_browser({"pozzly"}, pozzly::run);
}
