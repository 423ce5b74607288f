// --png: the picture, written once the drawing is complete.
#include <string>
#include <utility>

#include "program/run_outputs.h"
#include "system/io_error.h"
#include "system/run_error.h"

namespace rose {

namespace {

class PngOutput final : public RunOutput {
 public:
  PngOutput(std::string name, int scale) : name_(std::move(name)), scale_(scale) {}
  void Begin(int, const RoseSettings&) override {}
  void Finish(int fd, const CaptureDriver& capture) override {
    if (int err = capture.WritePicture(fd, scale_); err != 0) {
      RunError(IoErrorNumber(err), CannotWriteNote(name_, err));
    }
  }

 private:
  std::string name_;  // as the command line gives it, for the note of a failure
  int scale_;         // whole pixels per pixel of the picture
};

}  // namespace

std::unique_ptr<RunOutput> MakePngOutput(const CommandLine& line) {
  return std::make_unique<PngOutput>(line.Name("png").value_or("-"), line.Whole("scale"));
}

}  // namespace rose
