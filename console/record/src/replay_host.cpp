/*
 * Plays the host's part from a recording: each answer comes from the next event, and next_ marks
 * the place. take checks that the event fits the question, advances, and sets now_us_ to its time.
 * A recorded stop is thrown as HostStop, and so is a mismatch, whose first message stays in
 * divergence_. An optional live host shows the screens and lets the user break off. At shut_down
 * the replay counts as consumed only if the end line is next and no polls are left over.
 */
#include "console/replay_host.h"

#include <algorithm>
#include <thread>

namespace console {

namespace {

using Kind = RecordedEvent::Kind;

constexpr std::uint8_t esc = 27;

ReplayHost* active_host = nullptr;

}  // namespace

class ReplayHost::Sound final : public SoundPlayer {
 public:
  explicit Sound(ReplayHost& host) : host_(host) {}
  // The console never sizes its work by this; a player holds at least 38.
  [[nodiscard]] std::size_t capacity() const override { return 38; }
  [[nodiscard]] bool try_push(SoundEntry entry) override {
    const RecordedEvent& e = host_.take(Kind::push, describe(Kind::push));
    if (e.frequency_hz != entry.frequency_hz || e.units != entry.units) {
      // take has already moved on; stepping back leaves next_ at the event that did not fit.
      --host_.next_;
      host_.diverge("line " + std::to_string(e.line) + ": the recording has the sound entry " +
                    std::to_string(e.frequency_hz) + " Hz for " + std::to_string(e.units) +
                    " units; the program queued " + std::to_string(entry.frequency_hz) +
                    " Hz for " + std::to_string(entry.units) + " units");
    }
    // Only entries the recorded queue accepted are logged as tones; for the others the program
    // gets the same refusal as in the recording.
    if (e.value == 1) {
      host_.sound_log_.push_back(
          ReplaySound{ReplaySound::Kind::tone, e.time_us, entry.frequency_hz, entry.units});
    }
    return e.value == 1;
  }
  [[nodiscard]] std::size_t pending() override {
    return static_cast<std::size_t>(host_.take(Kind::pending, describe(Kind::pending)).value);
  }
  [[nodiscard]] Duration time_to_next_change() override {
    return std::chrono::microseconds(host_.take(Kind::change, describe(Kind::change)).value);
  }
  void stop_all() override {
    // Stops and beeps have no line in the recording, so they get the time of the event taken last.
    host_.sound_log_.push_back(ReplaySound{ReplaySound::Kind::stop, host_.now_us_.load(), 0, 0});
  }
  void beep() override {
    host_.sound_log_.push_back(ReplaySound{ReplaySound::Kind::beep, host_.now_us_.load(), 0, 0});
  }
  void shut_down() override {}

