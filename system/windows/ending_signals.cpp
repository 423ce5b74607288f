// The endings of a run on Windows: the console's control events. Windows
// calls the handler on a thread of its own while the program's thread goes
// on; the handler waits until no change that the end hooks undo is half
// made (EndingSignalsHeld), stops the program's thread there, runs the
// hooks and ends the process as Ctrl+C ends it without a handler.
#include "system/ending_signals.h"

#include <windows.h>

#include <atomic>

#include "system/run_end.h"

namespace rose {

namespace {

// The C run-time's exit code of a signal whose default action ends the
// program (raise(SIGTERM), abort).
constexpr UINT kSignalExitCode = 3;

// The lock of EndingSignalsHeld: taken again by the thread that holds it,
// as signals blocked twice are.
SRWLOCK held_lock = SRWLOCK_INIT;
std::atomic<DWORD> held_by{0};
int held_depth = 0;

void Hold() {
  const DWORD me = ::GetCurrentThreadId();
  if (held_by.load() == me) {
    ++held_depth;
    return;
  }
  ::AcquireSRWLockExclusive(&held_lock);
  held_by.store(me);
  held_depth = 1;
}

void Release() {
  if (--held_depth > 0) return;
  held_by.store(0);
  ::ReleaseSRWLockExclusive(&held_lock);
}

bool handler_set = false;
HANDLE program_thread = nullptr;  // the thread that set the handler

[[noreturn]] void EndProcess(UINT exit_code) {
  ::TerminateProcess(::GetCurrentProcess(), exit_code);
  ::ExitProcess(exit_code);  // not reached
}

BOOL WINAPI OnConsoleEnding(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  Hold();
  if (program_thread != nullptr) ::SuspendThread(program_thread);
  RunEndHooks();
  EndProcess(static_cast<UINT>(kInterruptedExitCode));
}

}  // namespace

void CatchEndingSignals() {
  if (handler_set) return;
  handler_set = true;
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                    &program_thread, THREAD_SUSPEND_RESUME, FALSE, 0);
  // A run started with Ctrl+C ignored keeps it ignored: Windows then calls
  // no handler for it.
  ::SetConsoleCtrlHandler(OnConsoleEnding, TRUE);
}

EndingSignalsHeld::EndingSignalsHeld() { Hold(); }
EndingSignalsHeld::~EndingSignalsHeld() { Release(); }

// run_end.h's ending by a signal, which Windows has not: the run ends as the
// console's endings end it.
void EndBySignal(int signal_number) {
  RunEndHooks();
  const bool interrupted = signal_number == SIGINT || signal_number == SIGBREAK;
  EndProcess(interrupted ? static_cast<UINT>(kInterruptedExitCode) : kSignalExitCode);
}

}  // namespace rose
