// The plot stream of a whole picture written to a file: 1077 units, each
// composed and handed to the file as one write, against the floor of 1077
// bare write(2) calls of the same bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plotter/hpgl.h"
#include "plotter/plot_channel.h"
#include "plotter/plotter_state.h"
#include "system/system_calls.h"

namespace rose {

namespace {

// The picture's mix of units: start 4, frame 12, axes 8, ticks 92, curve 946
// (a move, then 315 segments of three units), legend 13, end 2.
void SendPicture() {
  PlotterReset(Plotter().PlotFile);
  Int16 paper_format = 0;
  Int16 plot_width = 0;
  Int16 plot_height = 0;
  PlotterSetup(Plotter().PlotFile, true, 0, paper_format, plot_width, plot_height);
  PlotterThinPen(Plotter().PlotFile);
  PlotterRectangle(Plotter().PlotFile, {0, 0, 10859, 7909}, 8);
  PlotterDefaultPenWidth(Plotter().PlotFile);
  PlotterThinPen(Plotter().PlotFile);
  PlotterMoveTo(Plotter().PlotFile, {0, 4015});
  PlotterLineTo(Plotter().PlotFile, {10859, 4015}, 8);
  PlotterMoveTo(Plotter().PlotFile, {5621, 0});
  PlotterLineTo(Plotter().PlotFile, {5621, 7909}, 8);
  PlotterDefaultPenWidth(Plotter().PlotFile);
  PlotterThinPen(Plotter().PlotFile);
  // Thirty ticks of three units (one for the move, two for the line), with the pen width set
  // before and after, make the 92. x runs from 5621 - 15 * 803 = -6424 to 5621 + 14 * 803 = 16863,
  // past the frame on both sides yet within an Int16.
  for (Int16 i = 0; i < 30; ++i) {
    const Int16 x = static_cast<Int16>(5621 + (i - 15) * 803);
    PlotterMoveTo(Plotter().PlotFile, {x, 3935});
    PlotterLineTo(Plotter().PlotFile, {x, 4095}, 7);
  }
  PlotterDefaultPenWidth(Plotter().PlotFile);
  PlotterMoveTo(Plotter().PlotFile, {8432, 4015});
  // The remainders scatter the segments but repeat in every run: x stays in 2821 to 8420, y in
  // 1215 to 6814. At i = 15, 5955 % 5600 = 355 gives x = 3176. No segment starts where the one
  // before ended, so each has a move of its own.
  for (int i = 0; i < 315; ++i) {
    const auto x = static_cast<Int16>(5621 + (i * 397) % 5600 - 2800);
    const auto y = static_cast<Int16>(4015 + (i * 211) % 5600 - 2800);
    PlotterMoveTo(Plotter().PlotFile, {x, y});
    PlotterLineTo(Plotter().PlotFile, {static_cast<Int16>(x + 17), static_cast<Int16>(y - 9)}, 15);
  }
  PlotterCharacterSize(Plotter().PlotFile);
  for (Int16 line = 0; line < 6; ++line) {
    PlotterMoveTo(Plotter().PlotFile, {200, static_cast<Int16>(7710 - line * 250)});
    PlotterLabel(Plotter().PlotFile, "Rosenkurve R = a * cos(m * t)");
  }
  PlotterEnd(Plotter().PlotFile);
}

// The divisor and item count of BM_PlotStream, which checks it against the recorded units; it has
// to change along with SendPicture.
constexpr int kPictureUnits = 1077;

// Every write the stream makes, kept and not passed on.
std::vector<std::string>* recorded = nullptr;
// Claims the full size as written, so the caller sees a complete write. The bytes are copied, and
// recorded must point to a vector before the first call.
ssize_t Record(int, const void* data, std::size_t size) {
  recorded->emplace_back(static_cast<const char*>(data), size);
  return static_cast<ssize_t>(size);
}

// Needs a live PlotFile, as SendPicture draws to the bound channel. The hook is taken out before
// the return because recorded points to a local vector.
std::vector<std::string> PictureUnits() {
  std::vector<std::string> units;
  recorded = &units;
  sys::SetWrite(Record);
  SendPicture();
  sys::SetWrite(nullptr);
  return units;
}

struct PlotFile {
  PlotFile() {
    // mkstemp fills in the X's within path itself, so the binding and the unlink below use the
    // real name.
    int fd = ::mkstemp(path.data());
    if (fd >= 0) ::close(fd);
    BindPlotChannel(path);
    OpenBoundPlotChannel();
  }
  ~PlotFile() {
    ResetPlotterStateForTesting();
    ::unlink(path.c_str());
  }
  void Empty(benchmark::State& state) const {
    state.PauseTiming();
    // Truncating leaves the file offset where it was; without the seek the next write would start
    // behind a hole.
    if (::ftruncate(Plotter().PlotFile.fd, 0) != 0 ||
        ::lseek(Plotter().PlotFile.fd, 0, SEEK_SET) != 0) {
      state.SkipWithError("cannot empty the plot file");
    }
    state.ResumeTiming();
  }
  std::string path = (std::filesystem::temp_directory_path() / "roseplot-bench-XXXXXX").string();
};

void BM_BareWrites(benchmark::State& state) {
  PlotFile file;
  // Composed before the loop, so that only the writes are timed.
  const std::vector<std::string> units = PictureUnits();
  const int fd = Plotter().PlotFile.fd;
  for (auto _ : state) {
    file.Empty(state);
    for (const std::string& unit : units) {
      benchmark::DoNotOptimize(::write(fd, unit.data(), unit.size()));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(units.size()));
}
BENCHMARK(BM_BareWrites)->Unit(benchmark::kMillisecond);

void BM_PlotStream(benchmark::State& state) {
  PlotFile file;
  if (PictureUnits().size() != kPictureUnits)
    state.SkipWithError("the picture's mix is not 1077 units");
  // One pass counted apart: the system calls a unit costs.
  static int writes = 0;
  // The library may call this function several times, and a static keeps its value between calls.
  writes = 0;
  sys::SetWrite([](int fd, const void* data, std::size_t size) {
    ++writes;
    return ::write(fd, data, size);
  });
  SendPicture();
  sys::SetWrite(nullptr);
  state.counters["writes_per_unit"] = static_cast<double>(writes) / kPictureUnits;
  for (auto _ : state) {
    file.Empty(state);
    SendPicture();
  }
  state.SetItemsProcessed(state.iterations() * kPictureUnits);
}
BENCHMARK(BM_PlotStream)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace rose
