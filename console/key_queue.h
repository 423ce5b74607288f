// The keys waiting to be read, and the graphics window's closing. The
// drivers push the keys of the window here, the keyboard those of standard
// input; ReadKey takes them, oldest first.
//
// Keys are PC key codes (console/key_codes.h): characters as their codes,
// Enter 13, Esc 27, Backspace 8; an extended key (arrows, F1-F12, Home, End,
// PgUp, PgDn, Ins, Del) is two codes, 0 and its scan code.
#pragma once

#include "console/key_codes.h"
#include "numbers/integers.h"

namespace rose {

// True once the user has closed the graphics window.
bool CloseRequested();

// For the drivers: a key (or one code of an extended key) has arrived; the
// window has been closed. Until the picture is complete, closing the window
// interrupts the run as Ctrl+C on the terminal does: the terminal gets its
// settings back and the program ends by SIGINT (exit status 130 in a shell).
// Once the final wait has begun (CloseIsTheKey), a close is the key that
// ends it.
void PushKey(Byte code);
// Every code of a key, times times over (a key held down that repeats).
void PushKeys(const KeyCodes& key, int times = 1);
void RequestClose();
void CloseIsTheKey();

namespace console_detail {

// For the keyboard: whether a key is waiting; the oldest key, taken (one
// must be waiting); all waiting keys dropped.
bool KeyWaiting();
Byte TakeKey();
void DropKeys();

// Forgets the waiting keys, the window's closing and that it is the key.
void ResetKeyQueue();

}  // namespace console_detail

}  // namespace rose
