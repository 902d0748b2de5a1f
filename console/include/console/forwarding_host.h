// A host that passes every call on to another host: the base of the hosts that tests and
// benchmarks put in front of a real one to watch frames, add keys or keep time. A subclass
// overrides what it watches and calls the base for the rest.
#pragma once

#include <vector>

#include "console/host.h"
#include "console/screen.h"

namespace console {

class ForwardingHost : public Host {
 public:
  explicit ForwardingHost(Host& inner) : inner_(inner) {}

  void present(const Screen& screen, const CursorView& cursor) override {
    inner_.present(screen, cursor);
  }
  void collect_keys(std::vector<HostKey>& out, bool waiting_for_key) override {
    inner_.collect_keys(out, waiting_for_key);
  }
  // calls_to_skip is not passed on: a subclass that watches or adds keys hears every call.
  [[nodiscard]] Duration now() override { return inner_.now(); }
  void wait_until(Duration deadline) override { inner_.wait_until(deadline); }
  [[nodiscard]] Duration time_since_midnight() override { return inner_.time_since_midnight(); }
  [[nodiscard]] int display_adapter() override { return inner_.display_adapter(); }
  [[nodiscard]] SoundPlayer& sound() override { return inner_.sound(); }
  void caps_lock_changed(bool on) override { inner_.caps_lock_changed(on); }
  [[nodiscard]] bool reports_shift_apart() override { return inner_.reports_shift_apart(); }
  void ending_abnormally() override { inner_.ending_abnormally(); }
  void shut_down(const Screen& final_screen) override { inner_.shut_down(final_screen); }

 private:
  Host& inner_;
};

// Keeps the screen the console has sent to be shown whenever the program waits (pauses, key
// waits): the frames a terminal must show, one for each change, with their times and cursors.
class FrameRecorder : public ForwardingHost {
 public:
  explicit FrameRecorder(Host& inner) : ForwardingHost(inner) {}
  std::vector<Screen> frames;
  std::vector<Duration> frame_times;
  std::vector<CursorView> cursors;  // where the cursor stood on each frame

  void present(const Screen& screen, const CursorView& cursor) override {
    latest_ = screen;
    latest_cursor_ = cursor;
    ForwardingHost::present(screen, cursor);
  }
  void wait_until(Duration deadline) override {
    if (frames.empty() || !(frames.back() == latest_)) {
      frames.push_back(latest_);
      frame_times.push_back(now());
      cursors.push_back(latest_cursor_);
    }
    ForwardingHost::wait_until(deadline);
  }

 private:
  Screen latest_;
  CursorView latest_cursor_;
};

}  // namespace console
