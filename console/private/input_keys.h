// Standard input as a source of keys, the same on every system: the bytes
// it brings decoded as a terminal's keys (an escape sequence waited for a
// moment, as a terminal sends it in one go), and the keys typed ahead of a
// wait discarded. Each system's keyboard (console/posix/keyboard.cpp,
// console/windows/keyboard.cpp) waits for input with its own calls and
// answers the questions below that only the system can.
#pragma once

namespace rose::console_detail {

// An Esc with nothing behind it for this long is the Esc key.
constexpr int kEscapeWaitMs = 30;

// Whether standard input can bring keys now: not at its end, no stream,
// and whatever the system asks besides (InputCanBringKeys).
bool InputBringsKeys();
// Whether the bytes left may be the start of a key, still to come whole.
bool KeyUnfinished();
// Turns the bytes of standard input read so far into keys. An unfinished
// escape sequence or character at the end waits for its rest, unless none
// can come.
void TakeKeysFromInput();
// Takes the keys standard input has now, waiting up to timeout_ms for its
// bytes.
void TakeInput(int timeout_ms);

// What each system's keyboard answers:
// Whether standard input, neither at its end nor a stream, can bring keys
// now (a terminal only while this process is in its foreground).
bool InputCanBringKeys();
// For a standard input whose keys come as the system's key events rather
// than bytes (the Windows console): takes those waiting into the key queue,
// or drops them, and says true; false for a standard input of bytes.
bool TakeKeyEvents();
bool DropKeyEvents();

}  // namespace rose::console_detail
