#include "console/terminal.h"
#include "kestrum/kestrum.h"

int main() {
  return console::run_in_terminal({"kestrum"}, kestrum::run);
}
