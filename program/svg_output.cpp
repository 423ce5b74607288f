// --svg: the plot as SVG, drawn from the plot's units as the channel is
// given them, written as it is drawn. A run without plotter output makes
// them all the same, for the SVG alone: its channel gets not one byte.
#include <optional>
#include <string>
#include <utility>

#include "plotter/plotter_state.h"
#include "plotter/svg.h"
#include "program/run_outputs.h"

namespace rose {

namespace {

class SvgOutput final : public RunOutput {
 public:
  explicit SvgOutput(std::string name) : name_(std::move(name)) {}
  void Begin(int fd, const RoseSettings& settings) override {
    svg_.emplace(fd, name_,
                 settings.device.profile != nullptr && settings.device.profile->long_side_x);
    svg_->only = !settings.plotter_on;
    SetPlotCopy(&*svg_);
  }
  bool DrawnFromThePlot() const override { return true; }
  void Finish(int, const CaptureDriver&) override {
    SetPlotCopy(nullptr);
    svg_->Finish();
  }

 private:
  std::string name_;
  std::optional<SvgPlotFile> svg_;
};

}  // namespace

std::unique_ptr<RunOutput> MakeSvgOutput(const CommandLine& line) {
  return std::make_unique<SvgOutput>(line.Name("svg").value_or("-"));
}

}  // namespace rose
