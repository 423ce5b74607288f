// Standard input on Windows, as the keyboard of the Windows console reads it:
// a console brings key events, which become keys at once; a pipe, a file or
// a device brings bytes, which the keyboard decodes as on a terminal (see
// console/standard_input.h).
#pragma once

namespace rose::console_detail {

// What standard input is: none at all (closed, or a handle that is not
// there), the console, a pipe, or anything else that ReadFile reads (a file,
// NUL, a device).
enum class InputKind { kNone, kConsole, kPipe, kOther };
InputKind StandardInputKind();
// Its handle (a HANDLE); null when there is none.
void* InputHandle();

// Turns the console's waiting key events into keys in the key queue, without
// waiting; other events (the mouse, the focus, a key's release) are dropped.
// A console that cannot be read is at its end; one that has gone ends the
// run as closing it does.
void TakeConsoleKeys();
// For a pipe: starts reading it in the background, once, so that what has
// been written to it before a wait is there to be discarded (see
// DiscardTypedKeys). Does nothing for any other standard input.
void StartReadingPipe();
// For a pipe: an event (a HANDLE) that is signalled while bytes read from it,
// or its end, wait to be taken by FillInput; null for any other standard
// input.
void* PipeInputArrived();
// Drops the console's waiting events: the keys typed so far.
void DropConsoleInput();

}  // namespace rose::console_detail
