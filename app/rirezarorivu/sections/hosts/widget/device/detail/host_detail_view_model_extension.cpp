#include "host_detail_view_model_extension.h"

#include <QtCore/QLocale>

#include "app_localizations.h"
#include "vn_host.h"
#include "vn_host_view_model_extension.h"

namespace HostDetailViewModelExtension {

HostDetailItems getDetailTopList(const VNHost& host) {
  HostDetailItems items;
  if (!host.fcStateInfo) {
    items.append({[](const AppLocalizations& texts) { return texts.deviceName(); }, host.name(),
                  HostDetailItemValueType::name, HostDetailItemAccessoryType::edit});
  }
  items.append({[](const AppLocalizations& texts) { return texts.hwHardwareColumnRemark(); }, host.description(),
                HostDetailItemValueType::description, HostDetailItemAccessoryType::edit});
  items.append({[](const AppLocalizations& texts) { return texts.fastcode(); },
                VNHostViewModelExtension::showFastcode(host), HostDetailItemValueType::fastcode,
                HostDetailItemAccessoryType::copy});
  return items;
}

HostDetailItems getDetailBottomList(const VNHost& host) {
  const std::optional<QDateTime> login = host.loginTime();
  return {{[](const AppLocalizations& texts) { return texts.lastIp(); }, host.ip(), HostDetailItemValueType::other,
           HostDetailItemAccessoryType::none},
          {[](const AppLocalizations& texts) { return texts.lastTime(); },
           login ? std::optional<QString>(login->toString(u"yyyy-MM-dd HH:mm:ss")) : std::nullopt,
           HostDetailItemValueType::other, HostDetailItemAccessoryType::none}};
}

}  // namespace HostDetailViewModelExtension
