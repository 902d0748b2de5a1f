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
  // Blocks until block_frames() more frames fit.
  virtual void wait_for_room() = 0;
  // Takes the frames (at most block_frames()); they are heard after what was written before.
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
