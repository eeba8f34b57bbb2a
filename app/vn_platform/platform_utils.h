#pragma once

#include <optional>

// Questions the UI asks about the operating system it runs on.
class PlatformUtils final {
 public:
  PlatformUtils() = delete;

  // Windows releases before 10 lack the glyph rendering the icon font relies on; this build never
  // runs there, so both answers are fixed unless a test overrides them.
  static bool isWindows10OrAbove();
  static bool isWindowsBelowWin10();
  // Whether the cloud disk's file-system driver is installed: its marker file beside the
  // installation (the driver has no service key to look up on this platform). False on any error.
  static bool isInstallCloudDiskDrive();

  // Makes isWindowsBelowWin10() answer `below` (none: the real answer again). Tests and the kit
  // gallery use it to show the old-Windows fallbacks.
  static void overrideWindowsBelowWin10(std::optional<bool> below);
};
