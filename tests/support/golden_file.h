// A test's result against a committed golden file. When they differ, the
// result is written into the tests' output directory in the build tree as
// <name>-ACTUAL.<ext> to be looked at, and the failure names both files;
// when they agree, an ACTUAL file an earlier failing run left there is
// removed, so that every ACTUAL file in the build tree is a current fault.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace rose {

struct GoldenFile {
  std::string path;    // the committed file
  std::string actual;  // where a differing result is left
};

// The golden file at path, its ACTUAL file in output_dir: "rose_plot.hgl"
// leaves "rose_plot-ACTUAL.hgl". A golden file that several tests compare
// with names each test's ACTUAL file apart by run: "rose_plot-<run>-ACTUAL.hgl".
GoldenFile GoldenIn(const std::string& output_dir, const std::string& path,
                    const std::string& run = "");
// The same in the tests' output directory.
GoldenFile Golden(const std::string& path, const std::string& run = "");

// The comparison's outcome: difference describes how the result differs
// from the golden file, empty when it does not. On a difference
// write_actual(golden.actual) leaves the result (false: it could not), and
// the outcome is a failure that names both files.
testing::AssertionResult GoldenOutcome(const GoldenFile& golden, const std::string& difference,
                                       const std::function<bool(const std::string&)>& write_actual);

// The bytes against the golden file's bytes.
testing::AssertionResult MatchesGolden(const GoldenFile& golden, std::string_view bytes);

}  // namespace rose
