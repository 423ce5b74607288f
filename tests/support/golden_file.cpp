/*
 * Compares a test's result with a golden file and turns the outcome into a googletest assertion. A
 * description of the difference carries the verdict: empty means a match. MatchesGolden builds
 * that description from bytes, and GoldenOutcome acts on it, saving the actual result through a
 * callback on failure.
 */
#include "tests/support/golden_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#ifndef ROSEPLOT_TEST_OUTPUT
#error "ROSEPLOT_TEST_OUTPUT must be defined by the build"
#endif

namespace rose {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where two byte strings part, for the failure's message.
std::string ByteDifference(std::string_view actual, std::string_view golden) {
  if (actual == golden) return "";
  const std::size_t common = std::min(actual.size(), golden.size());
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.begin() + common, golden.begin()).first -
      actual.begin());
  const auto line = std::count(actual.begin(), actual.begin() + at, '\n') + 1;
  return std::to_string(actual.size()) + " bytes against " + std::to_string(golden.size()) +
         ", the first difference at byte " + std::to_string(at) + ", line " + std::to_string(line);
}

}  // namespace

GoldenFile GoldenIn(const std::string& output_dir, const std::string& path,
                    const std::string& run) {
  const fs::path golden(path);
  // For example, "dir/a.txt" with run "x" gives "a-x-ACTUAL.txt" in output_dir; without a run it
  // is "a-ACTUAL.txt".
  std::string name = golden.stem().string();
  if (!run.empty()) name += "-" + run;
  return {path, (fs::path(output_dir) / (name + "-ACTUAL" + golden.extension().string())).string()};
}

GoldenFile Golden(const std::string& path, const std::string& run) {
  return GoldenIn(ROSEPLOT_TEST_OUTPUT, path, run);
}

testing::AssertionResult GoldenOutcome(
    const GoldenFile& golden, const std::string& difference,
    const std::function<bool(const std::string&)>& write_actual) {
  if (difference.empty()) {
    // A match removes the result left by an earlier failure; the error code overload keeps a
    // failed removal from throwing, and the test still passes.
    std::error_code ignored;
    fs::remove(golden.actual, ignored);
    return testing::AssertionSuccess();
  }
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "the result differs from " << golden.path << " (" << difference << "); ";
  if (write_actual(golden.actual)) {
    failure << "it is in " << golden.actual;
  } else {
    failure << "it could not be written to " << golden.actual;
  }
  return failure;
}

testing::AssertionResult MatchesGolden(const GoldenFile& golden, std::string_view bytes) {
  const std::optional<std::string> expected = ReadAll(golden.path);
  // An unreadable golden file gives a text that is not empty, so it counts as a failure and the
  // actual bytes are still written out.
  const std::string difference =
      expected ? ByteDifference(bytes, *expected) : "the golden file cannot be read";
  return GoldenOutcome(golden, difference, [&](const std::string& actual) {
    std::ofstream out(actual, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing first brings out errors that buffered writes would otherwise show only at closing,
    // too late for the message.
    return static_cast<bool>(out.flush());
  });
}

}  // namespace rose
