/*
 * Starts kestrum through run_in_browser, which receives the game's entry function as a callable.
 */
#include "kestrum/kestrum.h"
#include "console/browser.h"

int main() {
  return console::run_in_browser({"kestrum"}, kestrum::run);
}
