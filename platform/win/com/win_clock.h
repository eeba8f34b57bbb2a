#pragma once
// Counter, ticks and sleep behind one seam, so tests can move time.

#include "win_base.h"

namespace vn::w32 {

BOOL QueryPerformanceCounter(int64_t* count);
BOOL QueryPerformanceFrequency(int64_t* frequency);
uint64_t GetTickCount64();
void Sleep(DWORD milliseconds);

// The clock behind the calls above. Null members keep the system's.
struct ClockHooks {
  int64_t (*counter)() = nullptr;     // in units of `frequency`
  int64_t frequency = 0;
  uint64_t (*ticks)() = nullptr;      // milliseconds
  void (*sleep)(DWORD milliseconds) = nullptr;
};
void SetClockHooks(const ClockHooks& hooks);

}  // namespace vn::w32
