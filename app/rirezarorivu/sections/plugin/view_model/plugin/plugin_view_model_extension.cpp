#include "plugin_view_model_extension.h"

#include <QtCore/QUrl>

#include <algorithm>

#include "app_localizations.h"
#include "extend_screen_model.h"
#include "extension_express_on_vn_host.h"
#include "extension_w7pro_on_vn_host.h"
#include "global.h"
#include "install_settings.h"
#include "l10n.h"
#include "sys_future_support.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "wake_up_state.h"

using namespace Qt::Literals::StringLiterals;

namespace PluginViewModelExtension {

namespace {

PluginItemModel item(PluginItemType type, int glyph, QString title) {
  PluginItemModel model;
  model.type = type;
  model.iconData = glyph;
  model.title = std::move(title);
  return model;
}

bool isPartnerIdHost(const VNHost& host) { return host.fcStateInfo.has_value(); }

bool isPhonePlatform(SystemType type) { return type == SystemType::ios || type == SystemType::android; }

// The signed-in account's user id, as the host manager knows it.
QString userIdText() { return VNHost::localOwnerId(); }

QString consoleLink(const QString& remoteId, const QString& userId, const QString& type) {
  const QString inner = u"/remote/view?remoteid="_s + remoteId + u"&userid="_s + userId + u"&type="_s + type;
  return webConsoleAddress() + u"/login?redirect="_s + QString::fromLatin1(QUrl::toPercentEncoding(inner)) +
         u"&userid="_s + userId;
}

}  // namespace

QString webConsoleAddress() {
  QString host = vn::platform::installSetting(u"web_console"_s, u"host"_s);
  while (host.endsWith(u'/')) host.chop(1);
  if (host.isEmpty()) return {};
  return host.contains(u"://"_s) ? host : u"https://"_s + host;
}

QString shortLinkAddress() {
  // The maker's short-link service, as the activity page reaches it; not the extended screen's
  // QR host, which only the phone app reads and no browser reaches.
  QString host = vn::platform::installSetting(u"web_pages"_s, u"short_link_host"_s).trimmed();
  while (host.endsWith(u'/')) host.chop(1);
  if (host.isEmpty()) return {};
  return host.contains(u"://"_s) ? host : u"https://"_s + host;
}

QList<PluginItemModel> getPluginList(const VNHost& host, const VNHost* second, bool withControl) {
  const AppLocalizations& texts = l10n();
  QList<PluginItemModel> items;
  if (withControl) items.append(item(PluginItemType::control, 59253, texts.desktopCtrl()));
  if (isPartnerIdHost(host)) {
    items.append(item(PluginItemType::watch, 59254, texts.desktopWatch()));
    items.append(item(PluginItemType::file, 59248, texts.remoteFile()));
    return items;
  }
  const SystemType platform = ExtensionExpressOnVNHost::platform(host);
  if (host.desktop()) items.append(item(PluginItemType::watch, 59254, texts.desktopWatch()));
  if (host.camera()) items.append(item(PluginItemType::camera, 59250, texts.camera()));
  if (host.file() && !isV4Uzi(host)) items.append(item(PluginItemType::file, 59248, texts.remoteFile()));
  if (host.cmd() && platform == SystemType::windows) {
    items.append(item(PluginItemType::cmd, 59252, u"CMD"_s));
  } else if (host.ssh()) {
    items.append(item(PluginItemType::ssh, 59255, u"SSH"_s));
  }
  if (platform == SystemType::windows) items.append(item(PluginItemType::rdp, 59251, u"RDP"_s));
  if (auto extend = getExtendScreenPluginItemModel(host, false)) items.append(std::move(*extend));
  if (host.portforward() || platform == SystemType::windows || platform == SystemType::linux ||
      platform == SystemType::macos || platform == SystemType::kvm) {
    items.append(item(PluginItemType::portforward, 59341, texts.portMapping()));
  }
  std::stable_sort(items.begin(), items.end(), [](const PluginItemModel& a, const PluginItemModel& b) {
    return sortOrder(a.type) < sortOrder(b.type);
  });
  if (second == nullptr) return items;
  const SystemType secondExpress = second->expressPlatform();
  if (isPartnerIdHost(*second) && secondExpress == SystemType::ios) {
    items.removeIf([](const PluginItemModel& m) { return m.type == PluginItemType::file; });
  }
  if (isPhonePlatform(secondExpress)) {
    items.removeIf([](const PluginItemModel& m) { return m.type == PluginItemType::portforward; });
  }
  return items;
}

QList<PluginItemModel> getSupportPluginList(const VNHost& host, const VNHost* second) {
  QList<PluginItemModel> items = getPluginList(host, second);
  const PluginItemModel::FeatureSupportCheck supported = [](PluginType type) {
    return SysFutureSupport::isSupportPlugin(type);
  };
  items.removeIf([&supported](const PluginItemModel& m) { return !m.isSupportPlugin(supported); });
  return items;
}

std::optional<PluginItemModel> getExtendScreenPluginItemModel(const VNHost& host, bool stateTitles) {
  if (host.isHarmonyOs() || !host.isHostPC()) {
    VnLogger::warning(u"[extend_screen] getPluginItemModel: not host pc"_s);
    return std::nullopt;
  }
  if (host.isShare()) {
    VnLogger::warning(u"[extend_screen] getPluginItemModel: share host"_s);
    return std::nullopt;
  }
  ExtendScreenModel& model = ExtendScreenModel::share();
  const AppLocalizations& texts = l10n();
  const QString tips = model.getExtendScreenTips(host);
  bool enabled = host.isSupportExtendScreen() && tips.isEmpty();
  const bool now = model.isExtendScreenNowByRemoteId(host);
  const bool flow = model.isExtendScreenFlowByRemoteId(host);
  QString title = texts.extendedScreenChanged();
  if (stateTitles) {
    if (now) {
      title = texts.extendedScreenStop();
      if (model.isStopping()) {
        title = texts.extendedScreenDisconnect();
        enabled = false;
      }
    } else if (flow) {
      title = texts.extendedScreenStarting();
      enabled = false;
    }
  } else if (flow && !now) {
    enabled = false;
  }
  PluginItemModel result = item(PluginItemType::extendScreen, now && stateTitles ? 59059 : 59249, title);
  result.isDisabled = !enabled;
  result.tips = tips;
  return result;
}

QList<PluginItemModel> getValueAddedServicesList(const VNHost& host) {
  if (Global::isInternational()) return {};
  const AppLocalizations& texts = l10n();
  const QString userId = userIdText();
  const QString remoteId = host.remoteId();
  PluginItemModel log = item(PluginItemType::log, 59181, texts.remoteLog());
  log.linkUrl = consoleLink(remoteId, userId, u"log"_s);
  PluginItemModel domain = item(PluginItemType::domainVisit, 59180, texts.vornicDomainAccess());
  domain.linkUrl = consoleLink(remoteId, userId, u"domain"_s);
  PluginItemModel wall = item(PluginItemType::screenWall, 59177, texts.screenWall());
  wall.linkUrl = shortLinkAddress() + u"/TLnScy"_s + u"?userid="_s + userId;
  return {log, domain, wall};
}

bool isMobile(const VNHost& host) {
  if (isPhonePlatform(ExtensionExpressOnVNHost::platform(host)) || isPhonePlatform(host.expressPlatform())) return true;
  return host.isOhosMobile();
}

bool canChangeLoginType(const VNHost& host) { return !isMobile(host); }

bool isV4Uzi(const VNHost& host) {
  return ExtensionExpressOnVNHost::platform(host) == SystemType::kvm &&
         ExtensionExpressOnVNHost::getEnvInfo(host).toLower().contains(u"v4uzi"_s);
}

QString getPexaW7Ip(const VNHost& host) {
  if (ExtensionExpressOnVNHost::platform(host) != SystemType::pexaw7) return {};
  const std::optional<WakeUpState> state = ExtensionW7proOnVNHost::wakeUpState(host);
  if (!state) return {};
  for (const WakeUpNetworkState* network : {&state->networks.wired, &state->networks.wireless, &state->networks.cellular}) {
    if (network->status && !network->ip.isEmpty()) return network->ip;
  }
  return {};
}

}  // namespace PluginViewModelExtension
