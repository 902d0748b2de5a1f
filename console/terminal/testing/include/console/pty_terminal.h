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

  // Everything written so far, once no more has come for a moment.
  std::string settled_output() {
    using namespace std::chrono_literals;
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
  [[nodiscard]] bool wait_for(std::string_view text) {
    using namespace std::chrono_literals;
    for (int i = 0; i < 200; ++i) {
      if (output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

 private:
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
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

}  // namespace console::testing
