// The bytes of the terminal, decoded into keys: the key decoder on an
// arbitrary byte stream in arbitrary chunks, and the console's own reading
// of standard input (here a pipe) with the typed-ahead discard between
// chunks.
//
// The input: its first byte n (mod 17), then n chunk bytes, then the
// stream. A chunk byte's low six bits are a chunk's length; bit 7 discards
// the keys typed so far once that chunk has arrived. What follows the last
// chunk byte comes in chunks of 64 bytes, and then the end of input.
//
// Checked: each step of the decoder takes at least one byte (none only when
// the bytes may be the start of a key and more may follow, and then only a
// few), never more than it is given, and gives a key of at most two codes;
// every chunking of a stream gives the keys of the whole stream read at
// once; and the console, fed the same chunks, gives exactly these keys.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_codes.h"
#include "console/keyboard.h"
#include "console/reset_for_testing.h"
#include "console/standard_input.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using Keys = std::vector<rose::Byte>;

// The longest start of a key that the decoder may wait on; the console's
// input buffer holds many times as much.
constexpr std::size_t kLongestUnfinished = 64;

struct Chunk {
  std::string_view bytes;
  bool discard = false;
};

// The decoder as the console drives it: the bytes left over from the last
// chunk and the new ones, decoded until none are left or the decoder waits
// for more; at the end of input nothing is waited for. A discard drops the
// bytes left over and the chunk that has just arrived, undecoded.
class Decoder {
 public:
  void Feed(std::string_view chunk, bool more_may_follow) {
    pending_ += chunk;
    std::string_view bytes = pending_;
    while (!bytes.empty()) {
      // The bytes in a block of their own size, so that a look past them is
      // AddressSanitizer's.
      const std::unique_ptr<char[]> exact(new char[bytes.size()]);
      bytes.copy(exact.get(), bytes.size());
      rose::KeyCodes key;
      const std::size_t used =
          rose::DecodeTerminalKey({exact.get(), bytes.size()}, more_may_follow, key);
      FUZZ_CHECK(used <= bytes.size());
      FUZZ_CHECK(key.count >= 0 && key.count <= 2);
      if (key.count == 2) FUZZ_CHECK(key.code[0] == 0);
      if (used == 0) {
        FUZZ_CHECK(more_may_follow && key.count == 0);
        FUZZ_CHECK(bytes.size() <= kLongestUnfinished);
        break;
      }
      for (int i = 0; i < key.count; ++i) keys_.push_back(key.code[i]);
      bytes.remove_prefix(used);
    }
    pending_ = std::string(bytes);
  }
  void Discard() { pending_.clear(); }
  const Keys& keys() const { return keys_; }

 private:
  std::string pending_;
  Keys keys_;
};

Keys DecodeInChunks(const std::vector<Chunk>& chunks, bool with_discards) {
  Decoder decoder;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const bool last = i + 1 == chunks.size();
    if (with_discards && chunks[i].discard && !last) {
      decoder.Discard();  // the chunk with what was left before it
    } else {
      decoder.Feed(chunks[i].bytes, !last);
    }
  }
  return decoder.keys();
}

// Standard input made a pipe that this process writes into.
class PipedInput {
 public:
  PipedInput() {
    int fds[2];
    FUZZ_CHECK(::pipe2(fds, O_CLOEXEC) == 0);
    saved_ = ::dup(STDIN_FILENO);
    FUZZ_CHECK(::dup2(fds[0], STDIN_FILENO) == STDIN_FILENO);
    ::close(fds[0]);
    writer_ = fds[1];
    rose::ResetConsoleForTesting();
  }
  ~PipedInput() {
    Close();
    if (saved_ >= 0) {
      ::dup2(saved_, STDIN_FILENO);
      ::close(saved_);
    } else {
      ::close(STDIN_FILENO);
    }
    rose::ResetConsoleForTesting();
  }
  void Write(std::string_view bytes) {
    FUZZ_CHECK(::write(writer_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  }
  void Close() {
    if (writer_ >= 0) ::close(writer_);
    writer_ = -1;
  }

 private:
  int saved_ = -1;
  int writer_ = -1;
};

void TakeKeys(Keys& keys) {
  while (rose::KeyPressed()) keys.push_back(static_cast<rose::Byte>(rose::ReadKey()));
}

// The console fed the chunks through standard input. False when a step
// took so long that the console's wait for the rest of an escape sequence
// may have run out (a busy machine): the keys are then not compared.
bool ConsoleKeys(const std::vector<Chunk>& chunks, Keys& keys) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kQuick = std::chrono::milliseconds(10);
  PipedInput input;
  auto last_step = Clock::now();
  bool quick = true;
  for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
    input.Write(chunks[i].bytes);
    if (chunks[i].discard) {
      rose::DiscardTypedKeys();
    } else {
      TakeKeys(keys);
    }
    const auto now = Clock::now();
    quick = quick && now - last_step < kQuick;
    last_step = now;
  }
  input.Write(chunks.back().bytes);
  input.Close();
  for (;;) {
    const bool at_end = rose::console_detail::InputAtEnd();
    TakeKeys(keys);
    if (at_end) break;
  }
  return quick && Clock::now() - last_step < kQuick;
}

void PrintKeys(const char* what, const Keys& keys) {
  std::fprintf(stderr, "%s:", what);
  for (rose::Byte code : keys) std::fprintf(stderr, " %d", code);
  std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t cuts = data[0] % 17;
  if (size < 1 + cuts) return 0;
  std::string_view stream(reinterpret_cast<const char*>(data) + 1 + cuts, size - 1 - cuts);
  const std::string_view whole = stream;
  std::vector<Chunk> chunks;
  for (std::size_t i = 0; i < cuts; ++i) {
    const std::size_t length = std::min<std::size_t>(data[1 + i] & 0x3f, stream.size());
    chunks.push_back({stream.substr(0, length), (data[1 + i] & 0x80) != 0});
    stream.remove_prefix(length);
  }
  // The rest in chunks of 64 bytes: no chunk brings more keys than the
  // console's queue holds (a full queue drops keys).
  do {
    chunks.push_back({stream.substr(0, 64), false});
    stream.remove_prefix(chunks.back().bytes.size());
  } while (!stream.empty());

  // Without discards: the keys of the whole stream, however it is cut.
  const Keys at_once = DecodeInChunks({{whole, false}}, false);
  FUZZ_CHECK(DecodeInChunks(chunks, false) == at_once);
  std::vector<Chunk> bytewise;
  for (std::size_t i = 0; i < whole.size(); ++i) bytewise.push_back({whole.substr(i, 1), false});
  bytewise.push_back({std::string_view(), false});
  FUZZ_CHECK(DecodeInChunks(bytewise, false) == at_once);

  // The console, with the discards.
  const Keys expected = DecodeInChunks(chunks, true);
  Keys keys;
  if (ConsoleKeys(chunks, keys) && keys != expected) {
    PrintKeys("the console's keys", keys);
    PrintKeys("the decoder's keys", expected);
    FUZZ_CHECK(keys == expected);
  }
  return 0;
}
