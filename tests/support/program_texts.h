// The texts the program writes on the console and the plot channel, spelled
// once for every test that expects them.
#pragma once

#include <string>

namespace rose {

// The dialogue of the file channel, as it stands before the typed name.
inline const std::string kPlotFilePrompt =
    "\r\n\r\n Geben Sie Pfad und Name mit Erweiterung der Plotdatei ein:\r\n"
    " z.B.: A:\\logar1.dat:   ";
// The plotter start of a landscape plot: reset, HP-GL/2, set-up, rotation.
inline const std::string kStartSequence = "\033E\033%0BIN;IP;IW;VS20;SP1RO90";
// The graphics error of a run that finds no display.
inline const std::string kGraphicsError = "BGI Error: Graphics not initialized (use InitGraph)\r\n";

}  // namespace rose
