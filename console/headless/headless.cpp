#include "console/headless.h"

#include <algorithm>

#include "console/internal/virtual_sound.h"

namespace console {

HeadlessHost::HeadlessHost()
    : sound_(std::make_unique<VirtualSoundPlayer>([this] { return now_; })) {}

HeadlessHost::~HeadlessHost() = default;

HeadlessHost& HeadlessHost::type(std::string_view text, Duration delay, Delivery delivery) {
  for (const char c : text) {
    script_.push_back(
        Step{HostKey{HostKey::Kind::character, static_cast<std::uint8_t>(c)}, {}, delay, delivery});
  }
  return *this;
}

HeadlessHost& HeadlessHost::key(std::string_view key_text, Duration delay, Delivery delivery) {
  if (key_text.size() == 2 && key_text[0] == '\0') {
    return extended(static_cast<std::uint8_t>(key_text[1]), delay, delivery);
  }
  return type(key_text.substr(0, 1), delay, delivery);
}

HeadlessHost& HeadlessHost::extended(int scan_code, Duration delay, Delivery delivery) {
  script_.push_back(Step{
      HostKey{HostKey::Kind::extended, static_cast<std::uint8_t>(scan_code)}, {}, delay, delivery});
  return *this;
}

HeadlessHost& HeadlessHost::interrupt(Duration delay, Delivery delivery) {
  script_.push_back(Step{HostKey{HostKey::Kind::interrupt, 0}, {}, delay, delivery});
  return *this;
}

HeadlessHost& HeadlessHost::then(std::function<void(const Screen&)> action) {
  script_.push_back(Step{std::nullopt, std::move(action), {}, Delivery::when_waiting});
  return *this;
}

HeadlessHost& HeadlessHost::snapshot(Screen& out) {
  return then([&out](const Screen& screen) { out = screen; });
}

bool HeadlessHost::script_done() const {
  return script_.empty();
}

void HeadlessHost::set_time_of_day(int hours, int minutes, int seconds, int hundredths) {
  using namespace std::chrono;
  start_of_day_ =
      duration_cast<Duration>(hours * 1h + minutes * 1min + seconds * 1s + hundredths * 10ms) -
      now_;
}

const Screen& HeadlessHost::screen() const {
  if (shut_down_ || live_screen_ == nullptr) return final_screen_;
  return *live_screen_;
}

const std::vector<SoundLogEntry>& HeadlessHost::sound_log() const {
  return sound_->log();
}

int HeadlessHost::beeps() const {
  return sound_->beeps();
}

SoundPlayer& HeadlessHost::sound() {
  return *sound_;
}

void HeadlessHost::present(const Screen& screen, const CursorView& cursor) {
  live_screen_ = &screen;
  cursor_ = cursor;
}

void HeadlessHost::collect_keys(std::vector<HostKey>& out, bool waiting_for_key) {
  const std::size_t before = out.size();
  take_due_steps(out, waiting_for_key);
  if (!waiting_for_key || out.size() != before) return;
  if (spin()) take_due_steps(out, waiting_for_key);
}

bool HeadlessHost::spin() {
  // A program that draws between its polls of the keys or the clock never sleeps; on a machine
  // its loop would take time, so every so many fruitless polls at one instant cost a little
  // virtual time (delayed keys come due, the clock moves, the idle limit can stop it).
  if (now_ != spin_time_) {
    spin_time_ = now_;
    spin_polls_ = 0;
  }
  if (++spin_polls_ < polls_per_spin_step) return false;
  spin_polls_ = 0;
  wait_until(now_ + spin_step);
  spin_time_ = now_;
  return true;
}

void HeadlessHost::take_due_steps(std::vector<HostKey>& out, bool waiting_for_key) {
  while (!script_.empty()) {
    Step& step = script_.front();
    if (step.delivery == Delivery::at_time) {
      if (now_ < last_delivery_ + step.delay) return;
      out.push_back(*step.key);
      last_delivery_ = now_;
      idle_ = false;
      script_.pop_front();
      continue;
    }
    if (!waiting_for_key) return;
    if (!step.key) {
      if (live_screen_ != nullptr) step.action(*live_screen_);
      idle_ = false;
      script_.pop_front();
      continue;
    }
    if (!wait_started_) wait_started_ = now_;
    if (now_ < *wait_started_ + step.delay) return;
    out.push_back(*step.key);
    last_delivery_ = now_;
    idle_ = false;
    wait_started_.reset();
    script_.pop_front();
    return;  // the next waiting key waits for the next read of an empty buffer
  }
}

std::optional<Duration> HeadlessHost::next_due() const {
  if (script_.empty()) return std::nullopt;
  const Step& step = script_.front();
  if (step.delivery == Delivery::at_time) return last_delivery_ + step.delay;
  if (step.key && wait_started_) return *wait_started_ + step.delay;
  return std::nullopt;
}

void HeadlessHost::wait_until(Duration deadline) {
  // Idle time counts from the first wait with nothing left to deliver; keys the test adds
  // later (from inside the program) start the count afresh once they have run out.
  if (!script_.empty()) {
    idle_ = false;
  } else if (!idle_) {
    idle_ = true;
    idle_since_ = now_;
  }
  ++waits_;
  Duration target = deadline;
  if (const auto due = next_due(); due && *due > now_ && *due < target) target = *due;
  if (target == Duration::max()) {
    // A wait with no deadline and no key to come: it lasts until the idle limit stops it.
    target = idle_ ? std::max(now_, idle_since_ + idle_limit_ + Duration{1}) : now_ + spin_step;
  }
  if (target > now_) now_ = target;
  if (idle_ && now_ - idle_since_ > idle_limit_) throw HostStop{1, "script ran out"};
}

Duration HeadlessHost::time_since_midnight() {
  (void)spin();
  // The machine clock goes back to 0 at midnight.
  constexpr Duration day = std::chrono::hours(24);
  const Duration time = (start_of_day_ + now_) % day;
  return time < Duration::zero() ? time + day : time;
}

void HeadlessHost::shut_down(const Screen& final_screen) {
  final_screen_ = final_screen;
  shut_down_ = true;
}

RunResult run_headless(HeadlessHost& host, const std::function<void()>& entry,
                       std::string_view name) {
  return run_program(host, ProgramInfo{name}, entry);
}

}  // namespace console
