// A host that is stopped from outside the way the terminal host is by a signal: once the
// program waits with nothing left in the script, the stop is thrown, and it is thrown again at
// every later look at the keys, as long as the signal stays pending.
#pragma once

#include <string>
#include <vector>

#include "console/forwarding_host.h"
#include "console/headless.h"

namespace console::testing {

class SignalledHost : public ForwardingHost {
 public:
  // The exit status of the stop: 128 + the signal's number (143 for SIGTERM).
  explicit SignalledHost(HeadlessHost& inner, int exit_status = 143)
      : ForwardingHost(inner), inner_(inner), stop_{exit_status, "stopped by a signal"} {}

  void collect_keys(std::vector<HostKey>& out, bool waiting_for_key) override {
    if (signalled_) throw stop_;
    ForwardingHost::collect_keys(out, waiting_for_key);
  }
  void wait_until(Duration deadline) override {
    if (inner_.script_done()) {
      signalled_ = true;
      throw stop_;
    }
    ForwardingHost::wait_until(deadline);
  }

 private:
  HeadlessHost& inner_;
  HostStop stop_;
  bool signalled_ = false;
};

}  // namespace console::testing
