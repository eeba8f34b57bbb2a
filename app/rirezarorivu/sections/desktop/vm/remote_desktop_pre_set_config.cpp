/*
 * Prepares a session's first desktop settings and sends them to its connector. initData builds a
 * property record from the host's saved settings or the user's template, applies the performance
 * rules, and then sends resolution, HDR, desktop mode and frame rate. Before the mode is sent,
 * ensureDesktopModeSupported checks it against what the remote's platform offers, which on macOS
 * can mean polling. The template and the installed services are shared by the whole engine, so a
 * change to either is seen by later sessions.
 */
#include "remote_desktop_pre_set_config.h"

#include <QtCore/QJsonDocument>

#include <variant>

#include "model/desktop/r_desktop_property.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "module_name.h"
#include "plugin_store_manager.h"
#include "sub_window_store.h"
#include "time_source.h"
#include "user_config_payload.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The intellect-support poll of a macOS remote: 60 reads 50 ms apart.
constexpr int kMacPollReads = 60;
constexpr qint64 kMacPollIntervalMs = 50;

// Empty means that services() falls back to its built-in object.
std::shared_ptr<RemoteDesktopPreSetConfig::Services>& preSetInstalled() {
  static std::shared_ptr<RemoteDesktopPreSetConfig::Services> services;
  return services;
}

std::optional<RemoteTemplateModuleConfig>& preSetTemplate() {
  static std::optional<RemoteTemplateModuleConfig> config;
  return config;
}

// The intellect-support property as an integer; none when the read gave no integer.
std::optional<qint64> preSetIntellectSupport(VNPluginDesktopConnector& connector) {
  // Integers of different widths are widened to qint64; a value of another type counts as no
  // answer, which the macOS poll treats differently from 0.
  const std::optional<PropertyValue> value = connector._getChannelPropertyData(RDesktopPropertyId::intellectModeSupport);
  if (!value) return std::nullopt;
  if (const auto* v = std::get_if<qint32>(&*value)) return *v;
  if (const auto* v = std::get_if<quint32>(&*value)) return *v;
  if (const auto* v = std::get_if<qint64>(&*value)) return *v;
  return std::nullopt;
}

// None when the connector or its host is missing, so a value also proves that the connector is not
// null.
std::optional<SystemType> preSetPlatform(const std::shared_ptr<VNPluginDesktopConnector>& connector) {
  const auto host = connector ? connector->host() : nullptr;
  if (!host) return std::nullopt;
  return host->expressPlatform();
}

}  // namespace

QList<KeyboardModeType> getKeyboardModeTabTypes() {
  return {KeyboardModeType::mobile, KeyboardModeType::desktop, KeyboardModeType::shortcut};
}

QCoro::Task<bool> RemoteDesktopPreSetConfig::Services::isRemoteSettingRecovery() {
  QCoro::Task<bool> asking = PluginStoreManager::isRemoteSettingRecovery();
  co_return co_await std::move(asking);
}

QCoro::Task<QString> RemoteDesktopPreSetConfig::Services::savedProperty(QString remoteId) {
  QCoro::Task<QString> reading = PluginStoreManager::currentRemoteDesktopProperty(std::move(remoteId));
  co_return co_await std::move(reading);
}

QCoro::Task<std::optional<RemoteTemplateModuleConfig>> RemoteDesktopPreSetConfig::Services::userTemplate() {
  std::optional<UserConfigPayload> payload;
  // A failed read is logged and leaves the payload empty, so callers see the same result as for a
  // user without a template.
  try {
    QCoro::Task<std::optional<UserConfigPayload>> reading =
        SubWindowStore::share().getUserConfig(QList<ModuleName>{ModuleName::remoteTemplate});
    payload = co_await std::move(reading);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[remote_desktop_pre_set_config] [initUserConfig] user configuration unreadable: "_s +
                      QString::fromUtf8(error.what()));
  }
  if (!payload) co_return std::nullopt;
  for (const ConfigModule& module : payload->configurations) {
    if (module.module() != ModuleName::remoteTemplate) continue;
    // Only the first remoteTemplate module counts: if its data has another type, the search ends
    // with no template.
    const auto* config = dynamic_cast<const RemoteTemplateModuleConfig*>(&module.configData());
    if (config != nullptr) co_return *config;
    break;
  }
  co_return std::nullopt;
}

QCoro::Task<> RemoteDesktopPreSetConfig::Services::setConfigToService(QString value) {
  QCoro::Task<bool> writing = SubWindowStore::share().setConfigToService(std::move(value));
  co_await std::move(writing);
}

QCoro::Task<> RemoteDesktopPreSetConfig::Services::saveProperty(QString remoteId, QString json) {
  // The store takes the JSON first and the id second, the reverse of this method. Both are
  // QString, so the compiler would not notice a swap.
  QCoro::Task<bool> saving = PluginStoreManager::updateRemoteDesktopProperty(std::move(json), std::move(remoteId));
  co_await std::move(saving);
}

