#include "platform_utils.h"

namespace {

std::optional<bool>& belowWin10Override() {
  static std::optional<bool> value;
  return value;
}

}  // namespace

bool PlatformUtils::isWindows10OrAbove() { return !belowWin10Override().value_or(false); }

bool PlatformUtils::isWindowsBelowWin10() { return !isWindows10OrAbove(); }

void PlatformUtils::overrideWindowsBelowWin10(std::optional<bool> below) { belowWin10Override() = below; }
