// --png: the picture, written once the drawing is complete.
#include "program/run_outputs.h"
#include "system/io_error.h"
#include "system/run_error.h"

namespace rose {

namespace {

class PngOutput final : public RunOutput {
 public:
  explicit PngOutput(int scale) : scale_(scale) {}
  void Begin(int, const RoseSettings&) override {}
  void Finish(int fd, const CaptureDriver& capture) override {
    if (int err = capture.WritePicture(fd, scale_); err != 0) RunError(IoErrorNumber(err));
  }

 private:
  int scale_;  // whole pixels per pixel of the picture
};

}  // namespace

std::unique_ptr<RunOutput> MakePngOutput(const CommandLine& line) {
  return std::make_unique<PngOutput>(line.Whole("scale"));
}

}  // namespace rose
