#include "store_folder_provider.h"

namespace {

std::function<QString()>& installedProvider() {
  static std::function<QString()> provider;
  return provider;
}

}  // namespace

void StoreFolderProvider::set(std::function<QString()> provider) {
  installedProvider() = std::move(provider);
}

QString StoreFolderProvider::folder() {
  const auto& provider = installedProvider();
  return provider ? provider() : QString();
}
