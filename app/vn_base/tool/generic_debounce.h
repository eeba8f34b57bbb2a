#pragma once

#include <functional>

// Runs a function once, 100 ms after the last of a burst of calls. Functions are told apart by
// `identity` (usually the object and method the function stands for): a call with the identity
// of a pending one cancels it and starts the 100 ms again. Timers run through the time seam on
// the caller's thread.
class GenericDebounceExtension final {
 public:
  GenericDebounceExtension() = delete;

  static constexpr int kDelayMs = 100;

  static void debounce(const void* identity, std::function<void()> function);
  // Drops the pending call of `identity`, if any.
  static void cancel(const void* identity);
  static bool isPending(const void* identity);
};
