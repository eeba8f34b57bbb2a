#include "platform_utils.h"

#include <QtCore/QFileInfo>

#include "cloud_disk_paths.h"

namespace {

std::optional<bool>& belowWin10Override() {
  static std::optional<bool> value;
  return value;
}

}  // namespace

bool PlatformUtils::isWindows10OrAbove() { return !belowWin10Override().value_or(false); }

bool PlatformUtils::isWindowsBelowWin10() { return !isWindows10OrAbove(); }

bool PlatformUtils::isInstallCloudDiskDrive() {
  const QString marker = vn::platform::cloudDiskDriverFilePath();
  return !marker.isEmpty() && QFileInfo(marker).isFile();
}

void PlatformUtils::overrideWindowsBelowWin10(std::optional<bool> below) { belowWin10Override() = below; }
