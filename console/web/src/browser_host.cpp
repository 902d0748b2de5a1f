/*
 * Connects the console to a web page through the bridge functions. Screens go out as packed cells,
 * and queued keys come back as packed integers. Clock readings and waits are converted between the
 * page's milliseconds and Duration.
 */
#include "browser_host.h"

#include <emscripten.h>

#include <chrono>

#include "bridge.h"

namespace console {

namespace {

Duration from_ms(double ms) {
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(ms));
}

}  // namespace

BrowserHost::BrowserHost() : monochrome_(pcc_monochrome() != 0) {}

void BrowserHost::present(const Screen& screen, const CursorView& cursor) {
  const int width = screen.width();
  for (int row = 1; row <= screen_rows; ++row) {
    for (int column = 1; column <= width; ++column) {
      const Cell cell = screen.at(row, column);
      // Row 2, column 1 at width 40 lands at index 40: rows are packed by the current width, not
      // the widest one.
      cells_[static_cast<std::size_t>((row - 1) * width + column - 1)] =
          static_cast<std::uint16_t>(cell.code | cell.attribute << 8);
    }
  }
  pcc_present(cells_.data(), width, cursor.row, cursor.column, cursor.visible ? 1 : 0,
              static_cast<int>(cursor.shape));
}

void BrowserHost::collect_keys(std::vector<HostKey>& out, bool waiting_for_key) {
  (void)waiting_for_key;
  constexpr int batch = 64;
  std::array<int, batch> keys{};
  int count = 0;
  // Repeats until the queue is empty, so 70 keys arrive as 64 and then 6.
  while ((count = pcc_take_keys(keys.data(), batch)) > 0) {
    for (int i = 0; i < count; ++i) {
      const int key = keys[static_cast<std::size_t>(i)];
      out.push_back({static_cast<HostKey::Kind>(key >> 8), static_cast<std::uint8_t>(key & 0xFF)});
    }
  }
}

Duration BrowserHost::now() {
  return from_ms(emscripten_get_now());
}

void BrowserHost::wait_until(Duration deadline) {
  // The maximum means no deadline.
  if (deadline == Duration::max()) {
    pcc_sleep(-1);
    return;
  }
  const Duration left = deadline - now();
  // A negative remainder must not reach pcc_sleep, which would take it as a wait without a
  // timeout.
  if (left <= Duration::zero()) return;
  pcc_sleep(std::chrono::duration<double, std::milli>(left).count());
}

Duration BrowserHost::time_since_midnight() {
  return from_ms(pcc_local_time_ms());
}

void BrowserHost::shut_down(const Screen& final_screen) {
  sound_.shut_down();
  present(final_screen, CursorView{});
}

}  // namespace console
