#include "base_option.h"

BaseOption BaseOption::defaults() {
  BaseOption option;
  option.connectTimeoutMs = kDefaultTimeoutMs;
  option.receiveTimeoutMs = kDefaultTimeoutMs;
  option.sendTimeoutMs = kDefaultTimeoutMs;
  return option;
}
