#include "system/run_end.h"

#include <unistd.h>

#include <atomic>
#include <cstddef>

#include "system/system_calls.h"

namespace rose {

namespace {

// A hook list held in place: hooks are registered while the program runs
// and read by signal handlers, so nothing is allocated or locked.
class HookList {
 public:
  void Add(EndHook hook) {
    const std::size_t count = count_.load();
    for (std::size_t i = 0; i < count; ++i) {
      if (hooks_[i] == hook) return;
    }
    if (count == kMost) return;
    hooks_[count] = hook;
    count_.store(count + 1);  // a handler sees the hook only once it is there
  }
  void RunLatestFirst() const {
    for (std::size_t i = count_.load(); i > 0; --i) hooks_[i - 1]();
  }

 private:
  static constexpr std::size_t kMost = 8;
  EndHook hooks_[kMost] = {};
  std::atomic<std::size_t> count_ = 0;
};

HookList every_end;
HookList error_stop;
int message_fd = STDOUT_FILENO;

}  // namespace

void OnEveryEnd(EndHook hook) { every_end.Add(hook); }
void RunEndHooks() { every_end.RunLatestFirst(); }
void OnErrorStop(EndHook hook) { error_stop.Add(hook); }
void RunStopHooks() { error_stop.RunLatestFirst(); }

int MessageDescriptor() { return message_fd; }
void MessagesToStandardError() { message_fd = STDERR_FILENO; }

void EndWithMessage(std::string_view message, int exit_code) {
  EndWithMessage(message, exit_code, {});
}

void EndWithMessage(std::string_view message, int exit_code, std::string_view note) {
  RunEndHooks();
  sys::RawWriteMessage(message_fd, message.data(), message.size());
  if (!note.empty()) (void)sys::RawWriteAll(STDERR_FILENO, note.data(), note.size());
  ::_exit(exit_code);
}

}  // namespace rose
