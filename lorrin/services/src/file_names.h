// Names as the viewer sees them: real names of the file system shown in code page 437, matched
// without regard to ASCII case, against patterns with "*" and "?".
#pragma once

#include <string>
#include <string_view>

namespace lorrin {

// The code page 437 form of a real name: UTF-8 decoded where the glyph table has the character,
// "?" for every character or byte it cannot show.
[[nodiscard]] std::string shown_name(std::string_view real_name);

// a-z as A-Z, every other byte unchanged.
[[nodiscard]] std::string folded(std::string_view text);

[[nodiscard]] bool has_wildcards(std::string_view pattern);
// Whether `name` matches `pattern` ("*" any run, "?" one character), both already folded. A
// pattern ending in ".*" also matches the name without a dot ("*.*" matches every name), one
// ending in a single "." a name without any dot.
[[nodiscard]] bool pattern_matches(std::string_view pattern, std::string_view name);

}  // namespace lorrin
