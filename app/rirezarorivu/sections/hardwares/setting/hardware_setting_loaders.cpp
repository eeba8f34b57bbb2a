#include "hardware_setting_loaders.h"

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

HardwareSettingLoaders::UpgradeInfoLoader& loaderSlot() {
  static HardwareSettingLoaders::UpgradeInfoLoader loader;
  return loader;
}

}  // namespace

void HardwareSettingLoaders::setUpgradeInfoLoader(UpgradeInfoLoader loader) {
  loaderSlot() = std::move(loader);
}

QCoro::Task<std::optional<PlugUpgradeInfo>> HardwareSettingLoaders::loadUpgradeInfo(QString sn) {
  // A copy: the loader may be replaced while its load runs.
  const UpgradeInfoLoader loader = loaderSlot();
  if (!loader) co_return std::nullopt;
  try {
    QCoro::Task<std::optional<PlugUpgradeInfo>> loading = loader(sn);
    co_return co_await std::move(loading);
  } catch (...) {
    VnLogger::warning(u"[hardware_setting_loaders] [loadUpgradeInfo] failed"_s);
  }
  co_return std::nullopt;
}
