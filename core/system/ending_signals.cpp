#include "core/system/ending_signals.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace velkaron {

namespace {

// A few writers at once (threads of one program) each get a slot; a
// handler reads the paths without locks, so a slot is filled before it is
// marked as used and cleared after it is marked free.
constexpr int kSlots = 8;
constexpr std::size_t kPathBytes = 4096;
struct TemporarySlot {
  std::atomic<int> state{0};  // 0 free, 1 being filled or cleared, 2 in use
  char path[kPathBytes];
};
TemporarySlot slots[kSlots];

#ifndef _WIN32
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnEndingSignal(int signal) {
  const int saved = errno;
  for (TemporarySlot& slot : slots) {
    if (slot.state.load() == 2) ::unlink(slot.path);
  }
  // Ended by the signal itself, so that a shell or a parent sees why.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(signal);
  errno = saved;
}

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}
#endif

}  // namespace

void RemoveTemporariesOnEndingSignals() {
#ifndef _WIN32
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  action.sa_mask = EndingSet();  // one handler at a time
  for (int signal : kEndingSignals) {
    // A signal ignored when the program started (nohup) stays ignored.
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
#endif
}

EndingSignalsHeld::EndingSignalsHeld() {
#ifndef _WIN32
  const sigset_t set = EndingSet();
  held_ = ::pthread_sigmask(SIG_BLOCK, &set, &old_mask_) == 0;
#endif
}

EndingSignalsHeld::~EndingSignalsHeld() {
#ifndef _WIN32
  if (held_) ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
#endif
}

int NoteTemporary(const char* path) {
  if (std::strlen(path) >= kPathBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int free = 0;
    if (!slots[i].state.compare_exchange_strong(free, 1)) continue;
    std::strcpy(slots[i].path, path);
    slots[i].state.store(2);
    return i;
  }
  return -1;
}

void ForgetTemporary(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  slots[slot].state.store(1);
  slots[slot].path[0] = '\0';
  slots[slot].state.store(0);
}

}  // namespace velkaron