 private:
  ReplayHost& host_;
};

ReplayHost::ReplayHost(const Recording& recording, Host* live, double speed)
    : recording_(recording),
      live_(live),
      speed_(speed > 0 ? speed : 0.0),
      sound_(std::make_unique<Sound>(*this)) {
  active_host = this;
}

ReplayHost::~ReplayHost() {
  if (active_host == this) active_host = nullptr;
}

ReplayHost* ReplayHost::active() {
  return active_host;
}

// The event holds the question's fields followed by the answer's: asked {a, b}, an event {a, b, c}
// yields {c}. The result is a view into the recording's events, not a copy.
std::span<const std::string> ReplayHost::answer(std::span<const std::string> question) {
  const std::string asked = escaped_fields(question);
  const RecordedEvent& e = take(Kind::fs, "the file system's answer to \"" + asked + "\"");
  // The size test comes first, as std::equal would otherwise read past the end of the event's
  // fields.
  if (e.fields.size() < question.size() ||
      !std::equal(question.begin(), question.end(), e.fields.begin())) {
    --next_;
    diverge("line " + std::to_string(e.line) + ": the recording has \"" + event_line(e) +
            "\" next; the program asked the file system \"" + asked + "\"");
  }
  return std::span<const std::string>(e.fields).subspan(question.size());
}

void ReplayHost::refuse_answer(std::string_view why) {
  const int line = next_ > 0 ? recording_.events[next_ - 1].line : 3;
  diverge("line " + std::to_string(line) + ": " + std::string(why));
}

// Always throws, and callers count on that: take would otherwise go on to index past the last
// event. If the program catches the stop and asks again, the first message is kept and thrown
// again.
void ReplayHost::diverge(std::string message) {
  if (divergence_.empty()) divergence_ = std::move(message);
  throw HostStop{1, "the replay left the recording: " + divergence_};
}

// Returns the next event if it has the kind asked for and moves past it. On a mismatch next_ stays
// where it is.
const RecordedEvent& ReplayHost::take(Kind kind, std::string_view asked) {
  if (next_ >= recording_.events.size()) {
    const int after = recording_.events.empty() ? 3 : recording_.events.back().line + 1;
    diverge("line " + std::to_string(after) + ": the recording ends; the program asked for " +
            std::string(asked));
  }
  const RecordedEvent& e = recording_.events[next_];
  // Checked before the kind, because a stop can come in place of any answer.
  if (e.kind == Kind::stop) {
    ++next_;
    throw HostStop{static_cast<int>(e.value), e.text};
  }
  // A key poll is answered by either kind, so collect_keys asks for keys and looks at what it got.
  const bool poll = kind == Kind::none || kind == Kind::keys;
  const bool matches = poll ? (e.kind == Kind::none || e.kind == Kind::keys) : e.kind == kind;
  if (!matches) {
    diverge("line " + std::to_string(e.line) + ": the recording has " +
            std::string(describe(e.kind)) + " next (\"" + event_line(e) +
            "\"); the program asked for " + std::string(asked));
  }
  ++next_;
  now_us_ = e.time_us;
  return e;
}

// present and wait_until have no lines of their own, so a stop that ended one of them is found by
// looking at the next event.
void ReplayHost::stop_if_recorded() {
  if (next_ < recording_.events.size() && recording_.events[next_].kind == Kind::stop) {
    const RecordedEvent& e = recording_.events[next_++];
    throw HostStop{static_cast<int>(e.value), e.text};
  }
}

void ReplayHost::present(const Screen& screen, const CursorView& cursor) {
  latest_ = screen;
  if (live_ != nullptr) live_->present(screen, cursor);
  stop_if_recorded();
}

void ReplayHost::collect_keys(std::vector<HostKey>& out, bool waiting_for_key) {
  (void)waiting_for_key;
  // The rest of a run already taken: these polls find no key and use up no event.
  if (polls_left_ > 0) {
    --polls_left_;
    return;
  }
  const RecordedEvent& e = take(Kind::keys, describe(Kind::keys));
  if (e.kind == Kind::none) {
    // A line "none 5" answers this poll and leaves four. The parser refuses a count of 0, so this
    // does not go below zero.
    polls_left_ = e.count - 1;
    return;
  }
  out.insert(out.end(), e.keys.begin(), e.keys.end());
}

Duration ReplayHost::now() {
  return std::chrono::microseconds(take(Kind::now, describe(Kind::now)).time_us);
}

// Needs a live host and a speed above 0; wait_until checks both before calling.
void ReplayHost::keep_pace() {
  // The program slept here until the time of the next thing it asked for.
  if (next_ >= recording_.events.size()) return;
  // The recorded time is divided by the speed: an event at 4000000 microseconds with speed 2 is
  // due two seconds after started_.
  const auto due =
      started_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double, std::micro>(
                         static_cast<double>(recording_.events[next_].time_us) / speed_));
  // The live wait may return early, for a key or through rounding, so each round looks at the keys
  // and works out the remaining time again. Keys other than an interrupt or Escape are dropped and
  // do not reach the program.
  for (;;) {
    live_keys_.clear();
    live_->collect_keys(live_keys_, false);
    for (const HostKey& key : live_keys_) {
      // Ctrl+C stops the replay as an interrupt, so that a script running replays stops too.
      const bool interrupt = key.kind == HostKey::Kind::interrupt;
      if (interrupt || (key.kind == HostKey::Kind::character && key.code == esc)) {
        stopped_by_user_ = true;
        throw HostStop{interrupt ? 130 : 0, interrupt ? "interrupted" : "replay stopped"};
      }
    }
    const auto left = due - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return;
    live_->wait_until(live_->now() + std::chrono::duration_cast<Duration>(left));
  }
}

void ReplayHost::wait_until(Duration deadline) {
  (void)deadline;
  // A screen is kept at each wait, but only if it differs from the one kept last, so repeated
  // waits on an unchanged screen add nothing.
  if (screens_.empty() || !(screens_.back() == latest_)) screens_.push_back(latest_);
  stop_if_recorded();
  if (live_ == nullptr) return;
  if (speed_ > 0) {
    keep_pace();
  } else {
    live_->wait_until(live_->now());  // shows the latest frame, sleeps not
    if (on_shown_) on_shown_();
  }
}

Duration ReplayHost::time_since_midnight() {
  return std::chrono::duration<std::int64_t, std::centi>(
      take(Kind::time, describe(Kind::time)).value);
}

int ReplayHost::display_adapter() {
  return static_cast<int>(take(Kind::adapter, describe(Kind::adapter)).value);
}

bool ReplayHost::reports_shift_apart() {
  return take(Kind::shift, describe(Kind::shift)).value == 1;
}

void ReplayHost::ending_abnormally() {
  if (live_ != nullptr) live_->ending_abnormally();
}

SoundPlayer& ReplayHost::sound() {
  return *sound_;
}

// Keeps the final screen and shuts the live host down before judging the replay, so the early
// returns below cannot skip that.
void ReplayHost::shut_down(const Screen& final_screen) {
  final_screen_ = final_screen;
  if (live_ != nullptr) live_->shut_down(final_screen);
  // After a mismatch or a stop by the user, events are expected to be left over; reporting them
  // would hide the real cause.
  if (!divergence_.empty() || stopped_by_user_) return;
  if (polls_left_ > 0) {
    // Polls can only be left after a "none" event was taken, so next_ is at least 1 here.
    divergence_ = "line " + std::to_string(recording_.events[next_ - 1].line) +
                  ": the program ended with " + std::to_string(polls_left_) +
                  " key polls of the recording left";
    return;
  }
  if (next_ >= recording_.events.size()) {
    divergence_ = "the program ended; the recording has no end line";
    return;
  }
  const RecordedEvent& e = recording_.events[next_];
  if (e.kind != Kind::end) {
    divergence_ = "line " + std::to_string(e.line) + ": the program ended; the recording has " +
                  std::string(describe(e.kind)) + " next (\"" + event_line(e) + "\")";
    return;
  }
  // Reached only with the end line next; next_ is not moved past it.
  consumed_ = true;
}

}  // namespace console
