// The pager bench's measure of its own cost: one screen of 2,000 characters in a single write,
// then a wait until the bench kills it. Nothing but the C library, so that its start is as short
// as a program's can be.
#include <unistd.h>

#include <array>

int main() {
  constexpr char clear[] = "\x1b[H\x1b[2J";
  std::array<char, sizeof clear - 1 + 80 * 25> screen{};
  screen.fill('x');
  for (std::size_t i = 0; i + 1 < sizeof clear; ++i) screen[i] = clear[i];
  [[maybe_unused]] const auto n = write(STDOUT_FILENO, screen.data(), screen.size());
  for (;;) pause();
}
