// Where the background player's frames go. A sink is used by the player thread (wait_for_room,
// write, discard, idle) and asked by the program thread (played_frames), so played_frames must
// be safe against the others.
#pragma once

#include <cstdint>
#include <span>

namespace console::audio {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Frames the sink takes in one write without waiting long, and that the player renders at once.
  [[nodiscard]] virtual int block_frames() const = 0;
  // False for a sink that takes frames as fast as they come (a file): the player then writes only
  // the frames of queue entries, never idle silence.
  [[nodiscard]] virtual bool real_time() const = 0;
  // Blocks until frames_wanted() is above 0 (a device: until a block fits).
  virtual void wait_for_room() = 0;
  // Frames the sink takes now, at most block_frames().
  [[nodiscard]] virtual int frames_wanted() { return block_frames(); }
  // A sink with a clock of its own (a file rendered on the program's virtual time) answers its
  // time in frames, and entries then never start before the time they were queued; a device
  // answers 0 (an entry starts as soon as the player gets to it).
  [[nodiscard]] virtual std::int64_t clock_frames() { return 0; }
  // Ends a wait_for_room at once (the player is shutting down).
  virtual void interrupt() {}
  // Takes the frames (at most frames_wanted()); they are heard after what was written before.
  virtual void write(std::span<const std::int16_t> frames) = 0;
  // Frames written so far that the listener has already heard (written minus what the device
  // still holds).
  [[nodiscard]] virtual std::int64_t played_frames() = 0;
  // Throws away what the device still holds: silence at once.
  virtual void discard() = 0;
  // Everything written has been heard and nothing follows for now: the device may stop.
  virtual void idle() = 0;
};

}  // namespace console::audio
