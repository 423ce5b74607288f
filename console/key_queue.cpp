#include "console/key_queue.h"

#include <signal.h>

#include <array>

#include "system/run_end.h"

namespace rose {

namespace {

// Keys waiting to be read, oldest first.
class KeyQueue {
 public:
  bool Empty() const { return head_ == tail_; }
  void Push(Byte code) {
    if (tail_ - head_ < kSize) codes_[tail_++ % kSize] = code;  // A full queue drops keys.
  }
  Byte Pop() { return codes_[head_++ % kSize]; }
  void Clear() { head_ = tail_ = 0; }

 private:
  static constexpr unsigned kSize = 256;
  std::array<Byte, kSize> codes_{};
  unsigned head_ = 0;
  unsigned tail_ = 0;
};

KeyQueue keys;
bool close_requested = false;
bool close_is_key = false;

}  // namespace

bool CloseRequested() { return close_requested; }
void PushKey(Byte code) { keys.Push(code); }
void RequestClose() {
  close_requested = true;
  if (close_is_key) return;
  // The picture is not complete: an interruption, as Ctrl+C is. The window
  // goes with the process; nothing of the window library runs here.
  EndBySignal(SIGINT);
}

void PushKeys(const KeyCodes& key, int times) {
  for (int t = 0; t < times; ++t) {
    for (int i = 0; i < key.count; ++i) PushKey(key.code[i]);
  }
}

void CloseIsTheKey() { close_is_key = true; }

namespace console_detail {

bool KeyWaiting() { return !keys.Empty(); }
Byte TakeKey() { return keys.Pop(); }
void DropKeys() { keys.Clear(); }

void ResetKeyQueue() {
  keys.Clear();
  close_requested = false;
  close_is_key = false;
}

}  // namespace console_detail

}  // namespace rose
