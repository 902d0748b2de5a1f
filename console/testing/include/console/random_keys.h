// A program under random keys on the headless host: letters, digits, Enter, Esc, Backspace,
// arrows, function keys and control characters, one at a time when it waits for a key, in bursts
// of type-ahead (now and then one of the program's own texts), or arriving in the middle of its
// pauses; with the virtual clock. A program that ends by itself is started again until every key
// has been delivered.
//
// The properties: no crash and no error report; no hang (while keys remain, the program comes
// back to read a key within `key_bound` of virtual time); every screen it shows is valid (a
// width of 40 or 80, the cursor on it, every cell a glyph that is no control); and after the last
// key it is still answering: it reads a key again.
//
// A program joins with one test, for example:
//   TEST(SomeGameRandomKeys, KeepsAnsweringUnderRandomKeys) {
//     console::testing::expect_survives_random_keys("somegame", somegame::run);
//   }
// The seed is printed; PCC_RANDOM_KEYS_SEED=N repeats a run, PCC_RANDOM_KEYS_SEED=random takes a
// new one, and PCC_RANDOM_KEYS=N changes the number of keys.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "console/screen.h"

namespace console::testing {

struct RandomKeyOptions {
  long keys = 100'000;
  // The longest virtual time the program may go without reading a key while keys remain.
  Duration key_bound = std::chrono::minutes(2);
  int adapter = 7;  // the display adapter the program sees
  // Texts typed now and then as one burst of type-ahead, for programs that take names or
  // patterns: each a run of key texts, a character or code 0 and a scan code (extended_key).
  std::vector<std::string> typed_texts{};
};

struct RandomKeyReport {
  std::uint64_t seed = 0;
  long keys = 0;           // keys delivered
  int starts = 0;          // the program's starts (it may end by itself and start again)
  Duration longest_gap{};  // the longest virtual time between two key reads
  Duration virtual_time{};
  std::string failure;  // empty when every property held
};

[[nodiscard]] RandomKeyReport run_random_keys(std::string_view name,
                                              const std::function<void()>& entry,
                                              std::uint64_t seed,
                                              const RandomKeyOptions& options = {});

// The seed of a run: PCC_RANDOM_KEYS_SEED, or a fixed one of the program's name.
[[nodiscard]] std::uint64_t random_keys_seed(std::string_view name);

// An empty text when the screen and cursor are valid, otherwise what is wrong.
[[nodiscard]] std::string screen_problem(const Screen& screen, const CursorView& cursor);

// Runs the program under random keys, prints the seed and the figures, and fails the test with
// the report's failure.
void expect_survives_random_keys(std::string_view name, const std::function<void()>& entry,
                                 const RandomKeyOptions& options = {});

}  // namespace console::testing
