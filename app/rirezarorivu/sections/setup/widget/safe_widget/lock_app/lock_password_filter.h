#pragma once

#include "input/input_format.h"

// The one character rule of every lock-password field: printable ASCII but the space and the
// apostrophe (an allow-list over the whole text), at most 20 characters.
class LockPasswordFilter final {
 public:
  LockPasswordFilter() = delete;

  static constexpr int kMaxLength = 20;

  static const InputFormatters& formatters();
};
