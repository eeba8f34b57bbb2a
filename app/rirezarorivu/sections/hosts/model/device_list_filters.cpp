#include "device_list_filters.h"

#include "app_localizations.h"
#include "vn_host.h"
#include "vn_host_view_model_extension.h"

QList<std::shared_ptr<VNHost>> DeviceListFilters::apply(
    const QList<std::shared_ptr<VNHost>>& hosts) const {
  const bool byTime = loginTimeStart && loginTimeEnd;
  QList<std::shared_ptr<VNHost>> kept;
  kept.reserve(hosts.size());
  for (const auto& host : hosts) {
    if (isOnline && host->isOnline() != *isOnline) continue;
    if (systemType && !VNHostViewModelExtension::isSystemType(*host, *systemType)) continue;
    if (byTime) {
      const auto time = host->loginTime();
      if (!time || !(*time > *loginTimeStart) || !(*time < *loginTimeEnd)) continue;
    }
    kept.append(host);
  }
  return kept;
}

QString DeviceFilterModel::displayLabel(const AppLocalizations& texts) const {
  if (labelBuilder) return labelBuilder(texts);
  return name.value_or(QString());
}

QString DeviceFilters::displayName(const AppLocalizations& texts) const {
  return titleBuilder ? titleBuilder(texts) : QString();
}

const QList<DeviceFilters>& DeviceFilters::allFilterList() {
  static const QList<DeviceFilters> list = [] {
    const auto named = [](const char* name, SystemType type) {
      return DeviceFilterModel{QString::fromLatin1(name), {}, type};
    };
    DeviceFilters state{DeviceFilterType::state,
                        {DeviceFilterModel{std::nullopt,
                                           [](const AppLocalizations& t) { return t.online(); }, true},
                         DeviceFilterModel{std::nullopt,
                                           [](const AppLocalizations& t) { return t.offline(); }, false}},
                        [](const AppLocalizations& t) { return t.deviceState(); },
                        2};
    DeviceFilters os{DeviceFilterType::os,
                     {named("Windows", SystemType::windows), named("macOS", SystemType::macos),
                      named("Linux", SystemType::linux), named("Android", SystemType::android),
                      named("iOS", SystemType::ios),
                      DeviceFilterModel{std::nullopt,
                                        [](const AppLocalizations& t) { return t.smartHardware(); },
                                        SystemType::kvm}},
                     [](const AppLocalizations& t) { return t.service(); },
                     3};
    return QList<DeviceFilters>{state, os};
  }();
  return list;
}
