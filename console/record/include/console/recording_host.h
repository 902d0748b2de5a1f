// A host in front of another that writes down everything the program receives from it (keys,
// clock readings, the display adapter, the sound queue's answers) as a recording, and hands the
// program exactly what it wrote: clock readings are cut to whole microseconds first, so that a
// replay can give the same values back.
//
// The text is kept in memory and written out at key waits, when it has grown, and at the end;
// a poll or a clock reading costs no system call.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/forwarding_host.h"
#include "console/recording.h"

namespace console {

class RecordingHost final : public ForwardingHost {
 public:
  // Opens (creates or empties) `path`; nullptr with a one-line reason in `error` when it cannot.
  // `arguments`: the program's own arguments, when it takes any.
  [[nodiscard]] static std::unique_ptr<RecordingHost> open(Host& inner, std::string_view path,
                                                           std::string_view program,
                                                           std::string_view arguments,
                                                           std::string& error);
  // Records into memory only (tests and benchmarks); text() holds the recording.
  RecordingHost(Host& inner, std::string_view program, std::string_view arguments);
  ~RecordingHost() override;
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  void present(const Screen& screen, const CursorView& cursor) override;
  void collect_keys(std::vector<HostKey>& out, bool waiting_for_key) override;
  [[nodiscard]] Duration now() override;
  void wait_until(Duration deadline) override;
  [[nodiscard]] Duration time_since_midnight() override;
  [[nodiscard]] int display_adapter() override;
  [[nodiscard]] SoundPlayer& sound() override;
  [[nodiscard]] bool reports_shift_apart() override;
  void shut_down(const Screen& final_screen) override;

  // A question the program put to the file system and its answer, as the fields of an fs line.
  void note_answer(std::span<const std::string> fields);
  // The recording host that is recording now (the last one made and not yet destroyed), if any:
  // programs with services of their own (the viewer's file system) record through it.
  [[nodiscard]] static RecordingHost* active();

  // What is not yet written out (all of it when recording into memory).
  [[nodiscard]] const std::string& text() const { return writer_.text(); }
  // Empty, or why the file could not be written completely (said once the terminal is back).
  [[nodiscard]] const std::string& write_error() const { return write_error_; }

 private:
  class Sound;
  friend class Sound;

  std::int64_t time_us();
  void write_out();
  void note_stop(const HostStop& stop);

  RecordingWriter writer_;
  std::unique_ptr<Sound> sound_;
  int fd_ = -1;
  std::string path_;
  std::string write_error_;
  bool stop_noted_ = false;
};

}  // namespace console
