#include "console/random_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "console/headless.h"
#include "console/keyboard.h"
#include "console/run.h"

namespace console::testing {

namespace {

using namespace std::chrono_literals;

constexpr std::string_view done_reason = "random keys done";

// Keys of the PC keyboard, weighted toward those the programs answer.
HostKey random_key(std::mt19937_64& random) {
  const auto character = [](int code) {
    return HostKey{HostKey::Kind::character, static_cast<std::uint8_t>(code)};
  };
  const auto extended = [](int code) {
    return HostKey{HostKey::Kind::extended, static_cast<std::uint8_t>(code)};
  };
  static constexpr std::string_view answers = "yYnNqQpP";
  static constexpr std::string_view letters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr std::string_view punctuation = " .,-+*/#$!?\"'&:;<>=()[]_~";
  static constexpr std::array<int, 13> moves = {
      scan::up,        scan::down,       scan::left,      scan::right,  scan::home,
      scan::end,       scan::page_up,    scan::page_down, scan::insert, scan::del,
      scan::ctrl_left, scan::ctrl_right, scan::ctrl_end};
  const int pick = static_cast<int>(random() % 100);
  if (pick < 15) return character(answers[random() % answers.size()]);
  if (pick < 32) return character(letters[random() % letters.size()]);
  if (pick < 52) return character('0' + static_cast<int>(random() % 10));
  if (pick < 64) return character(13);
  if (pick < 69) return character(27);
  if (pick < 72) return character(8);
  if (pick < 77) return character(punctuation[random() % punctuation.size()]);
  if (pick < 87) return extended(moves[random() % moves.size()]);
  if (pick < 95) return extended(scan::f1 + static_cast<int>(random() % 10));
  if (pick < 98) return character(static_cast<int>(random() % 32));  // control characters
  return character(128 + static_cast<int>(random() % 128));          // the upper half
}

// Which code page 437 codes the screen may hold: all of them, as long as the glyph table turns
// each into a printable character.
bool printable_glyph(std::uint8_t code) {
  const char32_t c = cp437_to_unicode(code);
  return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c <= 0x10FFFF;
}

// A key planned for delivery.
struct Planned {
  HostKey key;
  bool at_time = false;  // arrives at `due` whatever the program does
  Duration due{};
  bool burst = false;  // delivered together with the next one
};

// The keys of a whole run, over all the program's starts.
struct KeySource {
  std::mt19937_64 random;
  long left = 0;  // not yet planned
  std::deque<Planned> pending;
};

// The headless host with the keys made on the go, and the checks made at every key read.
class RandomKeyHost final : public Host {
 public:
  RandomKeyHost(KeySource& keys, const RandomKeyOptions& options, RandomKeyReport& report)
      : random_(keys.random),
        keys_left_(keys.left),
        pending_(keys.pending),
        options_(options),
        report_(report) {
    inner_.set_adapter(options.adapter);
    inner_.set_idle_limit(std::chrono::hours(100000));
    // Each start at another time of day: the programs seed their random numbers from the clock.
    inner_.set_time_of_day(static_cast<int>(random_() % 24), static_cast<int>(random_() % 60),
                           static_cast<int>(random_() % 60), static_cast<int>(random_() % 100));
  }

  void present(const Screen& screen, const CursorView& cursor) override {
    inner_.present(screen, cursor);
    screen_ = &screen;
    cursor_ = cursor;
  }

  void collect_keys(std::vector<HostKey>& out, bool waiting_for_key) override {
    inner_.collect_keys(out, waiting_for_key);
    const Duration now = inner_.now();
    if (waiting_for_key) {
      read_a_key_ = true;
      check_screen();
      if (now - last_read_ > report_.longest_gap) report_.longest_gap = now - last_read_;
      last_read_ = now;
      if (keys_left_ == 0 && pending_.empty()) throw HostStop{0, std::string(done_reason)};
    }
    if (pending_.empty()) plan_next();
    while (!pending_.empty()) {
      const Planned next = pending_.front();
      const bool due = next.at_time ? now >= next.due : waiting_for_key || waited_;
      if (!due) break;
      out.push_back(next.key);
      ++report_.keys;
      waited_ = false;
      pending_.pop_front();
      if (!next.burst) break;
    }
  }

