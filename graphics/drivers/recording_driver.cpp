#include "graphics/drivers/recording_driver.h"

#include "console/key_queue.h"

namespace rose {

namespace {
std::string Call(std::string_view name, std::initializer_list<int> arguments) {
  std::string call(name);
  call += '(';
  bool first = true;
  for (int argument : arguments) {
    if (!first) call += ", ";
    call += std::to_string(argument);
    first = false;
  }
  return call + ")";
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}
}  // namespace

bool RecordingDriver::Open() {
  calls_.push_back("InitGraph");
  return true;
}
void RecordingDriver::Clear() { calls_.push_back("ClearDevice"); }
void RecordingDriver::SetColor(Word color) { calls_.push_back(Call("SetColor", {color})); }
void RecordingDriver::MoveTo(Int16 x, Int16 y) { calls_.push_back(Call("MoveTo", {x, y})); }
void RecordingDriver::LineTo(Int16 x, Int16 y) { calls_.push_back(Call("LineTo", {x, y})); }
void RecordingDriver::Line(Int16 x1, Int16 y1, Int16 x2, Int16 y2) {
  calls_.push_back(Call("Line", {x1, y1, x2, y2}));
}
void RecordingDriver::OutTextXY(Int16 x, Int16 y, std::string_view text) {
  calls_.push_back("OutTextXY(" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                   Quoted(text) + ")");
}
void RecordingDriver::Close() { calls_.push_back("CloseGraph"); }

void RecordingDriver::WaitEvents(int) {
  ++waits_;
  if (scripted_.empty()) {
    if (close_on_wait_) RequestClose();
    return;
  }
  for (Byte key : scripted_.front()) PushKey(key);
  scripted_.pop_front();
}

std::string RecordingDriver::Transcript() const {
  std::string text;
  for (const std::string& call : calls_) text += call + "\n";
  return text;
}

}  // namespace rose
