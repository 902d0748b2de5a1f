// The file system in recordings: every question the viewer asks and its answer as one fs line,
//
//   fs ready 1                        fs directory \x5CDOCS
//   fs cd ..                          fs cd-listed DOCS
//   fs find-files *.TXT NOTES.TXT README.TXT
//   fs find-dirs *.* DOCS             fs names C:\x5CNOTES.TXT 1
//   fs open NOTES.TXT 3851            fs open-listed - NOTES.TXT no
//   fs read 64001 ok Line\x20one...   fs read 64001 error
//
// written while the console records, and answered from the recording while it replays.
#include <charconv>
#include <initializer_list>
#include <utility>

#include "console/recording_host.h"
#include "console/replay_host.h"
#include "lorrin/services/file_system.h"

namespace lorrin {

namespace {

using Fields = std::vector<std::string>;

Fields fields(std::initializer_list<std::string_view> words) {
  return Fields(words.begin(), words.end());
}

std::string_view truth(bool value) {
  return value ? "1" : "0";
}

// Passes reads through to the real file and notes each result, so a replay can return the same
// bytes in the same portions.
class RecordingReader final : public FileReader {
 public:
  // `inner` must hold a file, since it is dereferenced unchecked; RecordingFileSystem::opened
  // returns early when there is none.
  RecordingReader(console::RecordingHost& host, std::optional<TextFile> inner)
      : host_(host), inner_(std::move(*inner)) {}

  // The requested size is part of the question, so a replay has to ask with the same buffer size.
  // A read of zero bytes is noted as "ok" with an empty second field, which keeps it distinct from
  // "error".
  std::optional<std::size_t> read(std::span<char> buffer) override {
    const std::optional<std::size_t> n = inner_.read(buffer);
    Fields line = fields({"read", std::to_string(buffer.size())});
    if (n) {
      line.emplace_back("ok");
      // Only the first *n characters were filled by this read; the rest of the buffer must stay
      // out of the recording.
      line.emplace_back(buffer.data(), *n);
    } else {
      line.emplace_back("error");
    }
    host_.note_answer(line);
    return n;
  }

 private:
  console::RecordingHost& host_;
  TextFile inner_;
};

// The POSIX file system, every answer written down.
class RecordingFileSystem final : public FileSystem {
 public:
  // Set by file_system() on every call before the object is handed out; the methods use it
  // unchecked.
  console::RecordingHost* host = nullptr;

  bool ready() override {
    const bool answer = posix().ready();
    host->note_answer(fields({"ready", truth(answer)}));
    return answer;
  }
  std::string current_directory() override {
    std::string answer = posix().current_directory();
    host->note_answer(fields({"directory", answer}));
    return answer;
  }
  // There is no result to note, so the line is the question alone, and the replay expects zero
  // answer fields. The same goes for change_to_listed_directory.
  void change_directory(std::string_view path) override {
    posix().change_directory(path);
    host->note_answer(fields({"cd", path}));
  }
  void change_to_listed_directory(std::string_view real_name) override {
    posix().change_to_listed_directory(real_name);
    host->note_answer(fields({"cd-listed", real_name}));
  }
  // The names follow the pattern as separate fields in the order the real file system gave them.
  // No match leaves only the question, which the replay turns back into an empty list.
  std::vector<std::string> find(std::string_view pattern, EntryKind kind) override {
    std::vector<std::string> names = posix().find(pattern, kind);
    Fields line = fields({find_word(kind), pattern});
    line.insert(line.end(), names.begin(), names.end());
    host->note_answer(line);
    return names;
  }
  bool names_entry(std::string_view path) override {
    const bool answer = posix().names_entry(path);
    host->note_answer(fields({"names", path, truth(answer)}));
    return answer;
  }
  bool names_listed_entry(std::string_view directory, std::string_view real_name) override {
    const bool answer = posix().names_listed_entry(directory, real_name);
    host->note_answer(fields({"names-listed", directory, real_name, truth(answer)}));
    return answer;
  }
  std::optional<TextFile> open(std::string_view path) override {
    return opened(posix().open(path), fields({"open", path}));
  }
  std::optional<TextFile> open_listed(std::string_view directory,
                                      std::string_view real_name) override {
    return opened(posix().open_listed(directory, real_name),
                  fields({"open-listed", directory, real_name}));
  }

  // Public and static because ReplayFileSystem::find builds its question with it too; both sides
  // must use the same word for a kind.
  static std::string_view find_word(EntryKind kind) {
    return kind == EntryKind::file ? "find-files" : "find-dirs";
  }

 private:
  static FileSystem& posix() { return posix_file_system(); }

