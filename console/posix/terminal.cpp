#include "console/terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "system/ending_signals.h"
#include "system/run_end.h"

namespace rose {

namespace {

// The terminal on standard input while graphics are on. All of it is read
// by the signal handlers: the settings are written before keyboard_mode is
// set.
termios saved_terminal;                   // the terminal's own settings
termios raw_terminal;                     // single keys without echo
volatile sig_atomic_t keyboard_mode = 0;  // graphics on, standard input a terminal
volatile sig_atomic_t saved_known = 0;    // saved_terminal has been read
volatile sig_atomic_t terminal_raw = 0;   // the terminal has raw_terminal now

// The signals that end the program give the terminal its settings back
// first: RestoreTerminal is a hook of every ending (system/run_end.h), which
// their handlers run (system/ending_signals.h).

// The suspend key and the continuing after it.
constexpr int kJobSignals[] = {SIGTSTP, SIGCONT};
struct sigaction saved_job[std::size(kJobSignals)];
volatile sig_atomic_t handlers_installed = 0;

// Sets the terminal if this process is in its foreground. SIGTTOU is held
// off meanwhile: the shell can take the terminal back between the check and
// the setting (Ctrl+Z stops the shell's job while our handler still runs),
// and a stop for touching it then would be restarted by the kernel after
// every continue, so that `bg` could never make the run go on.
void SetTerminal(const termios& settings) {
  sigset_t hold;
  sigset_t before;
  sigemptyset(&hold);
  sigaddset(&hold, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &hold, &before);
  // TCSANOW: the user's typed-ahead keys stay for the program to discard.
  while (console_detail::InForeground() && ::tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0 &&
         errno == EINTR) {
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

// The terminal's own settings back, if it has ours and is ours to set. In
// the background it is left alone: whoever has it now has set it. Safe in a
// signal handler.
void GiveTerminalBack() {
  if (!terminal_raw) return;
  terminal_raw = 0;
  SetTerminal(saved_terminal);
}

// Raw mode, while graphics are on and the terminal is this process's.
void TakeTerminal() {
  if (!keyboard_mode) return;
  if (!console_detail::InForeground()) {
    terminal_raw = 0;  // the foreground has the terminal as it wants it
    return;
  }
  if (!saved_known) {
    if (::tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
    raw_terminal = saved_terminal;
    // Single keys without echo; Ctrl+C still interrupts. VMIN = VTIME = 0
    // makes reads return at once; O_NONBLOCK is not used, as it would be left
    // on the terminal that the shell shares.
    raw_terminal.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    raw_terminal.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
    raw_terminal.c_cc[VMIN] = 0;
    raw_terminal.c_cc[VTIME] = 0;
    saved_known = 1;
  }
  terminal_raw = 1;
  SetTerminal(raw_terminal);
}

// Ctrl+Z: the terminal gets its settings back before the process stops.
// Continued, the process takes the terminal again if it is in the
// foreground; in the background it leaves it alone.
void OnSuspend(int) {
  const int saved_errno = errno;
  GiveTerminalBack();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &stop, &ours);
  sigset_t suspend;
  sigemptyset(&suspend);
  sigaddset(&suspend, SIGTSTP);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &suspend, nullptr);  // stops here until continued
  ::sigaction(SIGTSTP, &ours, nullptr);
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  TakeTerminal();
  errno = saved_errno;
}

void InstallHandlers() {
  CatchEndingSignals();
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kJobSignals); ++i) {
    ::sigaction(kJobSignals[i], nullptr, &saved_job[i]);
  }
  handlers_installed = 1;
  // While the process stops, SIGCONT must not run the continuing half early.
  sigaddset(&action.sa_mask, SIGCONT);
  action.sa_flags = 0;
  action.sa_handler = OnSuspend;
  if (saved_job[0].sa_handler != SIG_IGN) ::sigaction(SIGTSTP, &action, nullptr);
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnContinue;
  ::sigaction(SIGCONT, &action, nullptr);
}

void RemoveHandlers() {
  if (!handlers_installed) return;
  handlers_installed = 0;
  for (std::size_t i = 0; i < std::size(kJobSignals); ++i) {
    ::sigaction(kJobSignals[i], &saved_job[i], nullptr);
  }
}

}  // namespace

void EnterKeyboardMode() {
  if (keyboard_mode || !console_detail::InputIsTerminal()) return;
  saved_known = 0;
  OnEveryEnd(RestoreTerminal);  // before the settings are changed
  keyboard_mode = 1;
  InstallHandlers();
  // A program in the background must not take the terminal from the
  // foreground: its keys come from the window until it is brought to the
  // foreground.
  TakeTerminal();
}

void RestoreTerminal() {
  if (!keyboard_mode) return;
  keyboard_mode = 0;
  GiveTerminalBack();
  RemoveHandlers();
}

int ErrorTerminalColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

namespace console_detail {

bool InputIsTerminal() { return ::isatty(STDIN_FILENO); }

bool InForeground() { return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp(); }

bool TerminalIsRaw() { return terminal_raw; }

void EndAsHangUp() {
  struct sigaction current {};
  ::sigaction(SIGHUP, nullptr, &current);
  if (current.sa_handler == SIG_IGN) return;
  RestoreTerminal();
  RunStopHooks();  // graphics closed
  EndBySignal(SIGHUP);
}

}  // namespace console_detail

}  // namespace rose
