// A GoogleTest fixture for end-to-end tests: a fresh tmux session at 80 x 25 for every test
// (skipped where tmux is missing), and the pane's terminal modes as they were before the program
// ran, to compare with afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/tmux_session.h"

namespace console::testing {

class TmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    session_ = std::make_unique<TmuxSession>();
    ASSERT_EQ(session_->pane_size(), "80x25");
    modes_before_ = session_->stty();
    ASSERT_FALSE(modes_before_.empty());
  }

  std::unique_ptr<TmuxSession> session_;
  std::string modes_before_;
};

}  // namespace console::testing