  // Completes the question in `line` with "no" or the file's size, then wraps the file so that its
  // later reads are recorded as well.
  std::optional<TextFile> opened(std::optional<TextFile> file, Fields line) {
    if (!file) {
      line.emplace_back("no");
      host->note_answer(line);
      return std::nullopt;
    }
    // Taken before the file is moved into the reader, because it is needed afterwards for the line
    // and for the new TextFile.
    const std::uint64_t size = file->size();
    line.push_back(std::to_string(size));
    host->note_answer(line);
    return TextFile(std::make_unique<RecordingReader>(*host, std::move(file)), size);
  }
};

// Accepts decimal digits that fill the whole text: "3851" gives 3851, while "", "-1", "38x" and a
// number too large for 64 bits give nothing.
std::optional<std::uint64_t> number_in(std::string_view text) {
  std::uint64_t n = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return n;
}

// One answer the viewer understands, or the replay stops.
std::span<const std::string> answer(console::ReplayHost& host, const Fields& question,
                                    std::size_t least, std::size_t most) {
  const std::span<const std::string> got = host.answer(question);
  // Callers index the result straight away, so the field count is checked here; they rely on
  // refuse_answer not coming back.
  if (got.size() < least || got.size() > most) {
    host.refuse_answer("the recorded answer to \"" + console::escaped_fields(question) + "\" has " +
                       std::to_string(got.size()) + " fields");
  }
  return got;
}

bool truth_answer(console::ReplayHost& host, const Fields& question) {
  const std::string& got = answer(host, question, 1, 1)[0];
  if (got != "0" && got != "1") {
    host.refuse_answer("the recorded answer to \"" + console::escaped_fields(question) +
                       "\" is not 0 or 1");
  }
  return got == "1";
}

// Stands in for the file's contents during a replay: each read takes its bytes from the recorded
// answer, and no position is kept here.
class ReplayReader final : public FileReader {
 public:
  explicit ReplayReader(console::ReplayHost& host) : host_(host) {}

  std::optional<std::size_t> read(std::span<char> buffer) override {
    const Fields question = fields({"read", std::to_string(buffer.size())});
    const std::span<const std::string> got = answer(host_, question, 1, 2);
    if (got[0] == "error" && got.size() == 1) return std::nullopt;
    // The size check protects the copy below: a recorded block longer than the caller's buffer
    // must not be written into it.
    if (got[0] != "ok" || got.size() != 2 || got[1].size() > buffer.size()) {
      host_.refuse_answer("the recorded read is not \"ok BYTES\" (at most " +
                          std::to_string(buffer.size()) + " bytes) or \"error\"");
    }
    got[1].copy(buffer.data(), got[1].size());
    return got[1].size();
  }

 private:
  console::ReplayHost& host_;
};

// The recording's answers; nothing is asked of the file system.
class ReplayFileSystem final : public FileSystem {
 public:
  console::ReplayHost* host = nullptr;

  bool ready() override { return truth_answer(*host, fields({"ready"})); }
  std::string current_directory() override { return answer(*host, fields({"directory"}), 1, 1)[0]; }
  void change_directory(std::string_view path) override {
    (void)answer(*host, fields({"cd", path}), 0, 0);
  }
  void change_to_listed_directory(std::string_view real_name) override {
    (void)answer(*host, fields({"cd-listed", real_name}), 0, 0);
  }
  // Zero fields are allowed, since a search may find nothing. The names are copied into strings of
  // the caller's own rather than returned as a view of the host's answer.
  std::vector<std::string> find(std::string_view pattern, EntryKind kind) override {
    const auto got = answer(*host, fields({RecordingFileSystem::find_word(kind), pattern}), 0,
                            console::recording_max_fields);
    return std::vector<std::string>(got.begin(), got.end());
  }
  bool names_entry(std::string_view path) override {
    return truth_answer(*host, fields({"names", path}));
  }
  bool names_listed_entry(std::string_view directory, std::string_view real_name) override {
    return truth_answer(*host, fields({"names-listed", directory, real_name}));
  }
  std::optional<TextFile> open(std::string_view path) override {
    return opened(fields({"open", path}));
  }
  std::optional<TextFile> open_listed(std::string_view directory,
                                      std::string_view real_name) override {
    return opened(fields({"open-listed", directory, real_name}));
  }

 private:
  // Mirrors RecordingFileSystem::opened: one field, either "no" or a size. With "fs open NOTES.TXT
  // 3851" the question is "open NOTES.TXT" and the result is a TextFile of size 3851 that reads
  // through a ReplayReader.
  std::optional<TextFile> opened(const Fields& question) {
    const std::string& got = answer(*host, question, 1, 1)[0];
    if (got == "no") return std::nullopt;
    const auto size = number_in(got);
    if (!size) {
      host->refuse_answer("the recorded answer to \"" + console::escaped_fields(question) +
                          "\" is not a size or \"no\"");
    }
    return TextFile(std::make_unique<ReplayReader>(*host), *size);
  }
};

}  // namespace

// Chooses anew on every call, a replay taking precedence over a recording, and the plain file
// system serving when neither is active. The two wrappers are static objects, so the returned
// reference stays valid, but their host pointer is refreshed each time because the active host may
// differ from the last call.
FileSystem& file_system() {
  if (console::ReplayHost* replay = console::ReplayHost::active()) {
    static ReplayFileSystem replaying;
    replaying.host = replay;
    return replaying;
  }
  if (console::RecordingHost* recording = console::RecordingHost::active()) {
    static RecordingFileSystem recorded;
    recorded.host = recording;
    return recorded;
  }
  return posix_file_system();
}

}  // namespace lorrin
