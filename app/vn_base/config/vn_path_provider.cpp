#include "vn_path_provider.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>

#include <optional>
#include <stdexcept>

namespace {

std::optional<PathRoots>& installedRoots() {
  static std::optional<PathRoots> roots;
  return roots;
}

}  // namespace

PathRoots PathRoots::fromSystem() {
  PathRoots roots;
  // The Linux counterpart of the roaming application-data folder is the XDG data home.
  roots.appDataRoaming = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  roots.appSupport = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  roots.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  roots.installDir = QCoreApplication::applicationDirPath();
  return roots;
}

void VnPathProvider::init(PathRoots roots) { installedRoots() = std::move(roots); }

bool VnPathProvider::isInitialized() { return installedRoots().has_value(); }

const PathRoots& VnPathProvider::roots() {
  const auto& roots = installedRoots();
  if (!roots) {
    throw std::logic_error("VnPathProvider not initialized: call init() first");
  }
  return *roots;
}

void VnPathProvider::reset() { installedRoots().reset(); }
