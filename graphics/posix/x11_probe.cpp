/*
 * Tests an X server by speaking the start of the X protocol to it over a fresh socket. A display
 * name is parsed into an address, the local sockets and then TCP are tried as that address allows,
 * and the first connection made gets a set-up request carrying the user's cookie. One byte of
 * reply is enough for an answer; its value is not looked at. The connects and the wait for the
 * reply share one deadline, which is passed down as a point in time so that retries do not extend
 * it.
 */
#include "graphics/posix/x11_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace rose {

namespace {

using Clock = std::chrono::steady_clock;

// Where the X servers of this machine have their local sockets.
constexpr char kSocketDirectory[] = "/tmp/.X11-unix";
constexpr unsigned kTcpPort = 6000;
// Keeps the TCP port within 16 bits: the highest display number is 65535 - 6000 = 59535.
constexpr unsigned kMostNumber = 65535 - kTcpPort;

// The families of the authority file's entries.
constexpr unsigned kFamilyInternet = 0;
constexpr unsigned kFamilyInternet6 = 6;
constexpr unsigned kFamilyLocal = 256;
constexpr unsigned kFamilyWild = 65535;
constexpr std::string_view kCookieName = "MIT-MAGIC-COOKIE-1";

// Signs, spaces and the empty string are turned down, so std::stoul later gets nothing but digits.
bool IsNumber(std::string_view digits) {
  return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// Rounds up, so that 0.4 ms left becomes a wait of 1 ms and not a busy loop of zero waits. Past
// the deadline it gives 0, since a negative timeout would make poll wait forever.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A descriptor that closes itself.
class Socket {
 public:
  // Non-blocking, so that connect returns at once and the waiting is done by poll, with a timeout.
  // If the socket cannot be made, the descriptor is -1, which Connect reports as refused.
  explicit Socket(int family)
      : fd_(::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The callers go on to the next address after kRefused, but give up after kTimeUp.
enum class Connected { kYes, kRefused, kTimeUp };

// Connects the socket, without waiting past the deadline.
Connected Connect(const Socket& socket, const sockaddr* address, socklen_t size,
                  Clock::time_point deadline) {
  if (socket.fd() < 0) return Connected::kRefused;
  for (;;) {
    if (::connect(socket.fd(), address, size) == 0) return Connected::kYes;
    if (errno == EINTR) continue;
    // A local socket whose server takes no more connections now.
    if (errno == EAGAIN) {
      // No connection is under way in this case, so there is nothing on the descriptor to wait
      // for: the code sleeps 10 ms and calls connect again.
      if (Clock::now() >= deadline) return Connected::kTimeUp;
      ::poll(nullptr, 0, 10);
      continue;
    }
    if (errno != EINPROGRESS) return Connected::kRefused;
    break;
  }
  // A TCP connect in progress makes the socket writable when it ends, in success or in failure;
  // SO_ERROR below tells which.
  pollfd writable{socket.fd(), POLLOUT, 0};
  int ready;
  // After a signal the remaining time is worked out anew, so interruptions do not lengthen the
  // wait.
  while ((ready = ::poll(&writable, 1, MillisecondsLeft(deadline))) < 0 && errno == EINTR) {
  }
  if (ready == 0) return Connected::kTimeUp;
  int error = 0;
  socklen_t length = sizeof error;
  if (ready < 0 || ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
      error != 0) {
    return Connected::kRefused;
  }
  return Connected::kYes;
}

// The authority file's key of a connection, as Xlib forms it from the peer:
// this machine (its host name) for a local socket or a loopback address,
// the address itself otherwise.
struct AuthorityKey {
  unsigned family = kFamilyLocal;
  std::string address;
};

// Returns false when the peer or the host name cannot be read or the address family is another
// one; Ask then sends its request without a cookie.
bool KeyOf(int fd, AuthorityKey& key) {
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
  const unsigned char* address = nullptr;
  std::size_t length = 0;
  key.family = kFamilyLocal;
  if (peer.ss_family == AF_INET6) {
    const in6_addr& ip = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
    // An IPv4 peer seen through an IPv6 socket: its address is the last four of the 16 bytes, and
    // it is looked up as an IPv4 entry.
    if (IN6_IS_ADDR_V4MAPPED(&ip)) {
      if (!(ip.s6_addr[12] == 127 && ip.s6_addr[13] == 0 && ip.s6_addr[14] == 0 &&
            ip.s6_addr[15] == 1)) {
        key.family = kFamilyInternet;
        address = ip.s6_addr + 12;
        length = 4;
      }
    } else if (!IN6_IS_ADDR_LOOPBACK(&ip)) {
      key.family = kFamilyInternet6;
      address = ip.s6_addr;
      length = 16;
    }
  } else if (peer.ss_family == AF_INET) {
    const in_addr& ip = reinterpret_cast<const sockaddr_in&>(peer).sin_addr;
    if (ip.s_addr != htonl(INADDR_LOOPBACK)) {
      key.family = kFamilyInternet;
      address = reinterpret_cast<const unsigned char*>(&ip.s_addr);
      length = 4;
    }
  } else if (peer.ss_family != AF_UNIX) {
    return false;
  }
  if (key.family != kFamilyLocal) {
    key.address.assign(reinterpret_cast<const char*>(address), length);
    return true;
  }
  // The zeroed last byte is kept out of gethostname's reach, so a cut-off name still ends with a
  // zero.
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return false;
  key.address = host;
  return true;
}

// The authority file: XAUTHORITY, or .Xauthority in the home directory.
std::string AuthorityFile() {
  std::string file;
  if (const char* path = std::getenv("XAUTHORITY"); path != nullptr && *path != '\0') {
    file = path;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    file = std::string(home) + "/.Xauthority";
  } else {
    return {};
  }
  std::string content;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[4096];
  // Stops once a mebibyte is held, so that a path naming an endless device cannot fill the memory.
  // A read error ends the loop too, and what was read so far is used.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0 && content.size() < (1u << 20);) {
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

// The cookie of the first entry for the key and the display number:
// entries are a family (16 bits, most significant byte first) and four
// counted strings, the address, the number, the name of the method and its
// data. A wild family matches every address, an empty number every number.
std::string CookieFor(const AuthorityKey& key, unsigned number) {
  const std::string file = AuthorityFile();
  const std::string wanted_number = std::to_string(number);
  std::size_t at = 0;
  // The position never passes the end of the file, so the subtraction cannot wrap. The bytes 1 and
  // 0 give 1 * 256 + 0 = 256, the local family.
  auto read16 = [&](unsigned& value) {
    if (file.size() - at < 2) return false;
    value = static_cast<unsigned char>(file[at]) * 256u + static_cast<unsigned char>(file[at + 1]);
    at += 2;
    return true;
  };
  // The text is a view into the file's content, not a copy; the cookie is copied out before that
  // content goes away.
  auto read_string = [&](std::string_view& text) {
    unsigned length = 0;
    if (!read16(length) || file.size() - at < length) return false;
    text = std::string_view(file).substr(at, length);
    at += length;
    return true;
  };
  // Each complete entry takes at least 10 bytes, so the loop ends: at a match, or at the first
  // entry that is cut short, which gives no cookie.
  for (;;) {
    unsigned family = 0;
    std::string_view address, entry_number, name, data;
    if (!read16(family) || !read_string(address) || !read_string(entry_number) ||
        !read_string(name) || !read_string(data)) {
      return {};
    }
    const bool host_matches =
        family == kFamilyWild || (family == key.family && address == key.address);
    const bool number_matches = entry_number.empty() || entry_number == wanted_number;
    // A matching entry for another method is passed over, and the search goes on.
    if (host_matches && number_matches && name == kCookieName) return std::string(data);
  }
}

// Low byte first, as the 'l' that opens the request announces: 11 becomes the bytes 11 and 0.
void Append16(std::string& bytes, std::size_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}

// Fills up to a multiple of four: the 18 characters of the cookie's name get 2 zero bytes, a
// 16-byte cookie gets none.
void AppendPadded(std::string& bytes, std::string_view text) {
  bytes += text;
  bytes.append((4 - text.size() % 4) % 4, '\0');
}

// The connection set-up, least significant byte first, protocol 11.0.
std::string SetupRequest(std::string_view cookie) {
  // Without a cookie the method's name is dropped as well, which leaves the bare 12-byte header.
  // With a 16-byte cookie the request is 12 + 20 + 16 = 48 bytes.
  const std::string_view name = cookie.empty() ? std::string_view() : kCookieName;
  std::string bytes = {'l', '\0'};
  Append16(bytes, 11);
  Append16(bytes, 0);
  // The lengths are those before padding: 18 for the name, not 20.
  Append16(bytes, name.size());
  Append16(bytes, cookie.size());
  Append16(bytes, 0);
  AppendPadded(bytes, name);
  AppendPadded(bytes, cookie);
  return bytes;
}

// Sends the set-up on a connected socket and waits for the first byte of
// the reply.
X11Answer Ask(const Socket& socket, unsigned number, Clock::time_point deadline) {
  AuthorityKey key;
  // A missing cookie does not stop the question, because a server that turns the user down has
  // still answered.
  const std::string request = SetupRequest(KeyOf(socket.fd(), key) ? CookieFor(key, number) : "");
  if (::send(socket.fd(), request.data(), request.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(request.size())) {
    return X11Answer::kRefuses;
  }
  pollfd readable{socket.fd(), POLLIN, 0};
  int ready;
  while ((ready = ::poll(&readable, 1, MillisecondsLeft(deadline))) < 0 && errno == EINTR) {
  }
  if (ready == 0) return X11Answer::kSilent;
  char status = 0;
  // poll also wakes when the server closes the connection; recv then returns 0, which counts as a
  // refusal.
  return ready > 0 && ::recv(socket.fd(), &status, 1, 0) == 1 ? X11Answer::kAnswers
                                                              : X11Answer::kRefuses;
}

// The local socket of the display, the abstract one or the file.
Connected ConnectLocal(const Socket& socket, unsigned number, bool abstract,
                       Clock::time_point deadline) {
  const std::string path = std::string(kSocketDirectory) + "/X" + std::to_string(number);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;  // the abstract name begins with a zero byte
  // Leaves room for the zero byte that ends a file path.
  if (offset + path.size() >= sizeof address.sun_path) return Connected::kRefused;
  path.copy(address.sun_path + offset, path.size());
  // An abstract name is bounded by this size alone, so trailing zeros would become part of it,
  // while a file path includes its final zero. For display 0 the path has 17 characters, and both
  // forms add 18 to the offset of sun_path.
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() +
                                           (abstract ? 0 : 1));
  return Connect(socket, reinterpret_cast<const sockaddr*>(&address), size, deadline);
}

}  // namespace

// Takes the name apart from its ends. ":0" gives the local socket and then TCP to localhost,
// "unix:0" the local socket alone, and "somehost:10.0" TCP to somehost with number 10, thus port
// 6010.
std::optional<X11Address> ParseX11Display(std::string_view name) {
  std::optional<std::string_view> protocol;
  if (std::size_t slash = name.rfind('/'); slash != std::string_view::npos) {
    protocol = name.substr(0, slash);
    name.remove_prefix(slash + 1);
  }
  // The last colon is the separator, so an IPv6 host keeps the colons within it.
  const std::size_t colon = name.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = name.substr(0, colon);
  std::string_view display = name.substr(colon + 1);
  if (std::size_t dot = display.find('.'); dot != std::string_view::npos) {
    if (!IsNumber(display.substr(dot + 1))) return std::nullopt;  // the screen
    display = display.substr(0, dot);
  }
  // At most five digits, so the conversion cannot overflow; the range is checked after it.
  if (!IsNumber(display) || display.size() > 5) return std::nullopt;
  X11Address address;
  address.number = static_cast<unsigned>(std::stoul(std::string(display)));
  if (address.number > kMostNumber) return std::nullopt;
  const bool unix_protocol = protocol == "unix";
  if (!unix_protocol && !host.empty() && host != "unix") {
    if (protocol && protocol != "tcp" && protocol != "inet" && protocol != "inet6") {
      return std::nullopt;
    }
    address.tcp = true;
    if (protocol == "inet") address.family = X11Address::Family::kIPv4;
    if (protocol == "inet6") address.family = X11Address::Family::kIPv6;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
      host = host.substr(1, host.size() - 2);
      address.family = X11Address::Family::kIPv6;
    }
    address.host = host;
    return address;
  }
  // A TCP protocol needs a host: "tcp/:0" is no address here.
  if (protocol && !unix_protocol) return std::nullopt;
  address.local = true;
  if (!protocol && host.empty()) {
    address.tcp = true;  // no local socket: the server's TCP port on this machine
    address.host = "localhost";
  }
  return address;
}

X11Answer AskX11Display(const X11Address& address, std::chrono::milliseconds within) {
  const Clock::time_point deadline = Clock::now() + within;
  if (address.local) {
    for (bool abstract : {true, false}) {
      // A new socket for each attempt, as one whose connect has failed should not be used again.
      Socket socket(AF_UNIX);
      switch (ConnectLocal(socket, address.number, abstract, deadline)) {
        case Connected::kYes:
          return Ask(socket, address.number, deadline);
        case Connected::kTimeUp:
          // A server that did not take the connection in time counts as silent, and TCP is not
          // tried after it.
          return X11Answer::kSilent;
        case Connected::kRefused:
          break;
      }
    }
  }
  if (!address.tcp) return X11Answer::kRefuses;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_family = address.family == X11Address::Family::kIPv4   ? AF_INET
                    : address.family == X11Address::Family::kIPv6 ? AF_INET6
                                                                  : AF_UNSPEC;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(kTcpPort + address.number);
  if (::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0) {
    return X11Answer::kRefuses;
  }
  X11Answer answer = X11Answer::kRefuses;
  for (const addrinfo* each = found; each != nullptr; each = each->ai_next) {
    Socket socket(each->ai_family);
    const Connected connected = Connect(socket, each->ai_addr, each->ai_addrlen, deadline);
    // A name can have several addresses, such as an IPv6 and an IPv4 one for localhost, and the
    // server may listen on just one of them. If all refuse, the answer stays kRefuses.
    if (connected == Connected::kRefused) continue;
    answer =
        connected == Connected::kYes ? Ask(socket, address.number, deadline) : X11Answer::kSilent;
    // The first address that connects or runs out of time decides, even if the server then closes
    // without a reply.
    break;
  }
  ::freeaddrinfo(found);
  return answer;
}

// An unset or unreadable DISPLAY and a server that refuses all give false: silence is reported
// just for a wait that ran out.
bool X11DisplaySilent() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr) return false;
  const std::optional<X11Address> address = ParseX11Display(name);
  return address && AskX11Display(*address, kDisplayAnswerTime) == X11Answer::kSilent;
}

}  // namespace rose
