#include "vn_path_provider.h"

#include <QtCore/QCoreApplication>

#include <stdexcept>

#include "user_folders.h"

namespace {

std::optional<PathRoots>& installedRoots() {
  static std::optional<PathRoots> roots;
  return roots;
}

std::shared_ptr<IVnPathProvider>& installedProvider() {
  static std::shared_ptr<IVnPathProvider> provider;
  return provider;
}

[[noreturn]] void throwNotInitialized() {
  throw std::logic_error("VnPathProvider not initialized: call init() first");
}

}  // namespace

PathRoots PathRoots::fromSystem() {
  PathRoots roots;
  roots.appDataRoaming = vn::platform::appDataRoamingDir();
  roots.appSupport = vn::platform::appSupportDir();
  roots.desktop = vn::platform::desktopDir();
  roots.downloads = vn::platform::downloadDir();
  roots.installDir = QCoreApplication::applicationDirPath();
  return roots;
}

void VnPathProvider::init(PathRoots roots) { installedRoots() = std::move(roots); }

bool VnPathProvider::isInitialized() { return installedRoots().has_value(); }

const PathRoots& VnPathProvider::roots() {
  const auto& roots = installedRoots();
  if (!roots) {
    throwNotInitialized();
  }
  return *roots;
}

void VnPathProvider::install(std::shared_ptr<IVnPathProvider> provider) {
  installedProvider() = std::move(provider);
}

IVnPathProvider& VnPathProvider::impl() {
  const auto& provider = installedProvider();
  if (!provider) {
    throwNotInitialized();
  }
  return *provider;
}

void VnPathProvider::reset() {
  installedRoots().reset();
  installedProvider().reset();
}
