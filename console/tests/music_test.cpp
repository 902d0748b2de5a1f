// The music-string parser: notation, timing and every string the programs play.
#include "console/internal/music.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "console/test_names.h"

namespace console {
namespace {

// Parses one string and hands back its queued entries, reporting a rejected string as a test
// failure together with the offset the parser gave. The settings are passed by reference and
// changed by the parse, so tests that split a tune over several calls pass the same object again,
// and tempo, octave, length and articulation carry over. The tests compare the entries with
// typed-in tone and silence lengths, or add them up and check the totals.
std::vector<SoundEntry> parse_ok(std::string_view music, MusicSettings& settings) {
  MusicParse p = parse_music(music, settings);
  // EXPECT rather than ASSERT, because gtest's fatal assertions can't be used in a function that
  // returns a value. After a failure the entries parsed before the error are still returned, so
  // the caller's own comparison runs as well.
  EXPECT_TRUE(p.ok) << "bad string at " << p.error_offset << ": " << music;
  return p.entries;
}

// For a string that stands alone: it starts from default settings and drops them afterwards, so
// nothing leaks into the next case.
std::vector<SoundEntry> parse_ok(std::string_view music) {
  MusicSettings settings;
  return parse_ok(music, settings);
}

// Adds tones and silences alike. The sum can be below the nominal note lengths, because the two
// parts of a note are rounded down separately: an eighth of 100 units is queued as 87 + 12 = 99.
int total_units(const std::vector<SoundEntry>& entries) {
  return std::accumulate(entries.begin(), entries.end(), 0,
                         [](int sum, const SoundEntry& e) { return sum + e.units; });
}

// Every note of octaves 0-6, C to B: the octave-6 frequencies halved per octave down and
// rounded half up, worked out once by hand and typed in.
TEST(NoteFrequency, EveryNoteOfEveryOctave) {
  // The divisor applies to the octave-6 value itself, not to the rounded value one octave up. D
  // sharp shows the difference: 4978 / 8 = 622.25 gives 622 in octave 3, while halving the already
  // rounded 1245 of octave 4 would give 623.
  constexpr int expected[7][12] = {
      {65, 69, 73, 78, 82, 87, 93, 98, 104, 110, 117, 123},
      {131, 139, 147, 156, 165, 175, 185, 196, 208, 220, 233, 247},
      {262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494},
      {523, 554, 587, 622, 659, 699, 740, 784, 831, 880, 932, 988},
      {1047, 1109, 1175, 1245, 1319, 1397, 1480, 1568, 1661, 1760, 1865, 1976},
      {2093, 2218, 2350, 2489, 2637, 2794, 2960, 3136, 3323, 3520, 3730, 3951},
      {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902},
  };
  for (int octave = 0; octave <= 6; ++octave) {
    for (int note = 0; note < 12; ++note) {
      SCOPED_TRACE(::testing::Message() << "octave " << octave << " note " << note);
      EXPECT_EQ(note_frequency(octave, note), expected[octave][note]);
    }
  }
}

// The arguments are tempo, length and dots. The base is 96000 div (tempo x length), so 120 and 4
// give 96000 div 480 = 200, and each dot adds half of the previous part.
TEST(NoteUnits, WholeDivisionAndDots) {
  EXPECT_EQ(note_units(120, 4, 0), 200);
  EXPECT_EQ(note_units(120, 8, 1), 150);
  EXPECT_EQ(note_units(120, 4, 2), 350);  // 200 + 100 + 50
  EXPECT_EQ(note_units(200, 4, 0), 120);
  EXPECT_EQ(note_units(100, 16, 0), 60);
  EXPECT_EQ(note_units(255, 64, 0), 5);              // 96000 div 16320
  // The base of 5 is halved in whole numbers again and again: 2, then 1, then 0. The third dot
  // therefore adds nothing and the total is 8.
  EXPECT_EQ(note_units(255, 64, 3), 5 + 2 + 1 + 0);  // halves rounded down
  EXPECT_EQ(note_units(32, 1, 0), 3000);
  EXPECT_EQ(note_units(100, 8, 1), 180);  // 120 + 60
}

// One string and the exact queue it must give, as pairs of frequency and units. Frequency 0 stands
// for silence, whether it comes from a pause or from the gap after a note. The name also becomes
// part of the gtest name, so it must be unique and hold only letters, digits and underscores.
struct NotationCase {
  const char* name;
  const char* music;
  std::vector<SoundEntry> expected;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const NotationCase& c, std::ostream* os) {
  *os << c.name;
}

class Notation : public ::testing::TestWithParam<NotationCase> {};

// Compares whole vectors, so order and number of entries count too: a legato note must have no
// silence entry at all, not one of zero units.
TEST_P(Notation, QueuesTheseEntries) {
  EXPECT_EQ(parse_ok(GetParam().music), GetParam().expected) << GetParam().music;
}

// Start values: T120, L4, O4, normal articulation. A quarter note is 200 units: 175 + 25.
INSTANTIATE_TEST_SUITE_P(
    Commands, Notation,
    ::testing::Values(
        NotationCase{"quarter_note", "C", {{1047, 175}, {0, 25}}},
        NotationCase{"lower_case", "c", {{1047, 175}, {0, 25}}},
        NotationCase{"sharp_hash", "C#", {{1109, 175}, {0, 25}}},
        NotationCase{"sharp_plus", "F+", {{1480, 175}, {0, 25}}},
        NotationCase{"flat_is_sharp_below", "A-", {{1661, 175}, {0, 25}}},
        NotationCase{"flat_d", "D-", {{1109, 175}, {0, 25}}},
        NotationCase{"g_sharp_same", "G#", {{1661, 175}, {0, 25}}},
        NotationCase{"length", "C8", {{1047, 87}, {0, 12}}},
        NotationCase{"length_zero_is_default", "C0", {{1047, 175}, {0, 25}}},
        NotationCase{"dot", "C.", {{1047, 262}, {0, 37}}},
        NotationCase{"two_dots", "C4..", {{1047, 306}, {0, 43}}},
        NotationCase{"sharp_length_dot", "C#8.", {{1109, 131}, {0, 18}}},
        NotationCase{"octave", "O2A", {{440, 175}, {0, 25}}},
        NotationCase{"octave_down", "<A", {{880, 175}, {0, 25}}},
        NotationCase{"octave_up", ">A", {{3520, 175}, {0, 25}}},
        NotationCase{"down_ignored_at_0", "O0<A", {{110, 175}, {0, 25}}},
        NotationCase{"up_ignored_at_6", "O6>A", {{7040, 175}, {0, 25}}},
        NotationCase{"default_length", "L8C", {{1047, 87}, {0, 12}}},
        NotationCase{"tempo", "T60C", {{1047, 350}, {0, 50}}},
        NotationCase{"pause", "P4", {{0, 200}}}, NotationCase{"pause_dotted", "P8.", {{0, 150}}},
        NotationCase{"pause_zero_ignored", "P0C", {{1047, 175}, {0, 25}}},
        NotationCase{"note_number", "N34", {{440, 175}, {0, 25}}},
        NotationCase{"note_number_1", "N1", {{65, 175}, {0, 25}}},
        NotationCase{"note_number_84", "N84", {{7902, 175}, {0, 25}}},
        NotationCase{"note_number_0_pause", "L8N0", {{0, 100}}},
        NotationCase{
            "note_number_sets_octave", "O4 N13 C", {{131, 175}, {0, 25}, {131, 175}, {0, 25}}},
        NotationCase{"note_number_sets_octave_after_o",
                     "O2N84C",
                     {{7902, 175}, {0, 25}, {4186, 175}, {0, 25}}},
        NotationCase{"octave_command_after_note_number",
                     "N13O4C",
                     {{131, 175}, {0, 25}, {1047, 175}, {0, 25}}},
        NotationCase{"note_number_dot", "N34.", {{440, 262}, {0, 37}}},
        NotationCase{"note_number_two_dots", "L8N1..", {{65, 153}, {0, 21}}},
        NotationCase{"note_number_0_dot", "N0.", {{0, 300}}},
        NotationCase{"legato", "MLC", {{1047, 200}}},
        NotationCase{"staccato", "MSC", {{1047, 150}, {0, 50}}},
        NotationCase{"back_to_normal", "MSMNC", {{1047, 175}, {0, 25}}},
        NotationCase{"legato_pause", "MLP4", {{0, 200}}},
        NotationCase{"tiny_note_tone_at_least_1", "T255L64MSC", {{1047, 3}, {0, 1}}},
        NotationCase{"separators", " C;\tD ;", {{1047, 175}, {0, 25}, {1175, 175}, {0, 25}}},
        NotationCase{"mode_commands_queue_nothing", "MBMF", {}}, NotationCase{"empty", "", {}}),
    [](const ::testing::TestParamInfo<NotationCase>& param_info) {
      return std::string(param_info.param.name);
    });

// The second parse shows that the settings survive: A in octave 3 is 880 Hz, an eighth at T200 is
// 96000 div 1600 = 60 units, and staccato splits it into 45 + 15. The lower-case mf then turns
// only the background flag back.
TEST(Notation, SettingsChangeAndPersistAcrossCalls) {
  MusicSettings s;
  EXPECT_TRUE(parse_music("T200O3L8MSMB", s).ok);
  EXPECT_EQ(s.tempo, 200);
  EXPECT_EQ(s.octave, 3);
  EXPECT_EQ(s.length, 8);
  EXPECT_EQ(s.articulation, Articulation::staccato);
  EXPECT_TRUE(s.background);
  EXPECT_EQ(parse_ok("A", s), (std::vector<SoundEntry>{{880, 45}, {0, 15}}));
  EXPECT_TRUE(parse_music("mf", s).ok);
  EXPECT_FALSE(s.background);
}

// A string the parser must refuse, with the zero-based offset it must report. The offset is that
// of the start of the failing command, not of the digit or sign that spoils it: CF- gives 1, the
// place of the F.
struct BadCase {
  const char* music;
  std::size_t offset;
};

// gtest finds this function through the type's namespace, so it has to stay beside BadCase.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) {  // NOLINT(readability-identifier-naming)
  *os << '"' << c.music << "\" at " << c.offset;
}

class BadMusic : public ::testing::TestWithParam<BadCase> {};

// Checks the flag and the offset together, since a parser that refuses the string but points at
// the wrong command would otherwise pass.
TEST_P(BadMusic, IsAnIllegalArgument) {
  MusicSettings s;
  const MusicParse p = parse_music(GetParam().music, s);
  EXPECT_FALSE(p.ok) << GetParam().music;
  EXPECT_EQ(p.error_offset, GetParam().offset) << GetParam().music;
}

// The values sit just outside the accepted ranges: O above 6, L of 0 or above 64, T below 32 or
// above 255, P above 64, N above 84. A number too big for an int must be refused as well. Dots and
// lengths belong to a note only when they follow directly, so in "C 4" the 4 at offset 2 is the
// error, and in "O3." it is the dot, as O takes none.
INSTANTIATE_TEST_SUITE_P(
    Strings, BadMusic,
    ::testing::Values(BadCase{"C-", 0}, BadCase{"F-", 0}, BadCase{"B#", 0}, BadCase{"E+", 0},
                      BadCase{"E#", 0}, BadCase{"B+", 0}, BadCase{"b#", 0}, BadCase{"c-", 0},
                      BadCase{"CF-", 1}, BadCase{"CDH", 2}, BadCase{"C65", 0}, BadCase{"O7", 0},
                      BadCase{"O", 0}, BadCase{"L0", 0}, BadCase{"L65", 0}, BadCase{"T31", 0},
                      BadCase{"T256", 0}, BadCase{"P65", 0}, BadCase{"P", 0}, BadCase{"N85", 0},
                      BadCase{"N", 0}, BadCase{"M", 0}, BadCase{"MX", 0}, BadCase{"C.D .", 4},
                      BadCase{"O3.", 2}, BadCase{"X", 0}, BadCase{"C 4", 2},
                      BadCase{"T99999999999", 0}, BadCase{"#", 0}),
    [](const auto& param_info) { return console::testing::test_name(param_info.param.music); });

// An error doesn't empty the queue: the A before the illegal C- stays, as 440 Hz in octave 2 with
// its silence.
TEST(BadMusic, KeepsWhatCameBefore) {
  MusicSettings s;
  const MusicParse p = parse_music("O2AC-", s);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.entries, (std::vector<SoundEntry>{{440, 175}, {0, 25}}));
}

