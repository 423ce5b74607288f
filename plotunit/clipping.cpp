#include "plotunit/clipping.h"

namespace rose {

void OutCode(Extended x, Extended y, Byte& code, WorldRect rect) {
  code = 0;
  if (y > rect.ymax) {
    code = kAbove;
  } else if (y < rect.ymin) {
    code = kBelow;
  }
  if (x > rect.xmax) {
    code |= kRight;
  } else if (x < rect.xmin) {
    code |= kLeft;
  }
}

void ClipLine(WorldPoint& p0, WorldPoint& p1, WorldRect rect, bool& visible) {
  visible = true;
  Byte c0 = 0;
  Byte c1 = 0;
  OutCode(p0.x, p0.y, c0, rect);
  OutCode(p1.x, p1.y, c1, rect);
  if ((c0 | c1) == 0) return;  // wholly inside, as nearly every segment is
  // Every cut is computed from the ends as they came in, so that the
  // rounding of one cut does not carry into the next.
  const Extended x0 = p0.x;
  const Extended y0 = p0.y;
  const Extended x1 = p1.x;
  const Extended y1 = p1.y;
  // An end is brought inside by at most two cuts, one at a horizontal edge
  // and one at a vertical edge. It is still outside after them only when
  // the segment runs through a corner and each cut's rounding lands just
  // beyond the other edge of it; cut again, it would alternate between the
  // two edges without end. Such an end stands at the corner, up to rounding,
  // and is taken onto it. So each end moves at most three times, and seven
  // passes decide every segment; should they not, the ends decide where
  // they stand.
  constexpr int kPasses = 7;
  int moves0 = 0;
  int moves1 = 0;
  for (int pass = 0; pass < kPasses; ++pass) {
    if (c0 == 0 && c1 == 0) return;
    if ((c0 & c1) != 0) {
      visible = false;
      return;
    }
    const bool first = c0 != 0;
    const Byte code = first ? c0 : c1;
    int& moves = first ? moves0 : moves1;
    WorldPoint& end = first ? p0 : p1;
    Extended x;
    Extended y;
    if (moves >= 2) {
      x = end.x < rect.xmin ? rect.xmin : end.x > rect.xmax ? rect.xmax : end.x;
      y = end.y < rect.ymin ? rect.ymin : end.y > rect.ymax ? rect.ymax : end.y;
    } else if (code & kAbove) {
      x = (x1 - x0) * (rect.ymax - y0) / (y1 - y0) + x0;
      y = rect.ymax;
    } else if (code & kBelow) {
      x = (x1 - x0) * (rect.ymin - y0) / (y1 - y0) + x0;
      y = rect.ymin;
    } else if (code & kRight) {
      y = (y1 - y0) * (rect.xmax - x0) / (x1 - x0) + y0;
      x = rect.xmax;
    } else {
      y = (y1 - y0) * (rect.xmin - x0) / (x1 - x0) + y0;
      x = rect.xmin;
    }
    end = {x, y};
    ++moves;
    OutCode(x, y, first ? c0 : c1, rect);
  }
  visible = c0 == 0 && c1 == 0;
}

}  // namespace rose
