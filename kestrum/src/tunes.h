// The three tunes: each call is one play_music of its pieces joined in order. Every tune starts
// in background mode, so the game goes on while it plays.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace kestrum {

using TuneCall = std::span<const std::string_view>;

namespace tune_pieces {
inline constexpr std::array<std::string_view, 2> opening_1{"MB", "T200O3L4"};
// Sets no octave or length for its first two notes: they rely on the O3 and L4 of opening_1, so
// the pieces must be played in this order.
inline constexpr std::array<std::string_view, 2> opening_2{
    "MB", "MLCCMBMNEGMLAL8AMNL8EL4L2AO4CL4DO3GO4L1C"};

inline constexpr std::array<std::string_view, 3> sinking_1{"T100", "MN", "MB"};
inline constexpr std::array<std::string_view, 2> sinking_2{"O3L8C.L16C", "L2F.L8C.L16F"};
// Names no octave and relies on the O3 set in sinking_2. A dot lengthens a note by half, so L8C.
// and L16F together fill one quarter: 3/16 + 1/16.
inline constexpr std::array<std::string_view, 8> sinking_3{"L2A.L8C.L16F", "L4A",  "L8C.", "L16F",
                                                           "L4A",          "L8C.", "L16F", "L2A."};
inline constexpr std::array<std::string_view, 6> sinking_4{"O3",    "L8F.L16A", "ML",
                                                           "O4L2C", "MN",       "O3L4AL4FL2C."};
inline constexpr std::array<std::string_view, 5> sinking_5{"O3L8C.L16C", "ML", "L1F", "MN", "L4F"};

inline constexpr std::array<std::string_view, 2> victory_1{"MB", "MN T120"};
inline constexpr std::array<std::string_view, 1> victory_2{
    "O2 G8 G8. G16 G8. F16 E8. G16 O3 C8. D16 E8. E16 E8. D16 C4"};
// An octave runs from C up to B, so the B just below O3 C needs O2, and O3 has to return before
// the next C.
inline constexpr std::array<std::string_view, 1> victory_3{
    "O3 C8.O2 B16 A8.A16 A8.B16 O3 C8.O2 B16 O3C8.O2 A16 G8.A16 G8.E16 G4"};
// The melody of victory_2 again, with the opening G8 replaced by the pair G8. G16.
inline constexpr std::array<std::string_view, 1> victory_4{
    "O2 G8. G16 G8. G16 G8. F16 E8. G16 O3 C8. D16 E8. E16 E8. D16 C4"};
inline constexpr std::array<std::string_view, 1> victory_5{"O3 C4 D4 D4 C4 O2B4 O3 C2."};
}  // namespace tune_pieces

// The spans only point at the constant pieces above; they let pieces of different lengths share
// one array type.
inline constexpr std::array<TuneCall, 2> opening_tune{tune_pieces::opening_1,
                                                      tune_pieces::opening_2};
inline constexpr std::array<TuneCall, 5> sinking_tune{
    tune_pieces::sinking_1, tune_pieces::sinking_2, tune_pieces::sinking_3, tune_pieces::sinking_4,
    tune_pieces::sinking_5};
inline constexpr std::array<TuneCall, 5> victory_tune{
    tune_pieces::victory_1, tune_pieces::victory_2, tune_pieces::victory_3, tune_pieces::victory_4,
    tune_pieces::victory_5};

}  // namespace kestrum
