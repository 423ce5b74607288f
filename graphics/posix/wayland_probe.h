// Whether a Wayland desktop is there to open a window on, asked before the
// window library is: SDL's own start on a socket that closes at once does
// not survive it.
#pragma once

namespace rose {

// Whether a Wayland compositor answers on its socket (WAYLAND_DISPLAY, by
// default "wayland-0", in runtime_dir unless it is a path): a round trip of
// the display's sync request, the first request every client makes,
// answered by the callback's done event, within two seconds. True without
// asking when the socket is handed over (WAYLAND_SOCKET): it is not ours to
// try.
bool WaylandCompositorAnswers(const char* runtime_dir);

}  // namespace rose
