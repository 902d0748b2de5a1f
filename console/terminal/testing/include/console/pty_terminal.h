// A pseudo-terminal for tests and benchmarks of the terminal host: the host gets the terminal
// end; this object reads everything written to it (on a thread of its own) and types into it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace console::testing {

class PtyTerminal {
 public:
  explicit PtyTerminal(int columns = 80, int rows = 25) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("pty");
    reader_ = std::thread([this] { read_loop(); });
  }
  ~PtyTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  [[nodiscard]] int slave() const { return slave_; }
  void type(std::string_view bytes) const {
    [[maybe_unused]] const auto n = write(master_, bytes.data(), bytes.size());
  }
  void resize(int columns, int rows) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // Closes the terminal's far end, as when the window is closed.
  void hang_up() {
    stop_ = true;
    reader_.join();
    close(master_);
    master_ = -1;
  }

  // How long wait_for and settled_output give the terminal before they give up: long, since
  // both return as soon as what they wait for is there.
  static constexpr std::chrono::milliseconds patience = std::chrono::seconds(30);

  // Everything written so far, once no more has come for a moment: all that was written before
  // the call has come through (a mark written after it has, however slow this reader thread is),
  // and then nothing more for 50 ms (for a writer on another thread that is still busy).
  std::string settled_output() {
    using namespace std::chrono_literals;
    if (!take_mark()) return output();
    std::size_t size = output().size();
    for (;;) {
      std::this_thread::sleep_for(50ms);
      const std::size_t now = output().size();
      if (now == size) return output();
      size = now;
    }
  }
  std::string output() {
    const std::lock_guard lock(mutex_);
    return output_;
  }
  void clear() {
    settled_output();
    const std::lock_guard lock(mutex_);
    output_.clear();
  }
  [[nodiscard]] bool wait_for(std::string_view text, std::chrono::milliseconds limit = patience) {
    using namespace std::chrono_literals;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (output().find(text) != std::string::npos) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(10ms);
    }
  }

 private:
  // Writes a mark into the terminal behind what has been written so far, waits until it comes
  // through and takes it out again; false when the terminal has been hung up or the mark never
  // comes.
  bool take_mark() {
    using namespace std::chrono_literals;
    if (master_ < 0) return false;
    const std::string mark = "<pty-mark-" + std::to_string(++marks_) + ">";
    if (write(slave_, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) return false;
    const auto end = std::chrono::steady_clock::now() + patience;
    for (;;) {
      {
        const std::lock_guard lock(mutex_);
        const auto at = output_.find(mark);
        if (at != std::string::npos) {
          output_.erase(at, mark.size());
          return true;
        }
      }
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(1ms);
    }
  }

  void read_loop() {
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      const std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  int master_ = -1;
  int slave_ = -1;
  int marks_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

}  // namespace console::testing
