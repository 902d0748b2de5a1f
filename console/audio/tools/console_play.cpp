// console-play: plays music strings and tones through the console's real sound path.
//
//   console-play [--wav FILE] ITEM...
//
// Each ITEM is a music string (as play_music takes it) or tone:FREQ:TICKS (one sound_tone call).
// The items run in order as a small program of their own, through sound_tone and play_music,
// on the sound device (or, where none opens, a silent player with the same timing); with
// --wav FILE they are rendered into FILE (48 kHz, mono, 16-bit) instead, on a virtual clock that
// the waits move on at once: the file gets the device's timing, faster than real time.
// The tool waits for the last sound to end. Exit status 0; 2 with the console's error report for
// a bad music string or tone, or with a usage line for a bad command line.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "console/audio.h"
#include "console/command_line.h"
#include "console/host.h"
#include "console/keyboard.h"
#include "console/run.h"
#include "console/sound.h"

namespace {

struct Tone {
  int frequency = 0;
  float ticks = 0.0f;
};
using Item = std::variant<std::string, Tone>;

// A host with no screen and no keyboard. Its clock is the machine's monotonic clock; with a file
// player it is the player's own clock instead, which the waits move on at once.
class SoundOnlyHost final : public console::Host {
 public:
  explicit SoundOnlyHost(std::unique_ptr<console::SoundPlayer> player)
      : player_(std::move(player)) {}
  explicit SoundOnlyHost(std::unique_ptr<console::FilePlayer> player)
      : file_(player.get()), player_(std::move(player)) {}

  void present(const console::Screen&, const console::CursorView&) override {}
  void collect_keys(std::vector<console::HostKey>&, bool) override {}
  console::Duration now() override { return file_ ? file_->now() : Clock::now() - start_; }
  void wait_until(console::Duration deadline) override {
    if (file_) {
      file_->advance_to(deadline);
    } else {
      std::this_thread::sleep_until(start_ + deadline);
    }
  }
  console::Duration time_since_midnight() override { return now(); }
  int display_adapter() override { return 7; }
  console::SoundPlayer& sound() override { return *player_; }
  void shut_down(const console::Screen&) override {}

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_ = Clock::now();
  console::FilePlayer* file_ = nullptr;  // owned by player_
  std::unique_ptr<console::SoundPlayer> player_;
};

std::optional<Tone> parse_tone(std::string_view text) {
  // tone:FREQ:TICKS
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view freq = text.substr(0, colon);
  const std::string ticks(text.substr(colon + 1));
  Tone tone;
  const auto [end, error] = std::from_chars(freq.data(), freq.data() + freq.size(), tone.frequency);
  if (error != std::errc() || end != freq.data() + freq.size() || ticks.empty()) {
    return std::nullopt;
  }
  std::size_t used = 0;
  try {
    tone.ticks = std::stof(ticks, &used);
  } catch (...) {
    return std::nullopt;
  }
  if (used != ticks.size()) return std::nullopt;
  return tone;
}

constexpr console::CommandLineHelp help{
    .name = "console-play",
    .synopsis = "[--wav FILE] ITEM...",
    .about =
        "Plays music strings and tones through the console's sound player, in order, and\n"
        "waits for the last sound to end.\n"
        "\n"
        "  ITEM            a music string as play_music takes it (\"T120 L8 CDEFGAB>C\"),\n"
        "                  or tone:FREQ:TICKS for one sound_tone call (tone:600:4)\n"
        "  --wav FILE      render into FILE (48 kHz, mono, 16-bit) instead, faster than\n"
        "                  real time but with the device's timing\n"
        "  --              every word after it is an ITEM\n"
        "\n"
        "Exit status 0; 1 when FILE cannot be written; 2 with the console's error report for\n"
        "a bad music string or tone, or for a wrong command line.\n",
    .reads = console::Reads::sound,
};

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> wav;
  std::vector<Item> items;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && arg == "--help") return console::print_help(help);
    if (!options_done && arg == "--version") return console::print_version(help.name);
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg == "--wav") {
      if (i + 1 >= argc) return console::print_usage(help, "--wav needs a file name");
      wav = argv[++i];
    } else if (!options_done && arg.starts_with('-')) {
      // No music string starts with '-': this is an option the tool does not know.
      return console::print_usage(help, "unknown option \"" + console::shown_word(arg) + "\"");
    } else if (arg.starts_with("tone:")) {
      const std::optional<Tone> tone = parse_tone(arg.substr(5));
      if (!tone) return console::print_usage(help, "a tone is tone:FREQ:TICKS, e.g. tone:600:4");
      items.emplace_back(*tone);
    } else {
      items.emplace_back(std::string(arg));
    }
  }
  if (items.empty()) return console::print_usage(help, "nothing to play");

  std::unique_ptr<SoundOnlyHost> host;
  if (wav) {
    std::unique_ptr<console::FilePlayer> file = console::make_wav_player(*wav);
    if (!file) {
      std::fprintf(stderr, "console-play: cannot write %s\n", wav->c_str());
      return 1;
    }
    host = std::make_unique<SoundOnlyHost>(std::move(file));
  } else {
    host = std::make_unique<SoundOnlyHost>(console::make_audio_player());
  }
  const console::ProgramInfo info{"console-play"};
  const console::RunResult result = console::run_program(*host, info, [&] {
    for (const Item& item : items) {
      if (const auto* music = std::get_if<std::string>(&item)) {
        console::play_music(*music);
      } else {
        const Tone& tone = std::get<Tone>(item);
        console::sound_tone(tone.frequency, tone.ticks);
      }
    }
    // A foreground call with nothing to add waits for the queue to run empty.
    console::play_music("MF");
    console::end_program();
  });
  if (result.outcome != console::RunOutcome::ended) {
    const std::string report = console::error_report(info, result);
    std::fprintf(stderr, "%s\n", report.empty() ? result.stop_reason.c_str() : report.c_str());
    return result.exit_status != 0 ? result.exit_status : 1;
  }
  return 0;
}
