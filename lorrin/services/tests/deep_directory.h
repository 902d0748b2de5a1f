// A directory deeper than a path can name (its absolute path longer than PATH_MAX), made step by
// step from the current directory, which it becomes. Too deep for std::filesystem to remove:
// the system's rm, which goes through it step by step, removes it when the object goes.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace lorrin::testing {

class DeepDirectory {
 public:
  // `levels` directories named `name` inside each other, from the current directory.
  DeepDirectory(std::string name, int levels)
      : start_(std::filesystem::current_path()), name_(std::move(name)) {
    for (int i = 0; i < levels; ++i) {
      if (mkdir(name_.c_str(), 0755) != 0 || chdir(name_.c_str()) != 0) return;
    }
    made_ = true;
  }
  ~DeepDirectory() {
    if (chdir(start_.c_str()) != 0) return;
    [[maybe_unused]] const int removed = std::system(("rm -rf -- " + name_).c_str());
  }
  DeepDirectory(const DeepDirectory&) = delete;
  DeepDirectory& operator=(const DeepDirectory&) = delete;

  // Whether every level was made and the deepest is the current directory.
  [[nodiscard]] bool made() const { return made_; }

 private:
  std::filesystem::path start_;
  std::string name_;
  bool made_ = false;
};

}  // namespace lorrin::testing
