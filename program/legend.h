// The legend: six lines naming the curve, its formula and parameters, the
// bounds of the world window and the scale, in the top left corner.
#pragma once

namespace rose {

// Builds the six lines from the drawing state and writes them as a text block.
void DrawLegend();

}  // namespace rose
