// console-play: plays music strings and tones through the console's real sound path.
//
//   console-play [--wav FILE] ITEM...
//
// Each ITEM is a music string (as play_music takes it) or tone:FREQ:TICKS (one sound_tone call).
// The items run in order as a small program of their own, through sound_tone and play_music,
// on the sound device (or, where none opens, a silent player with the same timing, said on
// standard error); with --wav FILE they are rendered into FILE (48 kHz, mono, 16-bit; - for
// standard output) instead, on a virtual clock that the waits move on at once: the file gets the
// device's timing, faster than real time.
// The tool waits for the last sound to end. Exit status 0; 1 when the file cannot be written; 2
// with the console's error report for a bad music string or tone, or with a usage line for a
// bad command line. A file is first played through on a virtual clock alone, so that a bad item
// or a sound too long for a WAV file is refused before a byte of it is written.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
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
#include "console/internal/virtual_sound.h"
#include "console/keyboard.h"
#include "console/printable.h"
#include "console/run.h"
#include "console/sound.h"

namespace {

struct Tone {
  int frequency = 0;
  float ticks = 0.0f;
};
using Item = std::variant<std::string, Tone>;

// A host with no screen and no keyboard, on the clock it is given: the machine's monotonic clock,
// or a virtual one that the waits move on at once (a file player's own, or the dry run's).
class SoundOnlyHost final : public console::Host {
 public:
  SoundOnlyHost(std::unique_ptr<console::SoundPlayer> player,
                std::function<console::Duration()> now,
                std::function<void(console::Duration)> wait_until)
      : player_(std::move(player)), now_(std::move(now)), wait_until_(std::move(wait_until)) {}

  void present(const console::Screen&, const console::CursorView&) override {}
  void collect_keys(std::vector<console::HostKey>&, bool) override {}
  console::Duration now() override { return now_(); }
  void wait_until(console::Duration deadline) override { wait_until_(deadline); }
  console::Duration time_since_midnight() override { return now(); }
  int display_adapter() override { return 7; }
  console::SoundPlayer& sound() override { return *player_; }
  void shut_down(const console::Screen&) override {}

 private:
  std::unique_ptr<console::SoundPlayer> player_;
  std::function<console::Duration()> now_;
  std::function<void(console::Duration)> wait_until_;
};

// A decimal number as written by hand: an optional minus, digits with at most one point, and an
// optional exponent; nothing before or after it (no blanks, no plus, no hexadecimal).
bool is_plain_decimal(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) ++i;
    return i - from;
  };
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

std::optional<Tone> parse_tone(std::string_view text) {
  // tone:FREQ:TICKS
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view freq = text.substr(0, colon);
  const std::string ticks(text.substr(colon + 1));
  Tone tone;
  const auto [end, error] = std::from_chars(freq.data(), freq.data() + freq.size(), tone.frequency);
  if (error != std::errc() || end != freq.data() + freq.size() || !is_plain_decimal(ticks)) {
    return std::nullopt;
  }
  // Beyond the range of a real the value is infinite (and refused by sound_tone); below it, it
  // stays a positive duration that rounds to 0 units and does nothing (exactly 0 would stop all
  // sound).
  const double value = std::strtod(ticks.c_str(), nullptr);
  tone.ticks = static_cast<float>(value);
  if (tone.ticks == 0.0f && value != 0.0) {
    tone.ticks = value > 0.0 ? std::numeric_limits<float>::denorm_min()
                             : -std::numeric_limits<float>::denorm_min();
  }
  return tone;
}

// A directory of its own under the system's temporary folder, removed with what is in it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "console-play-XXXXXX");
    if (::mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    } else {
      error_ = std::strerror(errno);
    }
  }
  ~ScratchDirectory() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] const std::string& error() const { return error_; }

 private:
  std::filesystem::path path_;
  std::string error_;
};

// Empty when all of `file` reached standard output, otherwise the reason.
std::string copy_to_standard_output(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return std::strerror(errno);
  std::array<char, 65536> buffer{};
  std::string error;
  std::size_t n = 0;
  while (error.empty() && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
    if (std::fwrite(buffer.data(), 1, n, stdout) != n) error = std::strerror(errno);
  }
  if (error.empty() && std::ferror(in) != 0) error = std::strerror(errno);
  std::fclose(in);
  if (std::fflush(stdout) != 0 && error.empty()) error = std::strerror(errno);
  return error;
}

