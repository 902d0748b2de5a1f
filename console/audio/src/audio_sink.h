// Where the background player's frames go. Every call is made on the player thread (or, once it
// has ended, on the thread that ended it), except clock_frames, which the program thread asks:
// a sink needs no lock of its own for the device.
#pragma once

#include <cstdint>
#include <span>

namespace console::audio {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // The most frames the player renders and writes at once.
  [[nodiscard]] virtual int block_frames() const = 0;
  // True for a device that plays in real time: the player keeps its stream lead_frames() ahead
  // of what has been played, with silence while nothing is queued, so that every frame is heard
  // that fixed latency after the program's time. False for a sink with a clock of its own (a
  // file), which takes frames only up to its clock and gets no idle silence.
  [[nodiscard]] virtual bool real_time() const = 0;
  // Frames written ahead of the listener: the stream's latency (0 for a file).
  [[nodiscard]] virtual int lead_frames() const = 0;
  // Frames written so far that have been played (for a file: its clock).
  [[nodiscard]] virtual std::int64_t played_frames() = 0;
  // A sink with a clock of its own answers its time in frames, from any thread, and entries then
  // never start before the time they were queued; a device answers 0.
  [[nodiscard]] virtual std::int64_t clock_frames() { return 0; }
  // Takes the frames; they are heard after what was written before. The player never writes more
  // than lead_frames() + block_frames() ahead, so a device's buffer of that size never blocks.
  virtual void write(std::span<const std::int16_t> frames) = 0;
  // Throws away what the device still holds: silence at once, and everything written counts as
  // played.
  virtual void discard() = 0;
  // Everything written has been heard and nothing follows for now: the device may stop.
  virtual void idle() = 0;
};

}  // namespace console::audio
