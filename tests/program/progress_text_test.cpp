#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "program/progress.h"

namespace rose {

namespace {

// The progress line in all but the terminal's last column, its shorter
// forms as the terminal narrows.
TEST(ProgressTextTest, TheLineKeepsOutOfTheLastColumn) {
  struct Case {
    int columns;
    const char* left;
    const char* line;
  };
  const Case cases[] = {
      {80, "3 min", "roseplot: drawing the curve, 74 %, 3 min left"},
      {46, "3 min", "roseplot: drawing the curve, 74 %, 3 min left"},
      {45, "3 min", "roseplot: 74 %, 3 min left"},
      {20, "3 min", "74 %, 3 min left"},
      {20, "", "roseplot: 74 %"},
      {16, "3 min", "74 %"},
      {4, "3 min", "74 "},
      {1, "3 min", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    EXPECT_EQ(ProgressLine("the curve", 74, c.left, c.columns), c.line);
  }
}

// Times and counts to two figures, in the unit that suits them.
TEST(ProgressTextTest, TimesAndCountsAreToldToTwoFigures) {
  constexpr std::uint64_t kDay = 86400;
  const std::pair<std::uint64_t, const char*> times[] = {
      {0, "0 s"},
      {89, "89 s"},
      {90, "1.5 min"},
      {3599, "60 min"},
      {5400, "1.5 h"},
      {36 * 3600, "1.5 days"},
      {32 * kDay, "32 days"},
      {2 * 31557600, "2 years"},
      {8800ull * 31557600 + 12345, "8,800 years"},
      {8849ull * 31557600, "8,800 years"},
      {UINT64_MAX, "580,000,000,000 years"},
  };
  for (const auto& [seconds, text] : times) EXPECT_EQ(DurationText(seconds), text) << seconds;
  const std::pair<std::uint64_t, const char*> counts[] = {
      {315, "315"},
      {9'999'999, "9,999,999"},
      {10'000'000, "1.0e7"},
      {628'318'530'717'958'648, "6.3e17"},
      {996'000'000'000'000'000, "1.0e18"},
      {UINT64_MAX, "1.8e19"},
  };
  for (const auto& [count, text] : counts) EXPECT_EQ(CountText(count), text) << count;
}

}  // namespace

}  // namespace rose
