#pragma once
// Millisecond tick source and time of day.

#include <cstdint>

namespace plinth {

using tick_fn = uint64_t (*)();

// Milliseconds since system start (monotonic).
uint64_t tick_count();
// Replaces the function behind tick_count (null restores the system clock);
// returns the previous one. Tests drive timers and time-outs through it.
tick_fn set_tick_function(tick_fn fn);
uint64_t system_tick_count();

// Seconds since 1970-01-01 00:00 UTC and the microseconds within that second; always 0.
int time_of_day(int64_t* seconds, int32_t* microseconds);

} // namespace plinth
