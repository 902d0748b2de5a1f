// Writes the band-limited step's table (band_limited_step.h) to the file it is given, as the
// elements of a C++ array: each value in hexadecimal floating point, so exactly the double that
// was worked out. Run when the audio library is built.
#include <cstdio>

#include "band_limited_step.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: console_step_table FILE\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "// Made by console_step_table: the band-limited step, %d points.\n",
               console::audio::step_table::points);
  for (const double value : console::audio::step_table::compute()) {
    std::fprintf(out, "%a,\n", value);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
