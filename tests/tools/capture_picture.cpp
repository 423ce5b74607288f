// capture_picture FILE.png: runs the program with the capture driver in
// place of the window and saves the picture as a PNG once it is complete,
// that is when the program begins to wait for the key; the wait then ends
// as if the window had been closed. Exit code 0 when the file was written.
#include <cstdio>

#include "platform/capture_driver.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "program/rose_program.h"

using namespace rose;

namespace {

class SavingCaptureDriver : public CaptureDriver {
 public:
  explicit SavingCaptureDriver(const char* path) : path_(path) {}
  void WaitEvents(int) override {
    if (!saved_) saved_ = SavePng(path_);
    RequestClose();
  }
  bool Saved() const { return saved_; }

 private:
  const char* path_;
  bool saved_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: capture_picture FILE.png\n");
    return 2;
  }
  StartPlatform();
  SavingCaptureDriver driver(argv[1]);
  SelectGraphicsDriver(&driver);
  RunRosePlot();
  if (!driver.Saved()) {
    std::fprintf(stderr, "capture_picture: %s not written\n", argv[1]);
    return 1;
  }
  return 0;
}
