#include "core/system/ending_signals.h"

#include <atomic>
#include <cerrno>
#include <cstring>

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

}  // namespace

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

void ForEachNotedTemporary(void (*remove)(const char* path)) {
  for (TemporarySlot& slot : slots) {
    if (slot.state.load() == 2) remove(slot.path);
  }
}

}  // namespace velkaron