// --- The programs' own strings, as data.

struct ProgramString {
  const char* name;
  // The order matters, because later strings rely on the tempo, octave and length set by earlier
  // ones. A call such as "MBT200O3L4" queues nothing and is there for its settings.
  std::vector<const char*> calls;  // one play_music call each, pieces already joined
  // Holds the rounded sum of what is queued, not the nominal length of the tune.
  int total_units;                 // queued by all calls together
  int tones;                       // tone entries
  bool background_after;
};

// NOLINTNEXTLINE(readability-identifier-naming): the name gtest looks for
void PrintTo(const ProgramString& c, std::ostream* os) {
  *os << c.name;
}

class ProgramMusic : public ::testing::TestWithParam<ProgramString> {};

TEST_P(ProgramMusic, ParsesAndTimes) {
  // One settings object for all calls of the case; a new one per call would lose the tempo and
  // octave set by the first string.
  MusicSettings s;
  std::vector<SoundEntry> all;
  for (const char* call : GetParam().calls) {
    const std::vector<SoundEntry> entries = parse_ok(call, s);
    all.insert(all.end(), entries.begin(), entries.end());
  }
  EXPECT_EQ(total_units(all), GetParam().total_units);
  // Silences have frequency 0, so this counts the notes that sound and leaves out pauses and gaps.
  EXPECT_EQ(
      std::count_if(all.begin(), all.end(), [](const SoundEntry& e) { return e.frequency_hz > 0; }),
      GetParam().tones);
  EXPECT_EQ(s.background, GetParam().background_after);
  // No entry may be empty: a part that comes out at zero units must not be queued.
  for (const SoundEntry& e : all) EXPECT_GE(e.units, 1);
}

