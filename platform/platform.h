// Start-up of the platform layer, before anything else of the program runs.
#pragma once

namespace rose {

// Opens any closed standard channel on /dev/null, unmasks the floating-point
// traps and installs the error stop's handlers; a closed pipe on output and
// a file beyond the size limit become write errors instead of signals. The
// console and the graphics library need nothing more: graphics stay off
// until InitGraph.
void StartPlatform();

}  // namespace rose
