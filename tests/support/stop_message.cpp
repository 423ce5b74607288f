#include "tests/support/stop_message.h"

#include <cstdio>
#include <regex>

#include "system/start.h"
#include "tests/support/child_process.h"

namespace rose {

std::string StopMessage(int code) {
  char text[40];
  std::snprintf(text, sizeof text, "Runtime error %03d at XXXX:XXXX.\r\n", code);
  return text;
}

std::string WithoutPlace(const std::string& output) {
  static const std::regex place("(Runtime error \\d{3} at )[0-9A-F]{4}:[0-9A-F]{4}");
  return std::regex_replace(output, place, "$1XXXX:XXXX");
}

testing::AssertionResult TerminalShowsStopMessage(const std::string& output, int code) {
  std::string message = StopMessage(code);
  message.insert(message.size() - 1, "\r");
  if (WithoutPlace(output).find(message) != std::string::npos) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "no stop message " << code << " in: " << output;
}

void ExpectErrorStop(const std::function<void()>& body, int code) {
  ChildResult result = RunInChild([&] {
    StartSystem();
    body();
  });
  EXPECT_EQ(result.exit_code, code);
  EXPECT_EQ(WithoutPlace(result.output), StopMessage(code));
}

}  // namespace rose