RemoteDesktopPreSetConfig::Services& RemoteDesktopPreSetConfig::services() {
  static Services defaults;
  return preSetInstalled() ? *preSetInstalled() : defaults;
}

// initData keeps a reference to the current services across its awaits, so replace them only while
// no initData is running.
void RemoteDesktopPreSetConfig::installServices(std::shared_ptr<Services> services) {
  preSetInstalled() = std::move(services);
}

// Created on first use. resetRemoteTplConfig destroys the object, so do not keep the reference
// past a reset.
RemoteTemplateModuleConfig& RemoteDesktopPreSetConfig::remoteTplConfig() {
  if (!preSetTemplate()) preSetTemplate() = RemoteTemplateModuleConfig::defaultConfig();
  return *preSetTemplate();
}

void RemoteDesktopPreSetConfig::resetRemoteTplConfig() { preSetTemplate().reset(); }

QCoro::Task<> RemoteDesktopPreSetConfig::initData(bool isSeamless, bool isSplitScreen, PluginType type,
                                                   QString remoteId) {
  Services& store = services();
  RdPropertyData record;
  // Taken once and held through the awaits below, so all settings of this run go to the same
  // connector.
  const std::shared_ptr<VNPluginDesktopConnector> connector = VNPluginMgr::share().desktopInterface(type, remoteId);
  const std::shared_ptr<VNHost> host = connector ? connector->host() : nullptr;
  const std::optional<SystemType> platform = preSetPlatform(connector);
  const bool harmony = platform == SystemType::harmony;

  std::optional<RemoteTemplateModuleConfig> tpl;
  QString saved;
  bool restoring = false;
  // Seamless sessions and harmony remotes skip both sources: tpl stays empty and nothing is
  // restored.
  if (!isSeamless && !harmony) {
    QCoro::Task<bool> asking = store.isRemoteSettingRecovery();
    restoring = co_await std::move(asking);
    if (!remoteId.isEmpty()) {
      QCoro::Task<QString> reading = store.savedProperty(remoteId);
      saved = co_await std::move(reading);
    }
    // The template is read only when saved settings will not be used: recovery is off, or nothing
    // is stored for the host.
    if (!(restoring && !saved.isEmpty())) {
      co_await initUserConfig(record);
      // A fast-code session counts as foreign unless the remote's address record says the code is
      // owned; a missing record counts as not owned.
      const bool foreignDevice = host && host->fcStateInfo && !(host->remoteAddrInfo && host->remoteAddrInfo->remote &&
                                                                 host->remoteAddrInfo->remote->ownedFastcode);
      if (foreignDevice || type != PluginType::desktop) {
        // The engine's template has to change as well, because tpl is copied from it just below.
        remoteTplConfig().enablePrivacyScreen = false;
        record.enablePrivacyScreen = false;
      }
      tpl = remoteTplConfig();
    }
  }
  const bool kvm = platform == SystemType::kvm || platform == SystemType::pexaw7;
  // The order matters: the template fills the record, saved settings then override it, and the
  // performance rules come last so that they act on the final values.
  record.startWithTemplate(tpl, platform == SystemType::android, kvm);
  const bool restored = restoring && !saved.isEmpty();
  if (restored) record.formJson(saved);
  // The second argument is true only for seamless sessions and harmony remotes; in other cases
  // either a template or a restored record exists.
  record.applyPerformanceRules(platform == SystemType::linux, !tpl && !restored, harmony);

  if (connector) {
    connector->_controlDesktopPresetSize(clarityWidth(record.currentClarity), clarityHeight(record.currentClarity));
    if (record.currentDesktopMode == DesktopMode::game && record.enableHDR) connector->controlDesktopSetHdr(true, false);
  }
  // Must finish before the mode is sent, since it may replace the record's mode. A macOS poll can
  // hold this step for almost three seconds.
  co_await ensureDesktopModeSupported(connector, isSplitScreen, record);
  if (connector) connector->_setDesktopMode(desktopModeNumber(record.currentDesktopMode), 0);
  // A frame rate lock takes effect only in the custom performance mode. That mode also leaves the
  // service's decoding setting as it is, while the other modes write "1".
  const bool custom = record.currentPerformanceMode == PerformanceMode::custom;
  const bool locked = custom && record.isFpsLocked;
  if (!custom) {
    QCoro::Task<> decoding = store.setConfigToService(u"1"_s);
    co_await std::move(decoding);
  }
  if (connector) connector->setFps(fpsNumber(record.currentFps), 0, locked);
}

