// The signed-in account's keys of VNConfig, in that account's own store.
#include "vn_config.h"

using namespace Qt::Literals::StringLiterals;

namespace account_config_keys {

const QString hostListColumns = u"hostListColumns"_s;
const QString hostListGroupNavWidth = u"hostListGroupNavWidth"_s;
const QString hostListShowGroup = u"hostListShowGroup"_s;
const QString hardwareListShowType = u"hardwareListShowType"_s;
const QString deviceListShowType = u"deviceListShowType"_s;

std::optional<bool> boolOf(const std::optional<QString>& text) {
  if (!text) {
    return std::nullopt;
  }
  return *text == u"1"_s || *text == u"true"_s;
}

QString boolText(bool value) { return value ? u"true"_s : u"false"_s; }

}  // namespace account_config_keys

namespace acck = account_config_keys;

QCoro::Task<std::optional<QString>> VNConfig::getHostListConfigColumns() {
  co_return co_await accountGet(acck::hostListColumns);
}

QCoro::Task<> VNConfig::setHostListConfigColumns(QString value) {
  co_await accountSet(acck::hostListColumns, std::move(value));
}

QCoro::Task<std::optional<double>> VNConfig::getHostListGroupNavWidth() {
  const std::optional<QString> stored = co_await accountGet(acck::hostListGroupNavWidth);
  bool ok = false;
  const double width = stored ? stored->toDouble(&ok) : 0.0;
  co_return ok ? std::optional<double>(width) : std::nullopt;
}

QCoro::Task<> VNConfig::setHostListGroupNavWidth(double width) {
  co_await accountSet(acck::hostListGroupNavWidth,
                      QString::number(width, 'g', QLocale::FloatingPointShortest));
}

QCoro::Task<bool> VNConfig::getHostListShowGroup() {
  const std::optional<QString> stored = co_await accountGet(acck::hostListShowGroup);
  co_return acck::boolOf(stored).value_or(true);
}

QCoro::Task<> VNConfig::setHostListShowGroup(bool value) {
  co_await accountSet(acck::hostListShowGroup, acck::boolText(value));
}

QCoro::Task<std::optional<bool>> VNConfig::getHardwareListShowType() {
  const std::optional<QString> stored = co_await accountGet(acck::hardwareListShowType);
  co_return acck::boolOf(stored);
}

QCoro::Task<> VNConfig::setHardwareListShowType(bool value) {
  co_await accountSet(acck::hardwareListShowType, acck::boolText(value));
}

QCoro::Task<std::optional<bool>> VNConfig::getDeviceListIsListStyle() {
  const std::optional<QString> stored = co_await accountGet(acck::deviceListShowType);
  co_return acck::boolOf(stored);
}

QCoro::Task<> VNConfig::setDeviceListIsListStyle(bool value) {
  co_await accountSet(acck::deviceListShowType, acck::boolText(value));
}
