// The text of the run-time error stop, as the tests compare it: the place,
// which depends on the build, is written XXXX:XXXX.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>

#include "system/start.h"
#include "tests/support/child_process.h"

namespace rose {

// "Runtime error NNN at XXXX:XXXX." and CR LF.
inline std::string StopMessage(int code) {
  char text[40];
  std::snprintf(text, sizeof text, "Runtime error %03d at XXXX:XXXX.\r\n", code);
  return text;
}

// output with the place of every stop message in it written XXXX:XXXX.
inline std::string WithoutPlace(const std::string& output) {
  static const std::regex place("(Runtime error \\d{3} at )[0-9A-F]{4}:[0-9A-F]{4}");
  return std::regex_replace(output, place, "$1XXXX:XXXX");
}

// output, what a terminal has shown of a run, holds the run-time error stop
// of that code, with its place in the stop's format. The terminal sends
// each LF as CR LF: the stop's line ends in CR CR LF there.
inline testing::AssertionResult TerminalShowsStopMessage(const std::string& output, int code) {
  std::string message = StopMessage(code);
  message.insert(message.size() - 1, "\r");
  if (WithoutPlace(output).find(message) != std::string::npos) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "no stop message " << code << " in: " << output;
}

// Runs body in a child process with the system started; it must end with
// the run-time error stop of that code.
inline void ExpectErrorStop(const std::function<void()>& body, int code) {
  ChildResult result = RunInChild([&] {
    StartSystem();
    body();
  });
  EXPECT_EQ(result.exit_code, code);
  EXPECT_EQ(WithoutPlace(result.output), StopMessage(code));
}

}  // namespace rose
