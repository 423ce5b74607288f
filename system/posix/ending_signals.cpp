#include "system/ending_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "system/run_end.h"

namespace rose {

namespace {

constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE,   SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
struct sigaction saved_actions[NSIG];
sigset_t caught_signals;
bool signals_caught = false;

// A fault's instruction runs again when the handler returns and faults once
// more, with the action it had before; a signal that was sent is sent once
// more and delivered as soon as the handler returns.
void OnEndingSignal(int signal_number, siginfo_t* info, void*) {
  const int saved_errno = errno;
  RunEndHooks();
  ::sigaction(signal_number, &saved_actions[signal_number], nullptr);
  const bool fault = signal_number == SIGSEGV || signal_number == SIGBUS ||
                     signal_number == SIGILL || signal_number == SIGTRAP || signal_number == SIGSYS;
  if (!fault || info == nullptr || info->si_code <= 0) ::raise(signal_number);
  errno = saved_errno;
}

}  // namespace

void CatchEndingSignals() {
  if (signals_caught) return;
  signals_caught = true;
  sigemptyset(&caught_signals);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_sigaction = OnEndingSignal;
  action.sa_flags = SA_SIGINFO;
  auto catch_signal = [&](int signal_number) {
    struct sigaction& saved = saved_actions[signal_number];
    if (::sigaction(signal_number, nullptr, &saved) != 0) return;
    if (!(saved.sa_flags & SA_SIGINFO) && saved.sa_handler == SIG_IGN) return;
    sigaddset(&caught_signals, signal_number);
    ::sigaction(signal_number, &action, nullptr);
  };
  for (int signal_number : kEndingSignals) catch_signal(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    catch_signal(signal_number);
  }
}

EndingSignalsHeld::EndingSignalsHeld() { ::sigprocmask(SIG_BLOCK, &caught_signals, &before_); }
EndingSignalsHeld::~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

// A run ended by a signal: the hooks run, then the signal's own action ends
// the process as the signal says. (Windows has no signals to end a process
// by: its EndBySignal is the console's ending, windows/ending_signals.cpp.)
void EndBySignal(int signal_number) {
  RunEndHooks();
  ::signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
  ::_exit(128 + signal_number);  // not reached
}

}  // namespace rose
