// The browser host: the screen goes to the page's canvas as packed cells, keys come from the
// page's key queue, waits sleep through Asyncify until a key event or the deadline, and the
// sound queue is rendered by the console's square-wave synthesiser into Web Audio.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "browser_sound.h"
#include "console/host.h"

namespace console {

class BrowserHost final : public Host {
 public:
  BrowserHost();

  void present(const Screen& screen, const CursorView& cursor) override;
  void collect_keys(std::vector<HostKey>& out, bool waiting_for_key) override;
  [[nodiscard]] Duration now() override;
  void wait_until(Duration deadline) override;
  [[nodiscard]] Duration time_since_midnight() override;
  [[nodiscard]] int display_adapter() override { return monochrome_ ? 1 : 7; }
  [[nodiscard]] SoundPlayer& sound() override { return sound_; }
  // The page reads Shift and the keyboard's own Caps Lock from each key event and sends a
  // letter as a PC keyboard makes it, so the console's Caps Lock can swap it as the PC does.
  [[nodiscard]] bool reports_shift_apart() override { return true; }
  void shut_down(const Screen& final_screen) override;

 private:
  // One cell as the page reads it: code in the low byte, attribute in the high byte.
  std::array<std::uint16_t, screen_rows * max_columns> cells_{};
  bool monochrome_ = false;
  BrowserSoundPlayer sound_;
};

}  // namespace console
