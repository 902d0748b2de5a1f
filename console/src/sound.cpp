// The sound operations of the console: the queue's rules on top of the host's player. Waits
// sleep on the host clock until the player says the queue will next change, and deliver no
// events; a function-key event that came meanwhile is delivered as the operation returns.
#include "console/sound.h"

#include <algorithm>

#include "console/internal/failure.h"
#include "console/internal/music.h"
#include "console/whole_number.h"
#include "console_state.h"

namespace console {

namespace {

constexpr int lowest_tone_hz = 37;
constexpr int highest_tone_hz = 32767;
constexpr float ticks_limit = 65536.0f;
constexpr float units_per_tick = 22.0f;
// A player that answers zero while something is pending still gets the clock moved on.
constexpr Duration least_wait = std::chrono::microseconds(1);

void sleep_for_change(SoundPlayer& player) {
  idle_until(host().now() + std::max(player.time_to_next_change(), least_wait));
}

// Waits until the queue holds no more than `most` entries (0: everything has been played).
void wait_for_queue(SoundPlayer& player, std::size_t most) {
  while (player.pending() > most) sleep_for_change(player);
}

// Queues one entry, waiting for room while the queue is full.
void queue_entry(SoundPlayer& player, SoundEntry entry) {
  while (!player.try_push(entry)) sleep_for_change(player);
}

}  // namespace

void sound_tone(int frequency, float duration_ticks) {
  begin_operation();
  note_activity();
  if (frequency != 0 && (frequency < lowest_tone_hz || frequency > highest_tone_hz)) {
    fail("sound_tone");
  }
  if (!(duration_ticks >= 0.0f && duration_ticks < ticks_limit)) fail("sound_tone");
  SoundPlayer& player = host().sound();
  if (duration_ticks == 0.0f) {
    player.stop_all();
    return;
  }
  const int units = round_half_even(duration_ticks * units_per_tick);
  if (units == 0) return;
  if (!state().music.background) wait_for_queue(player, 0);
  queue_entry(player, SoundEntry{frequency, units});
  begin_operation();
}

void play_music(std::string_view music) {
  begin_operation();
  note_activity();
  MusicSettings& settings = state().music;
  const MusicParse parsed = parse_music(music, settings);
  if (!parsed.ok) fail("play_music");
  SoundPlayer& player = host().sound();
  for (const SoundEntry& entry : parsed.entries) queue_entry(player, entry);
  if (!settings.background && !parsed.background_seen) wait_for_queue(player, 0);
  begin_operation();
}

void sound_reset() {
  state().host->sound().stop_all();
  state().music = MusicSettings{};
}

void sound_shut_down() {
  state().host->sound().shut_down();
}

void sound_beep() {
  state().host->sound().beep();
}

}  // namespace console
