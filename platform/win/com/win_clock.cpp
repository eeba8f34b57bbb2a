#include "win_clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace vn::w32 {

namespace {
std::mutex clockMutex;
ClockHooks clockHooks;

ClockHooks currentHooks() {
  std::lock_guard lock(clockMutex);
  return clockHooks;
}
}  // namespace

void SetClockHooks(const ClockHooks& hooks) {
  std::lock_guard lock(clockMutex);
  clockHooks = hooks;
}

BOOL QueryPerformanceCounter(int64_t* count) {
  if (count == nullptr) return FALSE;
  const ClockHooks hooks = currentHooks();
  if (hooks.counter != nullptr) {
    *count = hooks.counter();
    return TRUE;
  }
  *count = std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count();
  return TRUE;
}

BOOL QueryPerformanceFrequency(int64_t* frequency) {
  if (frequency == nullptr) return FALSE;
  const ClockHooks hooks = currentHooks();
  *frequency = (hooks.counter != nullptr && hooks.frequency > 0) ? hooks.frequency : 1000000000;
  return TRUE;
}

uint64_t GetTickCount64() {
  const ClockHooks hooks = currentHooks();
  if (hooks.ticks != nullptr) return hooks.ticks();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void Sleep(DWORD milliseconds) {
  const ClockHooks hooks = currentHooks();
  if (hooks.sleep != nullptr) {
    hooks.sleep(milliseconds);
    return;
  }
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace vn::w32
