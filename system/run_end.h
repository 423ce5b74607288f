// How the program ends on its own: with one of its messages and an exit
// code, or by a signal's default action. Both undo first what the run has
// borrowed from the system, through hooks that the layers above register:
// the console gives the terminal back its settings, the graphics library
// closes the graphics. The code here names none of them.
#pragma once

#include <string_view>

namespace rose {

// A hook run before the program ends. Every hook may be run from a signal
// handler and must be async-signal-safe, and safe to run more than once.
using EndHook = void (*)();

// Runs hook before every ending (the terminal given back its settings):
// EndWithMessage and EndBySignal run it. Registering a hook twice keeps one.
void OnEveryEnd(EndHook hook);
// Runs the hooks of every ending, the latest registered first: for the
// handlers of the signals that end the program (system/ending_signals.h).
void RunEndHooks();
// Runs hook before the error stop and the terminal's hang-up end the run
// (graphics closed), but not when the display is gone (the window's
// library must not be called then) nor when a closed window interrupts
// the drawing (the window goes with the process). RunStopHooks runs these,
// the latest registered first.
void OnErrorStop(EndHook hook);
void RunStopHooks();

// Where the program's own messages go, the run-time error stop and the
// graphics error among them: the standard output, or the standard error
// once the plot stream has the standard output to itself.
int MessageDescriptor();
void MessagesToStandardError();

// Ends the program with one of its own messages: the hooks of every ending
// run, the message goes to the message channel (and to the standard error
// as well when that does not take it), and the program exits with
// exit_code. Async-signal-safe: the error stops end this way from a signal
// handler too.
[[noreturn]] void EndWithMessage(std::string_view message, int exit_code);
// The same with a note after the message, on the standard error whatever the
// message channel is: a line that tells the user why and what to do. An
// empty note adds nothing.
[[noreturn]] void EndWithMessage(std::string_view message, int exit_code, std::string_view note);

// Ends the process by the signal's default action, as that signal sent from
// outside ends it: the exit status is the signal's. The hooks of every
// ending run first. On Windows: SIGINT and SIGBREAK end it as
// Ctrl+C does (kInterruptedExitCode, system/ending_signals.h), any other
// with 3, the C run-time's exit code of a signal that ends the program.
[[noreturn]] void EndBySignal(int signal_number);

}  // namespace rose
