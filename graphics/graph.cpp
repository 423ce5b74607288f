#include "graphics/graph.h"

#include <time.h>

#include "console/terminal.h"
#include "console/window_events.h"
#include "graphics/drivers/absent_driver.h"
#include "system/run_end.h"

namespace rose {

namespace {

// No adapter at all: what DetectGraph finds while no driver is selected.
AbsentDriver no_adapter(kNotDetected);
GraphicsDriver* selected_driver = nullptr;
GraphicsDriver* active_driver = nullptr;
// The driver whose Detect or Open failed last, for the graphics error's
// word on why; null once one has started.
const GraphicsDriver* failed_driver = nullptr;
bool started = false;

GraphicsDriver& SelectedDriver() {
  return selected_driver != nullptr ? *selected_driver : no_adapter;
}

// The first drawing call without graphics ends the program, as the library
// has always done: the BGI message on the console and exit code 1, and after
// it, on the standard error, the failed driver's word on why.
GraphicsDriver& Started() {
  if (!started) {
    EndWithMessage("BGI Error: Graphics not initialized (use InitGraph)\r\n", 1,
                   failed_driver != nullptr ? failed_driver->Unavailable() : "");
  }
  return *active_driver;
}

}  // namespace

void GraphicsDriver::WaitEvents(int timeout_ms) {
  if (timeout_ms <= 0) return;
  timespec pause{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  ::nanosleep(&pause, nullptr);
}

void SelectGraphicsDriver(GraphicsDriver* driver) { selected_driver = driver; }

GraphicsDriver& CurrentGraphicsDriver() {
  return active_driver != nullptr ? *active_driver : SelectedDriver();
}

void DetectGraph(Int16& driver, Int16& mode) {
  GraphicsDriver& candidate = SelectedDriver();
  if (candidate.Detect()) {
    driver = candidate.DriverNumber();
    mode = kMode640x480;
    failed_driver = nullptr;
  } else {
    driver = kNotDetected;
    mode = 0;
    failed_driver = &candidate;
  }
}

void EndUnlessGraphicsDetected() {
  Int16 driver = kDetect;
  Int16 mode = 0;
  DetectGraph(driver, mode);
  if (driver == kNotDetected) Started();
}

void InitGraph(Int16& driver, Int16& mode, std::string_view driver_directory) {
  (void)driver_directory;  // Drivers are built in: there is no file to find.
  (void)mode;
  if (started || driver == kNotDetected) return;
  GraphicsDriver& candidate = SelectedDriver();
  if (driver != kDetect && driver != candidate.DriverNumber()) return;
  if (!candidate.Open()) {
    failed_driver = &candidate;
    return;
  }
  failed_driver = nullptr;
  driver = candidate.DriverNumber();
  active_driver = &candidate;
  started = true;
  // A run-time error, or the terminal hanging up, closes the graphics
  // before the program ends.
  OnErrorStop(CloseGraph);
  SetWindowEvents(&candidate);
  if (candidate.HasKeyboard()) EnterKeyboardMode();
}

bool GraphicsHaveKeyboard() { return CurrentGraphicsDriver().HasKeyboard(); }

Int16 GetMaxX() { return started ? active_driver->MaxX() : 0; }
Int16 GetMaxY() { return started ? active_driver->MaxY() : 0; }

void GetAspectRatio(Word& xasp, Word& yasp) {
  xasp = 10000;
  yasp = 10000;
}

void ClearDevice() { Started().Clear(); }
void SetColor(Word color) { Started().SetColor(color); }
void MoveTo(Int16 x, Int16 y) { Started().MoveTo(x, y); }
void LineTo(Int16 x, Int16 y) { Started().LineTo(x, y); }
void Line(Int16 x1, Int16 y1, Int16 x2, Int16 y2) { Started().Line(x1, y1, x2, y2); }
void OutTextXY(Int16 x, Int16 y, std::string_view text) { Started().OutTextXY(x, y, text); }

void CloseGraph() {
  if (!started) return;
  started = false;
  SetWindowEvents(nullptr);
  active_driver->Close();
  active_driver = nullptr;
  RestoreTerminal();
}

}  // namespace rose
