// Screen expectations for GoogleTest: compare rows of a screen with expected UTF-8 text, and whole
// screens with golden files. Failures show expected and actual rows side by side.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace console::testing {

// Rows first_row, first_row + 1, ... of `screen` as UTF-8 equal `expected` (each expected row is
// compared with the row's text with trailing blanks removed, unless it is exactly as wide).
::testing::AssertionResult rows_are(const Screen& screen, int first_row,
                                    const std::vector<std::string>& expected);
// The text in row `row` from `column` on equals `text` (UTF-8).
::testing::AssertionResult text_at(const Screen& screen, int row, int column,
                                   std::string_view text);
// Every cell of row `row`, columns column .. column + length - 1, has `attribute`.
::testing::AssertionResult attribute_at(const Screen& screen, int row, int column, int length,
                                        int attribute);
// Row `row` of the screen as UTF-8 without trailing blanks.
[[nodiscard]] std::string row_text(const Screen& screen, int row);
// Row `row` of the screen holds `text` (UTF-8) somewhere.
[[nodiscard]] bool row_has(const Screen& screen, int row, std::string_view text);
// The whole screen equals the golden file: its text (25 rows of UTF-8) and its colours (25 rows
// of one letter per cell's attribute, with a legend of the letters). With the environment
// variable PCC_UPDATE_GOLDEN=1 the file is written instead, deliberately, both layers.
::testing::AssertionResult matches_golden(const Screen& screen, const std::string& path);

}  // namespace console::testing
