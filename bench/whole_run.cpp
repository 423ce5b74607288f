// The whole run of roseplot on a virtual display, measured from outside:
//
//   picture   from the start of the process (fork and exec, so a little more
//             than from main) to the window's title saying that the complete
//             picture is on the screen and the program waits for the key;
//   wall      the whole process, with the key pressed as soon as the picture
//             is there;
//   memory    the process's peak resident memory;
//   waiting   the CPU time the process uses during 2 s of key wait.
//
// Xvfb is started once, with -noreset, and serves every run. The same is
// measured for a bare SDL2 window as the machine's reference. Usage:
// whole_run_bench [RUNS] (20 unless told).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl_driver.h"
#include "tests/support/x11_window.h"
#include "tests/support/xvfb.h"

using namespace rose;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

pid_t server = -1;  // the virtual display's Xvfb

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "whole_run_bench: %s\n", what);
  if (server > 0) ::kill(server, SIGTERM);
  std::exit(1);
}

// The CPU time that all threads of a process have used, in nanoseconds.
long long CpuNanoseconds(pid_t pid) {
  long long total = 0;
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(tasks.c_str());
  if (dir == nullptr) return 0;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
    long long on_cpu = 0;
    if (schedstat >> on_cpu) total += on_cpu;
  }
  ::closedir(dir);
  return total;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

struct Run {
  double picture_ms = 0;
  double wall_ms = 0;
  double peak_mib = 0;
  double waiting_cpu_ms_per_s = 0;
};

enum class Stdin { kEndOfFile, kOpenPipe };

// One run: starts the program, waits for the complete picture, waits
// wait_seconds measuring the CPU time, presses a key, waits for the end.
Run RunOnce(Display* display, const std::string& display_name, const char* binary, Stdin input,
            double wait_seconds) {
  int idle[2] = {-1, -1};
  if (input == Stdin::kOpenPipe && ::pipe(idle) != 0) Fail("no pipe");
  Clock::time_point start = Clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("DISPLAY", display_name.c_str(), 1);
    int in = input == Stdin::kOpenPipe ? idle[0] : ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    int out = ::open("/dev/null", O_WRONLY);
    ::dup2(out, 1);
    ::execl(binary, binary, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (input == Stdin::kOpenPipe) ::close(idle[0]);

  // The program's window appears on the root, and later changes its title.
  Window window = 0;
  Clock::time_point presented;
  bool done = false;
  while (!done) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify && window == 0) {
      window = event.xcreatewindow.window;
      XSelectInput(display, window, PropertyChangeMask);
      XSync(display, False);
    } else if (event.type != PropertyNotify || event.xproperty.window != window) {
      continue;
    }
    if (window != 0 && WindowTitle(display, window) == kWaitingTitle) {
      presented = Clock::now();
      done = true;
    }
  }

  Run run;
  run.picture_ms = Milliseconds(presented - start);
  if (wait_seconds > 0) {
    long long before = CpuNanoseconds(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(wait_seconds));
    long long after = CpuNanoseconds(pid);
    run.waiting_cpu_ms_per_s = static_cast<double>(after - before) / 1e6 / wait_seconds;
  }

  XEvent key{};
  key.xkey.type = KeyPress;
  key.xkey.display = display;
  key.xkey.window = window;
  key.xkey.root = DefaultRootWindow(display);
  key.xkey.same_screen = True;
  key.xkey.keycode = XKeysymToKeycode(display, XK_space);
  XSendEvent(display, window, True, KeyPressMask, &key);
  XFlush(display);

  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.wall_ms = Milliseconds(Clock::now() - start);
  run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("the program did not end with 0");
  if (input == Stdin::kOpenPipe) ::close(idle[1]);
  return run;
}

struct Summary {
  double picture_ms = 0;
  double wall_ms = 0;
  double peak_mib = 0;
  double waiting_pipe = 0;
  double waiting_at_end = 0;
};

struct Samples {
  std::vector<double> picture, wall, peak;
  void Add(const Run& run) {
    picture.push_back(run.picture_ms);
    wall.push_back(run.wall_ms);
    peak.push_back(run.peak_mib);
  }
  Summary Of() const {
    Summary summary;
    summary.picture_ms = Median(picture);
    summary.wall_ms = Median(wall);
    summary.peak_mib = *std::max_element(peak.begin(), peak.end());
    return summary;
  }
};

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  if (runs < 1) Fail("usage: whole_run_bench [RUNS]");
  std::string display_name = StartXvfb("1024x768x24", server);
  if (display_name.empty()) Fail("Xvfb did not start");
  XSetErrorHandler(IgnoreErrors);
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) Fail("cannot open the virtual display");
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

  // The two programs take turns, so that both see the machine alike; the
  // first run of each warms the caches.
  const char* const binaries[] = {ROSEPLOT_BINARY, BARE_WINDOW_BINARY};
  for (const char* binary : binaries) RunOnce(display, display_name, binary, Stdin::kEndOfFile, 0);
  Samples samples[2];
  for (int i = 0; i < runs; ++i) {
    for (int b = 0; b < 2; ++b) {
      samples[b].Add(RunOnce(display, display_name, binaries[b], Stdin::kEndOfFile, 0));
    }
  }
  Summary program = samples[0].Of();
  Summary bare = samples[1].Of();
  for (int b = 0; b < 2; ++b) {
    Summary& summary = b == 0 ? program : bare;
    summary.waiting_pipe =
        RunOnce(display, display_name, binaries[b], Stdin::kOpenPipe, 2.0).waiting_cpu_ms_per_s;
    summary.waiting_at_end =
        RunOnce(display, display_name, binaries[b], Stdin::kEndOfFile, 2.0).waiting_cpu_ms_per_s;
  }

  std::printf(
      "roseplot, whole run on Xvfb %s, median of %d runs; in brackets a bare SDL2\n"
      "program that opens the window and presents once, on this machine\n",
      display_name.c_str(), runs);
  std::printf("  picture presented   %7.1f ms after the process started  [bare %.1f ms]\n",
              program.picture_ms, bare.picture_ms);
  std::printf("  whole process       %7.1f ms wall time, key pressed at once  [bare %.1f ms]\n",
              program.wall_ms, bare.wall_ms);
  std::printf("  peak memory         %7.1f MiB resident, the largest  [bare %.1f MiB]\n",
              program.peak_mib, bare.peak_mib);
  std::printf(
      "  CPU while waiting   %7.2f ms per second of key wait, standard input an open pipe\n",
      program.waiting_pipe);
  std::printf(
      "                      %7.2f ms per second, standard input at its end"
      "  [bare %.2f ms]\n",
      program.waiting_at_end, bare.waiting_at_end);
  std::printf(
      "Targets: picture within 20 ms of main, peak memory under 16 MiB, under 10 ms of\n"
      "CPU per second of waiting.\n");

  XCloseDisplay(display);
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  return 0;
}
