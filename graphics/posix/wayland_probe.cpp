#include "graphics/posix/wayland_probe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace rose {

bool WaylandCompositorAnswers(const char* runtime_dir) {
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return true;  // handed over, not ours to try
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') name = "wayland-0";
  std::string path = name[0] == '/' ? std::string(name) : std::string(runtime_dir) + "/" + name;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool answered = false;
  // wl_display (object 1) sync, opcode 0, 12 bytes, the new callback object 2.
  const std::uint32_t sync[3] = {1, (12u << 16) | 0u, 2};
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, sync, sizeof sync, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof sync)) {
    // Events: object, size and opcode, arguments. The answer is an event of
    // object 2; anything else before it (an error) is skipped.
    std::uint32_t message[256];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!answered && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      ssize_t n = ::recv(fd, message, 8, MSG_WAITALL);
      if (n != 8) break;
      const std::uint32_t size = message[1] >> 16;
      if (size < 8 || size > sizeof message) break;
      if (size > 8 && ::recv(fd, message + 2, size - 8, MSG_WAITALL) != ssize_t(size - 8)) break;
      answered = message[0] == 2;
    }
  }
  ::close(fd);
  return answered;
}

}  // namespace rose
