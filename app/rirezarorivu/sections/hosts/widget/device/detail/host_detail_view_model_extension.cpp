#include "host_detail_view_model_extension.h"

#include <QtCore/QLocale>

#include "app_localizations.h"
#include "extension_express_on_vn_host.h"
#include "l10n.h"
#include "plugin_store_manager.h"
#include "system_type.h"
#include "vn_host.h"
#include "vn_host_view_model_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace HostDetailViewModelExtension {

HostDetailItems getDetailTopList(const VNHost& host) {
  HostDetailItems items;
  if (!host.fcStateInfo) {
    items.append({[](const AppLocalizations& texts) { return texts.deviceAlias(); }, host.name(),
                  HostDetailItemValueType::name, HostDetailItemAccessoryType::edit});
  }
  items.append({[](const AppLocalizations& texts) { return texts.note(); }, host.description(),
                HostDetailItemValueType::description, HostDetailItemAccessoryType::edit});
  items.append({[](const AppLocalizations& texts) { return texts.fastcode(); },
                VNHostViewModelExtension::showFastcode(host), HostDetailItemValueType::fastcode,
                HostDetailItemAccessoryType::copy});
  return items;
}

namespace {

QString orDash(const QString& value) { return value.isEmpty() ? u"-"_s : value; }

// What a computer reports of its disk, graphics and network card; "unknown" (and the old "unknow")
// is no value.
QString hardwareOrDash(const QString& value) {
  const QString lower = value.toLower();
  return lower == u"unknown"_s || lower == u"unknow"_s ? u"-"_s : orDash(value);
}

HostDetailItemViewModel infoRow(QString (AppLocalizations::*label)() const, QString value) {
  return {[label](const AppLocalizations& texts) { return (texts.*label)(); }, std::move(value),
          HostDetailItemValueType::name, HostDetailItemAccessoryType::none};
}

}  // namespace

HostDetailItems getDetailBottomList(const VNHost& host) {
  const SystemType platform = ExtensionExpressOnVNHost::platform(host);
  const bool mobile = platform == SystemType::android || platform == SystemType::ios;
  const std::optional<QDateTime> login = host.loginTime();
  const QString name = host.name().isEmpty() ? host.pcNameText() : host.name();
  HostDetailItems items{
      infoRow(&AppLocalizations::lastIp, orDash(host.ip())),
      infoRow(&AppLocalizations::lastTime, login ? login->toString(u"yyyy-MM-dd HH:mm:ss"_s) : u"-"_s),
      infoRow(&AppLocalizations::deviceName, name),
      infoRow(&AppLocalizations::systemVersion, orDash(host.osName())),
      infoRow(&AppLocalizations::macAddress, orDash(host.mac().toUpper().replace(u'-', u':'))),
      infoRow(&AppLocalizations::processor, orDash(host.cpu())),
  };
  if (!mobile && !host.baseBoard().isEmpty()) items.append(infoRow(&AppLocalizations::mainBoard, host.baseBoard()));
  items.append(infoRow(&AppLocalizations::memory, orDash(host.memory())));
  if (!mobile) {
    items.append(infoRow(&AppLocalizations::masterDisk, hardwareOrDash(host.diskDrive())));
    items.append(infoRow(&AppLocalizations::graphics, hardwareOrDash(host.videoController())));
    items.append(infoRow(&AppLocalizations::networkCard, hardwareOrDash(host.networkAdapter())));
  }
  return items;
}

QCoro::Task<HostDetailItems> getSetupList(std::shared_ptr<VNHost> host, ResolutionReader readResolution) {
  const QString remoteId = host ? host->remoteId() : QString();
  QCoro::Task<DesktopResolutionType> reading =
      readResolution ? readResolution(remoteId) : PluginStoreManager::getResolutionType(remoteId);
  const DesktopResolutionType resolution = co_await std::move(reading);
  const bool automatic = resolution == DesktopResolutionType::auto_;
  const AppLocalizations& texts = l10n();
  HostDetailItems items;
  items.append({[](const AppLocalizations& t) { return t.resolution(); },
                automatic ? texts.autoResolution() : texts.keepOriginalResolution(), HostDetailItemValueType::name,
                HostDetailItemAccessoryType::none});
  items.append({[](const AppLocalizations& t) { return t.deviceOnlineFirstRemind(); }, std::nullopt,
                HostDetailItemValueType::name, HostDetailItemAccessoryType::onSwitch});
  items.append({[](const AppLocalizations& t) { return t.deviceTiming(); }, texts.notOn(),
                HostDetailItemValueType::name, HostDetailItemAccessoryType::toNext});
  co_return items;
}

}  // namespace HostDetailViewModelExtension
