// The closing advertisement three of the games end with.
#pragma once

namespace console {

struct AdvertOptions {
  char department = 'A';        // the department letter of the second address line
  bool bowling_extras = false;  // Caps Lock off first, back to 80 columns after the clearing
};

// Draws the advertisement and ends the program; never returns.
[[noreturn]] void show_catalogue_advert(const AdvertOptions& options);

}  // namespace console