  Duration now() override { return inner_.now(); }

  void wait_until(Duration deadline) override {
    // Keys typed "at a time" arrive in the middle of a wait, as they would on a machine. A wait
    // without a deadline is a wait for a key (also when the key given last was one the program
    // swallows, an enabled function key): a key typed "when waiting" comes a moment into it.
    const bool waiting_for_key = deadline == Duration::max();
    if (waiting_for_key) last_read_ = inner_.now();
    if (pending_.empty()) plan_next();
    if (!pending_.empty()) {
      const Planned& next = pending_.front();
      if (next.at_time && next.due < deadline) deadline = next.due;
      if (!next.at_time && waiting_for_key) {
        waited_ = true;
        deadline = inner_.now() + 1ms;
      }
    }
    inner_.wait_until(deadline);
    // Also after the last key: the program must come back to a key read.
    if (inner_.now() - last_read_ > options_.key_bound) {
      throw HostStop{1, "no key was read for " + std::to_string((inner_.now() - last_read_) / 1ms) +
                            " ms of virtual time"};
    }
  }

  Duration time_since_midnight() override { return inner_.time_since_midnight(); }
  int display_adapter() override { return inner_.display_adapter(); }
  SoundPlayer& sound() override { return inner_.sound(); }
  void caps_lock_changed(bool on) override { inner_.caps_lock_changed(on); }
  bool reports_shift_apart() override { return inner_.reports_shift_apart(); }

  void shut_down(const Screen& final_screen) override {
    inner_.shut_down(final_screen);
    const std::string problem = screen_problem(final_screen, cursor_);
    if (!problem.empty() && screen_failure_.empty()) screen_failure_ = "final screen: " + problem;
  }

  [[nodiscard]] const std::string& screen_failure() const { return screen_failure_; }
  [[nodiscard]] Duration elapsed() const { return inner_.elapsed(); }
  [[nodiscard]] bool read_a_key() const { return read_a_key_; }

 private:
  void plan_next() {
    if (keys_left_ == 0) return;
    const int mode = static_cast<int>(random_() % 10);
    if (mode == 9 && !options_.typed_texts.empty()) {
      type_text(options_.typed_texts[random_() % options_.typed_texts.size()]);
      return;
    }
    if (mode == 0) {
      // A burst of type-ahead.
      const long count = std::min<long>(keys_left_, 2 + static_cast<long>(random_() % 14));
      for (long i = 0; i < count; ++i) {
        pending_.push_back({random_key(random_), false, {}, i + 1 < count});
      }
      keys_left_ -= count;
      return;
    }
    Planned key{random_key(random_), false, {}, false};
    if (mode == 1) {
      // Typed while the program is busy: in a pause, a tune, an animation.
      key.at_time = true;
      key.due = inner_.now() + std::chrono::milliseconds(1 + random_() % 300);
    }
    pending_.push_back(key);
    --keys_left_;
  }

  // One of the program's texts as a burst of type-ahead, as many of its keys as are left.
  void type_text(std::string_view text) {
    std::vector<HostKey> keys;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\0' && i + 1 < text.size()) {
        keys.push_back({HostKey::Kind::extended, static_cast<std::uint8_t>(text[++i])});
      } else {
        keys.push_back({HostKey::Kind::character, static_cast<std::uint8_t>(text[i])});
      }
    }
    const auto count = std::min<long>(keys_left_, static_cast<long>(keys.size()));
    for (long i = 0; i < count; ++i) {
      pending_.push_back({keys[static_cast<std::size_t>(i)], false, {}, i + 1 < count});
    }
    keys_left_ -= count;
  }

  void check_screen() {
    if (screen_ == nullptr || !screen_failure_.empty()) return;
    const std::string problem = screen_problem(*screen_, cursor_);
    if (!problem.empty()) screen_failure_ = problem;
  }

  HeadlessHost inner_;
  std::mt19937_64& random_;
  long& keys_left_;
  std::deque<Planned>& pending_;
  const RandomKeyOptions& options_;
  RandomKeyReport& report_;
  Duration last_read_{};
  const Screen* screen_ = nullptr;
  CursorView cursor_;
  std::string screen_failure_;
  bool read_a_key_ = false;
  bool waited_ = false;  // the program waited since the last key: a waiting key may come
};

}  // namespace

