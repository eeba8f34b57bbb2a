#pragma once
// Event objects: manual- or auto-reset, unnamed.

#include <cstdint>

namespace plinth {

struct EventObject;
using event_handle = EventObject*;

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Null on failure.
event_handle event_create(bool manualReset, bool initiallySignalled);
// 0 when the event was signalled, 1 when that failed.
int event_set(event_handle event);
// Back to the unsignalled state; 0 on success, 1 on failure.
int event_reset(event_handle event);
// 0 signalled, 1 time-out, -1 anything else (a null handle). With kInfinite
// it waits without limit and never answers 1.
int event_wait(event_handle event, uint32_t milliseconds);
// The same answer as event_wait, but the signal is first looked for without
// sleeping for up to `spinMicros` microseconds (none on a single processor),
// for waits that mostly end sooner than a sleeping thread can be woken.
int event_wait_spinning(event_handle event, uint32_t milliseconds, uint32_t spinMicros);
void event_close(event_handle event);

} // namespace plinth
