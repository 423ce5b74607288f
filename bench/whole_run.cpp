// The whole run of roseplot on a virtual display, measured from outside:
//
//   picture   from the start of the process (fork) and from its exec to the
//             window's title saying that the complete picture is on the
//             screen and the program waits for the key. The program cannot
//             tell when its main begins without changing what is measured,
//             so the child takes a time stamp just before execve, in memory
//             shared with the benchmark: "from exec" is the run from main
//             plus the dynamic loader's work before it;
//   wall      the whole process, with the key pressed as soon as the picture
//             is there;
//   memory    the process's peak resident memory;
//   waiting   the CPU time the process uses during 2 s of key wait.
//
// Xvfb is started once, with -noreset, and serves every run. The same is
// measured for a bare SDL2 window as the machine's reference, the floor; each
// run of the program is paired with one of the bare window, and the ratio
// of each pair is reported beside min, median and max. Usage:
// whole_run_bench [RUNS] (20 unless told).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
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

#include "graphics/drivers/window_driver.h"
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

// Min, median and max of a series, as "min / median / max".
struct Spread {
  double min = 0, median = 0, max = 0;
};
Spread SpreadOf(const std::vector<double>& values) {
  return {*std::min_element(values.begin(), values.end()), Median(values),
          *std::max_element(values.begin(), values.end())};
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
  double picture_from_exec_ms = 0;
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
  // The child's time stamp before execve.
  static auto* exec_time = static_cast<Clock::time_point*>(
      ::mmap(nullptr, sizeof(Clock::time_point), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
             -1, 0));
  Clock::time_point start = Clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("DISPLAY", display_name.c_str(), 1);
    int in = input == Stdin::kOpenPipe ? idle[0] : ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    int out = ::open("/dev/null", O_WRONLY);
    ::dup2(out, 1);
    *exec_time = Clock::now();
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
  run.picture_from_exec_ms = Milliseconds(presented - *exec_time);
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

struct Samples {
  std::vector<double> picture, from_exec, wall, peak;
  void Add(const Run& run) {
    picture.push_back(run.picture_ms);
    from_exec.push_back(run.picture_from_exec_ms);
    wall.push_back(run.wall_ms);
    peak.push_back(run.peak_mib);
  }
};

// Each run's value over its pair's value of the bare window.
std::vector<double> Ratios(const std::vector<double>& program, const std::vector<double>& bare) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < program.size(); ++i) ratios.push_back(program[i] / bare[i]);
  return ratios;
}

void PrintSeries(const char* what, const std::vector<double>& program,
                 const std::vector<double>& bare, const char* unit) {
  Spread p = SpreadOf(program);
  Spread b = SpreadOf(bare);
  Spread r = SpreadOf(Ratios(program, bare));
  std::printf("  %-20s %7.2f %7.2f %7.2f %-4s  bare %7.2f %7.2f %7.2f   ratio %.2f %.2f %.2f\n",
              what, p.min, p.median, p.max, unit, b.min, b.median, b.max, r.min, r.median, r.max);
}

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
  // CPU while waiting: a few runs each, paired the same way.
  const int waiting_runs = 3;
  std::vector<double> waiting_pipe[2], waiting_at_end[2];
  for (int i = 0; i < waiting_runs; ++i) {
    for (int b = 0; b < 2; ++b) {
      waiting_pipe[b].push_back(
          RunOnce(display, display_name, binaries[b], Stdin::kOpenPipe, 2.0).waiting_cpu_ms_per_s);
      waiting_at_end[b].push_back(
          RunOnce(display, display_name, binaries[b], Stdin::kEndOfFile, 2.0).waiting_cpu_ms_per_s);
    }
  }

  std::printf(
      "roseplot, whole run on Xvfb %s, %d runs, each paired with a run of a bare SDL2\n"
      "program that opens the window and presents once (the floor), on this machine.\n"
      "%27s %-28s %-28s %s\n",
      display_name.c_str(), runs, "", "roseplot min/median/max", "bare min/median/max",
      "ratio min/median/max");
  PrintSeries("picture from fork", samples[0].picture, samples[1].picture, "ms");
  PrintSeries("picture from exec", samples[0].from_exec, samples[1].from_exec, "ms");
  PrintSeries("whole process", samples[0].wall, samples[1].wall, "ms");
  PrintSeries("peak memory", samples[0].peak, samples[1].peak, "MiB");
  std::printf("  CPU while waiting, ms per second of key wait (%d runs of 2 s each):\n",
              waiting_runs);
  PrintSeries("  stdin an open pipe", waiting_pipe[0], waiting_pipe[1], "ms");
  PrintSeries("  stdin at its end", waiting_at_end[0], waiting_at_end[1], "ms");
  std::printf(
      "Targets: picture up (from exec, median ratio) at most 0.8 x the bare window; CPU while\n"
      "waiting at most 2 x the bare window's; peak memory under 16 MiB.\n");

  XCloseDisplay(display);
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  return 0;
}