QCoro::Task<> RemoteDesktopPreSetConfig::initUserConfig(RdPropertyData& record) {
  QCoro::Task<std::optional<RemoteTemplateModuleConfig>> reading = services().userTemplate();
  const std::optional<RemoteTemplateModuleConfig> user = co_await std::move(reading);
  if (user) {
    // The record is left alone here; initData passes the template to it later through
    // startWithTemplate.
    remoteTplConfig() = *user;
    co_return;
  }
  // Without a user template the same six values go into both the template and the record, so keep
  // the two lists in step.
  RemoteTemplateModuleConfig& defaults = remoteTplConfig();
  defaults.performanceMode = PerformanceMode::balance;
  defaults.clarity = Clarity::hd;
  defaults.fps = FPSType::fps30;
  defaults.fpsLock = false;
  defaults.desktopMode = DesktopMode::game;
  defaults.enableHardDecode = true;
  record.currentPerformanceMode = PerformanceMode::balance;
  record.currentClarity = Clarity::hd;
  record.currentFps = FPSType::fps30;
  record.isFpsLocked = false;
  record.currentDesktopMode = DesktopMode::game;
  record.isEnableHardDecode = true;
}

// The record is used by reference after suspension, so it must outlive the returned task.
QCoro::Task<bool> RemoteDesktopPreSetConfig::ensureDesktopModeSupported(
    std::shared_ptr<VNPluginDesktopConnector> connector, bool isSplitScreen, RdPropertyData& record,
    bool allowMacPoll) {
  if (record.currentDesktopMode != DesktopMode::intellect) co_return false;
  QCoro::Task<QList<DesktopMode>> listing = _getAvailableDesktopModes(connector, allowMacPoll, record.currentDesktopMode);
  const QList<DesktopMode> offered = co_await std::move(listing);
  // An empty list means nothing better is known, as for iOS and Android, and the mode stays. A
  // Linux remote offers game and quality but not intellect, so a saved intellect becomes game.
  if (offered.isEmpty() || offered.contains(DesktopMode::intellect)) co_return false;
  record.currentDesktopMode = offered.contains(DesktopMode::game) ? DesktopMode::game : offered.first();
  VnLogger::info(u"[remote_desktop_pre_set_config] [ensureDesktopModeSupported] intellect not offered, now "_s +
                 toString(record.currentDesktopMode));
  const auto host = connector ? connector->host() : nullptr;
  // A split-screen window changes only its own record; other windows also store the new mode for
  // the host.
  if (!isSplitScreen && host) {
    QCoro::Task<> saving = services().saveProperty(host->remoteId(), QString::fromUtf8(record.toJson()));
    co_await std::move(saving);
  }
  co_return true;
}

QCoro::Task<QList<DesktopMode>> RemoteDesktopPreSetConfig::_getAvailableDesktopModes(
    std::shared_ptr<VNPluginDesktopConnector> connector, bool allowMacPoll, DesktopMode current) {
  const std::optional<SystemType> platform = preSetPlatform(connector);
  if (!platform) co_return QList<DesktopMode>{DesktopMode::game};
  const SystemType p = *platform;
  const auto host = connector->host();
  bool intellect = p == SystemType::windows || p == SystemType::pexaw7;
  if (p == SystemType::macos) {
    // The poll is worth its wait only when intellect is the mode in use; otherwise one read
    // decides whether it is listed.
    if (allowMacPoll && current == DesktopMode::intellect) {
      intellect = co_await _macShouldShowIntellectAfterPoll(connector);
    } else {
      const std::optional<qint64> support = preSetIntellectSupport(*connector);
      intellect = support && *support != 0;
    }
  }
  // Windows gets intellect, game, speed, quality and, unless the host is overseas, realColor; kvm
  // gets game and quality; pexaw7 gets intellect, game and quality.
  QList<DesktopMode> modes;
  if (intellect) modes << DesktopMode::intellect;
  if (p != SystemType::ios && p != SystemType::android) modes << DesktopMode::game;
  if (p == SystemType::windows || p == SystemType::macos) modes << DesktopMode::speed;
  if (p == SystemType::windows || p == SystemType::macos || p == SystemType::linux || p == SystemType::kvm ||
      p == SystemType::pexaw7) {
    modes << DesktopMode::quality;
  }
  if ((p == SystemType::windows || p == SystemType::macos || p == SystemType::linux) && !(host && host->overseas())) {
    modes << DesktopMode::realColor;
  }
  co_return modes;
}

QCoro::Task<bool> RemoteDesktopPreSetConfig::_macShouldShowIntellectAfterPoll(
    std::shared_ptr<VNPluginDesktopConnector> connector) {
  bool sawZero = false;
  for (int read = 0; read < kMacPollReads; ++read) {
    // The first read is immediate, so a full poll waits 59 times, 2950 ms in all. Answers of 0, 0,
    // 1 return true after 100 ms.
    if (read > 0) co_await vn::toolkit::sleepFor(kMacPollIntervalMs);
    const std::optional<qint64> support = preSetIntellectSupport(*connector);
    if (support && *support != 0) co_return true;
    // A zero does not end the poll, because a later read may still report support.
    if (support) sawZero = true;
  }
  // A remote that never answered a number keeps the mode; one that said 0 loses it.
  co_return !sawZero;
}
