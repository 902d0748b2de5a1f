// Turns the bytes a terminal sends for key presses into PC keys. Pure: no system calls, the
// caller supplies the bytes and the monotonic time they arrived at.
//
// Understood: UTF-8 characters (mapped to code page 437 where the glyph table has them, others
// dropped), the control codes (DEL and ^H both as Backspace 8, ^C as an interrupt, ^@ as the
// extended key 3), Esc alone, Alt+key as Esc followed by the key, and the key sequences of xterm
// and its followers (CSI and SS3 forms with xterm modifier parameters), tmux, screen, the Linux
// console (ESC [ [ A .. E for F1-F5) and rxvt (ESC [ 7 ~, ESC O d, ESC [ 2 ^ ...). A sequence
// the decoder does not know is swallowed whole: none of its bytes reach the program as keys.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace console {

class KeyDecoder {
 public:
  // How long a lone Esc (or an unfinished sequence) waits for its next byte before it counts as
  // typed on its own. Terminals send a whole sequence at once, so a short time is enough; the
  // Esc key must be seen well within 50 ms of being pressed.
  static constexpr Duration escape_timeout = std::chrono::milliseconds(20);
  // A longer piece of a sequence (ESC [ 1 ; ...) or of a UTF-8 character cannot have been typed
  // by hand: it waits longer for the rest, which a slow link may deliver late.
  static constexpr Duration sequence_timeout = std::chrono::milliseconds(150);
  // Longer unfinished sequences than this are dropped as garbage.
  static constexpr std::size_t max_sequence_bytes = 32;

  // Decodes `bytes` that arrived at `now`, appending every key they complete to `out`. Bytes that
  // may start a longer sequence are kept until more arrive or their time runs out.
  void feed(std::string_view bytes, Duration now, std::vector<HostKey>& out);
  // Ends held bytes whose time has run out by `now` (a lone Esc becomes the Esc key).
  void expire(Duration now, std::vector<HostKey>& out);
  // Bytes kept for a sequence not yet complete: never more than max_sequence_bytes.
  [[nodiscard]] std::size_t held_bytes() const { return held_.size(); }
  // When held bytes run out of time; none when nothing is held.
  [[nodiscard]] std::optional<Duration> deadline() const;
  // Forgets held bytes (after a suspend, for instance).
  void reset() {
    held_.clear();
    skipping_ = false;
  }

 private:
  void decode(bool timed_out, std::vector<HostKey>& out);
  [[nodiscard]] Duration timeout() const;

  std::string held_;
  Duration held_since_{};
  // Swallowing the rest of a sequence longer than max_sequence_bytes, whose last bytes came at
  // skipping_since_.
  bool skipping_ = false;
  Duration skipping_since_{};
};

// The PC scan code of Alt with a typed character (Alt+A 30, Alt+1 120, ...), when it has one.
[[nodiscard]] std::optional<std::uint8_t> alt_scan_code(std::uint8_t character);

}  // namespace console