// Totals worked out by hand from 96000 div (T x n), the dots and the articulation splits.
INSTANTIATE_TEST_SUITE_P(
    DepthChargeGame, ProgramMusic,
    ::testing::Values(
        // T200: quarter 120, eighth 60, half 240, whole 480. Legato notes keep all their units;
        // normal ones lose a unit to rounding where units is not a multiple of 8 (60: 52 + 7).
        // C C (legato 120 each), E G (normal 120), A (legato 120), A8 (legato 60), E8 (normal 60),
        // A2 (normal 240), O4 C still a half (240), D4 (120), O3 G4 (120), O4 C1 (480).
        ProgramString{"group_1",
                      {"MBT200O3L4", "MBMLCCMBMNEGMLAL8AMNL8EL4L2AO4CL4DO3GO4L1C"},
                      120 + 120 + 120 + 120 + 120 + 60 + 59 + 240 + 240 + 120 + 120 + 480,
                      12,
                      true},
        // T100: quarter 240, eighth 120 (dotted 180), sixteenth 60, half 480 (dotted 720),
        // whole 960. Normal notes: 180 -> 157 + 22 (179), 60 -> 52 + 7 (59), 720, 240, 480, 960
        // exact.
        ProgramString{
            "group_2",
            {"T100MNMB", "O3L8C.L16CL2F.L8C.L16F", "L2A.L8C.L16FL4AL8C.L16FL4AL8C.L16FL2A.",
             "O3L8F.L16AMLO4L2CMNO3L4AL4FL2C.", "O3L8C.L16CMLL1FMNL4F"},
            (179 + 59 + 720 + 179 + 59) + (720 + 179 + 59 + 240 + 179 + 59 + 240 + 179 + 59 + 720) +
                (179 + 59 + 480 + 240 + 240 + 720) + (179 + 59 + 960 + 240),
            5 + 10 + 6 + 4,
            true},
        // T120: eighth 100 (87 + 12 = 99), dotted eighth 150 (131 + 18 = 149), sixteenth 50
        // (43 + 6 = 49), quarter 200, dotted half 600.
        ProgramString{"group_3",
                      {"MBMN T120", "O2 G8 G8. G16 G8. F16 E8. G16 O3 C8. D16 E8. E16 E8. D16 C4",
                       "O3 C8.O2 B16 A8.A16 A8.B16 O3 C8.O2 B16 O3C8.O2 A16 G8.A16 G8.E16 G4",
                       "O2 G8. G16 G8. G16 G8. F16 E8. G16 O3 C8. D16 E8. E16 E8. D16 C4",
                       "O3 C4 D4 D4 C4 O2B4 O3 C2."},
                      (99 + 6 * 149 + 6 * 49 + 200) + (7 * 149 + 7 * 49 + 200) +
                          (7 * 149 + 7 * 49 + 200) + (5 * 200 + 600),
                      14 + 15 + 15 + 6,
                      true}),
    [](const ::testing::TestParamInfo<ProgramString>& param_info) {
      return std::string(param_info.param.name);
    });

