// The recording driver: draws nothing and keeps the list of calls made, one
// line per call, for example "Line(495, 237, 495, 237)", in any order and
// unchecked (a second Open or Close is listed again). Its mode size is
// chosen when it is made, and keys can be scripted to arrive while the
// program waits, open or not.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "graphics/graph.h"

namespace rose {

class RecordingDriver : public GraphicsDriver {
 public:
  explicit RecordingDriver(Int16 max_x = 639, Int16 max_y = 479) : max_x_(max_x), max_y_(max_y) {}

  bool Detect() override { return true; }
  bool Open() override;
  Int16 MaxX() const override { return max_x_; }
  Int16 MaxY() const override { return max_y_; }
  void Clear() override;
  void SetColor(Word color) override;
  void MoveTo(Int16 x, Int16 y) override;
  void LineTo(Int16 x, Int16 y) override;
  void Line(Int16 x1, Int16 y1, Int16 x2, Int16 y2) override;
  void OutTextXY(Int16 x, Int16 y, std::string_view text) override;
  void Close() override;
  void WaitEvents(int timeout_ms) override;
  Int16 DriverNumber() const override { return kRecordingDriver; }

  // Each wait delivers the next scripted group of keys to the console.
  void KeysOnWait(std::vector<Byte> keys) { scripted_.push_back(std::move(keys)); }
  // The window is closed at the next wait, after the scripted keys.
  void CloseOnWait() { close_on_wait_ = true; }
  int Waits() const { return waits_; }
  const std::vector<std::string>& Calls() const { return calls_; }
  // The calls as one text, a line each.
  std::string Transcript() const;

 private:
  Int16 max_x_;
  Int16 max_y_;
  std::vector<std::string> calls_;
  std::deque<std::vector<Byte>> scripted_;
  int waits_ = 0;
  bool close_on_wait_ = false;
};

}  // namespace rose
