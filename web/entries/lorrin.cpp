#include <unistd.h>

#include "console/browser.h"
#include "lorrin/lorrin.h"
#include "lorrin/services/system_services.h"

// The page's drive C: is the in-memory folder /C, which the build fills with the sample files
// and the page with the files the user drops or chooses.
int main() {
  if (chdir("/C") != 0 || !lorrin::set_drive_root("/C")) return 1;
  return console::run_in_browser({"lorrin"}, [] { lorrin::run(""); });
}
