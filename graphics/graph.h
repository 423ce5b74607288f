// The graphics library: a BGI-style screen of 16 colours, drawn through one
// of the built-in drivers. The program uses the window driver; tests select
// the capture or the recording driver before graphics are started.
//
// Call order: DetectGraph, InitGraph, then drawing, then CloseGraph. Every
// drawing call (ClearDevice, SetColor, MoveTo, LineTo, Line, OutTextXY) made
// while graphics are not started writes "BGI Error: Graphics not initialized
// (use InitGraph)" to the console and ends the program with exit code 1;
// the driver that could not start may add a line on the standard error that
// says why (GraphicsDriver::Unavailable).
// Coordinates are pixels, (0, 0) at the top left, y growing downwards;
// drawing is clipped at the screen's edges.
#pragma once

#include <string_view>

#include "console/window_events.h"
#include "numbers/integers.h"

namespace rose {

// Driver numbers. Drivers are built in: no driver file is looked for.
constexpr Int16 kDetect = 0;           // DetectGraph's "find the adapter"
constexpr Int16 kNotDetected = -2;     // no display can be opened
constexpr Int16 kWindowDriver = 1;     // an SDL window on the desktop
constexpr Int16 kCaptureDriver = 2;    // an off-screen picture, saved as PNG
constexpr Int16 kRecordingDriver = 3;  // a list of the calls made
constexpr Int16 kPageDriver = 4;       // a web page's canvas
constexpr Int16 kMode640x480 = 0;      // the one mode: 640 x 480, 16 colours

// The standard 16-colour palette's colours used by the program.
constexpr Word kLightGray = 7;
constexpr Word kDarkGray = 8;
constexpr Word kWhite = 15;

// Finds the adapter: the selected driver and its mode, or kNotDetected.
void DetectGraph(Int16& driver, Int16& mode);
// Starts graphics with the library's defaults (whole screen, black, colour
// 15, solid thin lines, 8 x 8 font). The directory is not used: drivers are
// built in. When driver is kNotDetected graphics stay unstarted and driver
// is left as it is.
void InitGraph(Int16& driver, Int16& mode, std::string_view driver_directory);
// Ends the program as the first drawing call would once graphics have
// failed to start, when the selected driver finds no adapter: for a run
// that will need graphics, before it opens anything else.
void EndUnlessGraphicsDetected();
Int16 GetMaxX();
Int16 GetMaxY();
// A pixel's width to its height as xasp : yasp. Pixels are square.
void GetAspectRatio(Word& xasp, Word& yasp);
void ClearDevice();
void SetColor(Word color);
void MoveTo(Int16 x, Int16 y);
void LineTo(Int16 x, Int16 y);
void Line(Int16 x1, Int16 y1, Int16 x2, Int16 y2);
// Draws text in the 8 x 8 font with its top-left corner at (x, y).
void OutTextXY(Int16 x, Int16 y, std::string_view text);
// Graphics off; a second call does nothing.
void CloseGraph();

// The seam between the library and its drivers.
//
// The library calls a driver in this order: Detect (DetectGraph), Open
// (InitGraph), then while it is open the drawing calls and the console's
// looks at the window's events, then Close (CloseGraph). It never opens a
// driver that is open, never closes one that is not, and never draws on one
// that is not open. A driver called out of that order, as a test may call
// it, still does no harm: drawing while it is not open shows nothing (a
// picture kept in memory may change; the next Open clears it), a second
// Open closes the device first and opens it anew, and a second Close does
// nothing. The recording driver alone does not keep to this: it lists every
// call as it comes.
class GraphicsDriver : public WindowEvents {
 public:
  virtual ~GraphicsDriver() = default;
  // Whether the device can be opened. Called by DetectGraph, at any time and
  // as often as wanted; it draws nothing and opens nothing that can be seen
  // (the window driver starts the window library here, which Open then
  // finds started).
  virtual bool Detect() = 0;
  // Opens the device with the library's defaults: the screen cleared to
  // black, colour 15 (white), the current position (0, 0). False when it
  // cannot; the device is then not open. Called by InitGraph after Detect.
  // On an open device it closes the device first: never two at once.
  virtual bool Open() = 0;
  // The largest x and y of the mode, the same open or not.
  virtual Int16 MaxX() const = 0;
  virtual Int16 MaxY() const = 0;
  // The drawing calls, as their library calls (ClearDevice, SetColor, ...):
  // Clear clears the screen to black and moves to (0, 0); SetColor takes
  // the colour's low four bits; LineTo draws from the current position and
  // moves there, MoveTo only moves; Line and OutTextXY leave the position
  // where it is. Drawing is clipped at the screen's edges. While the device
  // is not open they show nothing.
  virtual void Clear() = 0;
  virtual void SetColor(Word color) = 0;
  virtual void MoveTo(Int16 x, Int16 y) = 0;
  virtual void LineTo(Int16 x, Int16 y) = 0;
  virtual void Line(Int16 x1, Int16 y1, Int16 x2, Int16 y2) = 0;
  virtual void OutTextXY(Int16 x, Int16 y, std::string_view text) = 0;
  // Closes the device: the window goes, with everything Detect and Open
  // took. What was drawn stays readable where the driver keeps it (the
  // capture driver writes its picture after Close). On a device that is
  // not open it only gives back what a Detect took, if anything: a second
  // Close does nothing.
  virtual void Close() = 0;
  // Hands pending window events (keys, the window being closed) to the
  // console without waiting. Called by every look at the keyboard while
  // the device is open; does nothing while it is not, nor on a driver
  // without events.
  void PumpEvents() override {}
  // Shows everything drawn so far, then waits up to timeout_ms for a window
  // event and hands it to the console. A driver without events, or one not
  // open, lets the time pass, so that a key wait never spins.
  void WaitEvents(int timeout_ms) override;
  // A descriptor that becomes readable when window events arrive, so that a
  // wait can watch it together with standard input; -1 when there is none,
  // and always while the device is not open. Valid after WaitEvents, which
  // leaves no event half-read.
  int EventDescriptor() const override { return -1; }
  // Whether keys can reach the program while this driver shows the picture:
  // a window, or the terminal beside it. A driver without (the picture saved
  // as a PNG) has no key wait: the picture is complete when it is drawn.
  // The same at any time.
  virtual bool HasKeyboard() const { return true; }
  // The number DetectGraph reports for this driver; the same at any time.
  virtual Int16 DriverNumber() const = 0;
  // Why the device could not be detected or opened, as one line for the
  // user, ending in a newline: what is missing and what to do instead.
  // Empty when there is nothing to add. Valid after a Detect or an Open that
  // failed; the graphics error writes it to the standard error after its own
  // message.
  virtual std::string_view Unavailable() const { return {}; }
  // Shows how far a long drawing has come ("the curve, 42 %"), where the
  // device has a place for it: a window in its title while it draws. An
  // empty text takes it away. Most devices have none and do nothing.
  virtual void ShowProgress(std::string_view /*text*/) {}
  // Names what is drawn ("R = 2.25 cos(2.5 t)") where the device has a place
  // for it: a window in its title, after the program's name, while it draws
  // and while it waits. Empty: the program's name alone.
  virtual void SetCaption(std::string_view /*caption*/) {}
};

// Selects the driver of the next DetectGraph. nullptr selects none:
// DetectGraph then finds no adapter. The program selects the window driver,
// or the capture driver to save its picture as a PNG without a window;
// tests select the others.
void SelectGraphicsDriver(GraphicsDriver* driver);
// The driver that graphics use now.
GraphicsDriver& CurrentGraphicsDriver();
// Whether keys can end a wait on the current driver (HasKeyboard).
bool GraphicsHaveKeyboard();

}  // namespace rose
