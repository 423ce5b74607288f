// Start-up of the program, before anything else of it runs.
#pragma once

namespace rose {

// Opens any closed standard channel on /dev/null, unmasks the floating-point
// traps and installs the error stop's handlers; a closed pipe on output and
// a file beyond the size limit become write errors instead of signals. The
// console and the graphics library need nothing more: graphics stay off
// until InitGraph.
void StartSystem();

// Before anything is written, the command line's answers included: the
// standard channels take the program's bytes as they are. On Windows they
// are put in binary mode (the C run-time's text mode would write each LF as
// CR LF); elsewhere there is nothing to do.
void PrepareStandardChannels();

}  // namespace rose
