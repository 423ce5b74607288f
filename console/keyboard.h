// The keyboard: the keys of the graphics window and of standard input, and
// the waits for them. Keys are PC key codes (console/key_codes.h); the
// window's arrive through the key queue, standard input's are decoded from
// the bytes a terminal or a pipe sends.
#pragma once

namespace rose {

// True while a key is waiting; the key is not taken.
bool KeyPressed();
// The next key, waiting for one if none is there.
char ReadKey();
// Waits for a key or a window event, without spinning: one blocking wait on
// the window's events and standard input, until something arrives or a
// signal interrupts it (without a window to watch, up to 100 ms). Returns at
// once when a key is already there. End of file on standard input is no
// key, nor is a standard input that cannot be read (nohup's, a directory):
// the window alone can then bring one. A terminal brings keys only
// while this process is in its foreground.
void AwaitInput();
// Discards the keys typed so far: those waiting, the window's, and what
// standard input has at this moment, a lone Esc or the rest of a line
// included, and nothing that comes later. An input that does not run dry
// (`yes`, /dev/zero) is a stream, not typing: it brings no more keys.
void DiscardTypedKeys();

namespace console_detail {

// Forgets an unfinished key of standard input and that it is a stream.
void ResetKeyboard();

}  // namespace console_detail

}  // namespace rose