std::string screen_problem(const Screen& screen, const CursorView& cursor) {
  static const std::array<bool, 256> printable = [] {
    std::array<bool, 256> table{};
    for (int code = 0; code < 256; ++code) {
      table[static_cast<std::size_t>(code)] = printable_glyph(static_cast<std::uint8_t>(code));
    }
    return table;
  }();
  const int width = screen.width();
  if (width != 40 && width != 80) return "the screen is " + std::to_string(width) + " wide";
  if (cursor.row < 1 || cursor.row > screen_rows || cursor.column < 1 || cursor.column > width) {
    return "the cursor stands at row " + std::to_string(cursor.row) + ", column " +
           std::to_string(cursor.column);
  }
  for (int row = 1; row <= screen_rows; ++row) {
    for (int column = 1; column <= width; ++column) {
      if (!printable[screen.at(row, column).code]) {
        return "the cell at row " + std::to_string(row) + ", column " + std::to_string(column) +
               " holds code " + std::to_string(screen.at(row, column).code) +
               ", which shows no glyph";
      }
    }
  }
  return "";
}

RandomKeyReport run_random_keys(std::string_view name, const std::function<void()>& entry,
                                std::uint64_t seed, const RandomKeyOptions& options) {
  RandomKeyReport report;
  report.seed = seed;
  KeySource keys{std::mt19937_64(seed), options.keys, {}};
  for (;;) {
    RandomKeyHost host(keys, options, report);
    ++report.starts;
    const RunResult result = run_program(host, ProgramInfo{name}, entry);
    report.virtual_time += host.elapsed();
    if (!host.screen_failure().empty()) {
      report.failure = host.screen_failure();
    } else if (result.outcome == RunOutcome::error) {
      report.failure = "error report: " + error_report(ProgramInfo{name}, result);
    } else if (result.outcome == RunOutcome::stopped && result.stop_reason != done_reason) {
      report.failure = "stopped: " + result.stop_reason;
    } else if (result.outcome == RunOutcome::ended && !host.read_a_key()) {
      // Started again and again it would never come to a key read.
      report.failure = "the program ends at once, without reading a key";
    }
    if (!report.failure.empty()) {
      report.failure += " (after " + std::to_string(report.keys) + " keys, start " +
                        std::to_string(report.starts) + ")";
      return report;
    }
    // Stopped after the last key, at a key read: still answering. Ended by itself (also with
    // the last key): started again, until it comes to a key read with no key left.
    if (result.outcome == RunOutcome::stopped) return report;
  }
}

std::uint64_t random_keys_seed(std::string_view name) {
  if (const char* text = std::getenv("PCC_RANDOM_KEYS_SEED"); text != nullptr && *text != '\0') {
    if (std::string_view(text) != "random") return std::strtoull(text, nullptr, 10);
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) | device();
  }
  // Fixed, so that the suite is the same on every run; one per program.
  std::uint64_t seed = 14695981039346656037ULL;
  for (const char c : name) seed = (seed ^ static_cast<std::uint8_t>(c)) * 1099511628211ULL;
  return seed;
}

void expect_survives_random_keys(std::string_view name, const std::function<void()>& entry,
                                 const RandomKeyOptions& options) {
  RandomKeyOptions chosen = options;
  if (const char* text = std::getenv("PCC_RANDOM_KEYS"); text != nullptr && *text != '\0') {
    chosen.keys = std::strtol(text, nullptr, 10);
  }
  const std::uint64_t seed = random_keys_seed(name);
  const RandomKeyReport report = run_random_keys(name, entry, seed, chosen);
  std::printf(
      "%.*s: %ld random keys, seed %llu (PCC_RANDOM_KEYS_SEED=%llu repeats it): %d start(s), "
      "%lld s of virtual time, longest time between two key reads %lld ms\n",
      static_cast<int>(name.size()), name.data(), report.keys,
      static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed), report.starts,
      static_cast<long long>(report.virtual_time / 1s),
      static_cast<long long>(report.longest_gap / 1ms));
  EXPECT_EQ(report.failure, "") << "seed " << seed;
  EXPECT_GE(report.keys, chosen.keys);
}

}  // namespace console::testing