// The tempo comes from the first call. The three notes are G in octave 2, 392 Hz, with 100, 150
// and 50 units, split as 87 + 12, 131 + 18 and 43 + 6; this pins the split itself, which the
// totals above can't.
TEST(ProgramMusic, GroupThreeFirstNotes) {
  MusicSettings s;
  (void)parse_ok("MBMN T120", s);
  const std::vector<SoundEntry> e = parse_ok("O2 G8 G8. G16", s);
  EXPECT_EQ(e,
            (std::vector<SoundEntry>{{392, 87}, {0, 12}, {392, 131}, {0, 18}, {392, 43}, {0, 6}}));
}

// A total alone can't tell a legato note from a normal one when nothing is lost to rounding: 120
// and 105 + 15 add up to the same. So the first entries are checked one by one: two legato C of
// 120, then the normal E in its two parts.
TEST(ProgramMusic, GroupOneLegatoNotesHaveNoSilence) {
  MusicSettings s;
  (void)parse_ok("MBT200O3L4", s);
  const std::vector<SoundEntry> e = parse_ok("MBMLCCMBMNEGMLAL8AMNL8EL4L2AO4CL4DO3GO4L1C", s);
  // Fatal on purpose: the lines below index up to e[3], which would read past the end of a shorter
  // vector.
  ASSERT_GE(e.size(), 4u);
  EXPECT_EQ(e[0], (SoundEntry{523, 120}));
  EXPECT_EQ(e[1], (SoundEntry{523, 120}));
  EXPECT_EQ(e[2], (SoundEntry{659, 105}));
  EXPECT_EQ(e[3], (SoundEntry{0, 15}));
}

}  // namespace
}  // namespace console
