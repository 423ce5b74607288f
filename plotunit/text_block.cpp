#include "plotunit/text_block.h"

#include <algorithm>

#include "platform/graph.h"
#include "plotter/hpgl.h"
#include "plotunit/drawing_state.h"

namespace rose {

namespace {

// The label unit of one line: "LB", the text unchanged, ETX and ";".
class Label {
 public:
  explicit Label(std::string_view text) {
    bytes_[0] = 'L';
    bytes_[1] = 'B';
    std::copy(text.begin(), text.end(), bytes_.begin() + 2);
    bytes_[2 + text.size()] = '\x03';
    bytes_[3 + text.size()] = ';';
    size_ = text.size() + 4;
  }
  operator std::string_view() const { return {bytes_.data(), size_}; }  // NOLINT

 private:
  std::array<char, 80 + 4> bytes_;
  std::size_t size_;
};

}  // namespace

void DrawTextBlock(TextLines lines, Int16 count) {
  Int16 screen_y = 0;
  constexpr Int16 kScreenX = 1;
  DevicePoint plotter{};
  if (State.PlotterOn) {
    plotter = {20, static_cast<Int16>(State.PlotHeight - 140)};
    PlotterCommand("SI,0.09,0.2");
  }
  SetColor(15);
  // The array holds ten lines; a larger count cannot reach past them.
  const int last = std::min<int>(count, static_cast<int>(lines.size()));
  for (int i = 0; i < last; ++i) {
    OutTextXY(kScreenX, screen_y, lines[i]);
    screen_y = static_cast<Int16>(screen_y + 10);
    if (State.PlotterOn) {
      PlotterMoveTo(plotter);
      PlotterCommand(Label(lines[i]));
      plotter.y = static_cast<Int16>(plotter.y - 140);
    }
  }
}

}  // namespace rose