std::string hours_and_minutes(console::Duration d) {
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(d).count();
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

constexpr std::array<console::CommandLineOption, 1> options{{
    {.name = "wav",
     .argument = "FILE",
     .description = "render into FILE (48 kHz, mono, 16-bit) instead, faster\n"
                    "than real time but with the device's timing; - for\n"
                    "standard output (not a terminal)\n"},
}};

constexpr console::CommandLineHelp help{
    .name = "console-play",
    .synopsis = "[--wav FILE] ITEM...",
    .about =
        "Plays music strings and tones through the console's sound player, in order, and\n"
        "waits for the last sound to end.\n"
        "\n"
        "  ITEM            a music string as play_music takes it (\"T120 L8 CDEFGAB>C\"),\n"
        "                  or tone:FREQ:TICKS for one sound_tone call (tone:600:4)\n",
    .reads = console::Reads::sound,
    .options = options,
    .operands = "every word after it is an ITEM\n",
    .exit_status =
        "Exit status 0; 1 when FILE cannot be written; 2 with the console's error report\n"
        "for a bad music string or tone, or for a wrong command line.\n",
};

}  // namespace

// Only an allocation failure can leave it; the run-time's report of it is the end wanted.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  const std::variant<int, console::CommandLine> read = console::read_command_line(argc, argv, help);
  if (const int* status = std::get_if<int>(&read)) return *status;
  const std::optional<std::string> wav = std::get<console::CommandLine>(read).last("wav");
  std::vector<Item> items;
  for (const std::string& word : std::get<console::CommandLine>(read).operands) {
    const std::string_view arg = word;
    if (arg.starts_with("tone:")) {
      const std::optional<Tone> tone = parse_tone(arg.substr(5));
      if (!tone) return console::print_usage(help, "a tone is tone:FREQ:TICKS, e.g. tone:600:4");
      items.emplace_back(*tone);
    } else {
      items.emplace_back(std::string(arg));
    }
  }
  if (items.empty()) return console::print_usage(help, "nothing to play");

  const console::ProgramInfo info{"console-play"};
  const auto play = [&](SoundOnlyHost& host) {
    return console::run_program(host, info, [&] {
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
  };
  const auto report = [&](const console::RunResult& result) {
    const std::string text = console::error_report(info, result);
    std::fprintf(stderr, "%s\n", text.empty() ? result.stop_reason.c_str() : text.c_str());
    return result.exit_status != 0 ? result.exit_status : 1;
  };
  const bool to_standard_output = wav == "-";
  const auto cannot_write = [&](const std::string& reason) {
    const std::string shown = to_standard_output ? "standard output" : console::printable(*wav);
    std::fprintf(stderr, "console-play: cannot write %s: %s\n", shown.c_str(), reason.c_str());
    return 1;
  };

  if (!wav) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    bool silent_fallback = false;
    std::unique_ptr<console::SoundPlayer> player = console::make_audio_player(&silent_fallback);
    if (silent_fallback) {
      std::fprintf(stderr,
                   "console-play: the sound device \"%s\" cannot be opened; playing in silence\n",
                   console::printable(console::chosen_sound_device()).c_str());
    }
    SoundOnlyHost host(
        std::move(player), [&] { return Clock::now() - start; },
        [&](console::Duration deadline) { std::this_thread::sleep_until(start + deadline); });
    const console::RunResult result = play(host);
    return result.outcome == console::RunOutcome::ended ? 0 : report(result);
  }

  {
    // The dry run: the same queue on a virtual clock, sounding nothing.
    console::Duration clock{};
    SoundOnlyHost dry(
        std::make_unique<console::VirtualSoundPlayer>([&] { return clock; },
                                                      console::audio_queue_capacity),
        [&] { return clock; },
        [&](console::Duration deadline) { clock = std::max(clock, deadline); });
    const console::RunResult result = play(dry);
    if (result.outcome != console::RunOutcome::ended) return report(result);
    const console::Duration longest{console::wav_data_limit_bytes / 2 * 1'000'000'000 /
                                    console::audio_sample_rate};
    if (clock > longest) {
      return cannot_write("the sound lasts " + hours_and_minutes(clock) +
                          ", more than a WAV file holds (" + hours_and_minutes(longest) + ")");
    }
  }

  // Standard output gets the file through a scratch one: the header's sizes are known only at the
  // end, and a pipe cannot be rewound. A terminal would only be garbled by it.
  if (to_standard_output && isatty(STDOUT_FILENO) != 0) return cannot_write("it is a terminal");
  std::optional<ScratchDirectory> scratch;
  if (to_standard_output) {
    scratch.emplace();
    if (scratch->path().empty()) return cannot_write("no scratch file: " + scratch->error());
  }
  const std::filesystem::path target =
      scratch ? scratch->path() / "sound.wav" : std::filesystem::path(*wav);
  std::string error;
  std::unique_ptr<console::FilePlayer> file = console::make_wav_player(target, error);
  if (!file) return cannot_write(error);
  console::FilePlayer& player = *file;
  SoundOnlyHost host(
      std::move(file), [&] { return player.now(); },
      [&](console::Duration deadline) { player.advance_to(deadline); });
  const console::RunResult result = play(host);
  player.shut_down();
  if (result.outcome != console::RunOutcome::ended) return report(result);
  error = player.error();
  if (error.empty() && scratch) error = copy_to_standard_output(target);
  return error.empty() ? 0 : cannot_write(error);
}
