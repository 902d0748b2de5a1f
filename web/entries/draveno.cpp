#include "console/browser.h"
#include "draveno/keno.h"

int main() {
  return console::run_in_browser({"draveno"}, draveno::run);
}
