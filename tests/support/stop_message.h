// The text of the run-time error stop, as the tests compare it: the place,
// which depends on the build, is written XXXX:XXXX.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rose {

// "Runtime error NNN at XXXX:XXXX." and CR LF.
std::string StopMessage(int code);

// output with the place of every stop message in it written XXXX:XXXX.
std::string WithoutPlace(const std::string& output);

// output, what a terminal has shown of a run, holds the run-time error stop
// of that code, with its place in the stop's format. The terminal sends
// each LF as CR LF: the stop's line ends in CR CR LF there.
testing::AssertionResult TerminalShowsStopMessage(const std::string& output, int code);

// Runs body in a child process with the system started; it must end with
// the run-time error stop of that code.
void ExpectErrorStop(const std::function<void()>& body, int code);

}  // namespace rose
