// The main side of the remote-control settings switches and of session life and window
// housekeeping.

#include <QtCore/QCborArray>

#include "app_main_window_manager.h"
#include "app_window_create_manager.h"
#include "host_store_manager.h"
#include "plugin_manager_helper.h"
#include "plugin_store_manager_p.h"
#include "plugin_store_payload.h"
#include "plugin_store_services.h"
#include "sub_window_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using namespace plugin_store;

namespace {

bool settingOr(VNRcConfigKeys key, bool unset) {
  return PluginStoreServices::instance().settingFlag(key).value_or(unset);
}

QCoro::Task<QCborValue> runMethodGetRemoteControlSettingCloseConfirm(QCborMap) {
  co_return settingOr(VNRcConfigKeys::remoteControlCloseConfirm, true);
}

QCoro::Task<QCborValue> runMethodSetRemoteControlSettingCloseConfirm(QCborMap payload) {
  HostStoreManager::setRemoteControlSettingCloseConfirm(
      PluginStorePayload(payload).flag(u"isCloseConfirm"_s));
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodGetAiReportSettingCloseConfirm(QCborMap) {
  co_return HostStoreManager::getAiReportSettingCloseConfirm();
}

QCoro::Task<QCborValue> runMethodSetAiReportSettingCloseConfirm(QCborMap payload) {
  HostStoreManager::setAiReportSettingCloseConfirm(PluginStorePayload(payload).flag(u"isCloseConfirm"_s));
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodIsRemoteSettingRecovery(QCborMap) {
  co_return settingOr(VNRcConfigKeys::remoteControlSettingSyn, false);
}

QCoro::Task<QCborValue> runMethodIsRemoteControlSettingFullScreen(QCborMap) {
  co_return HostStoreManager::isEnableFullScreenControl();
}

QCoro::Task<QCborValue> runMethodIsRemoteControlSettingMoveUpShowTitle(QCborMap) {
  co_return settingOr(VNRcConfigKeys::remoteControlMoveUpShowTitle, false);
}

QCoro::Task<QCborValue> runMethodVideoPath(QCborMap) {
  co_return PluginStoreServices::instance().settingText(VNRcConfigKeys::screenshotsPath);
}

QCoro::Task<QCborValue> runMethodGetRemotePrivacySettings(QCborMap) {
  co_return QCborArray{settingOr(VNRcConfigKeys::syncClipboardByFastcode, true),
                       settingOr(VNRcConfigKeys::transferFileByFastcode, true)};
}

// A "pluginType" that names a feature; anything else fails the handler.
PluginType pluginTypeOf(const PluginStorePayload& payload) {
  const std::optional<PluginType> type = SubWindowUtils::pluginTypeAt(payload.number(u"pluginType"_s));
  if (!type) throw PluginStorePayloadError("payload key \"pluginType\" names no feature");
  return *type;
}

// The id a feature connection is registered under: the partner ID for a session opened by it.
QString connectionId(const PluginStorePayload& payload) {
  return payload.flag(u"isFastCode"_s) ? payload.text(u"fastCode"_s) : payload.text(u"remoteId"_s);
}

QCoro::Task<QCborValue> runMethodChannelControlClose(QCborMap payload) {
  try {
    const PluginStorePayload p(payload);
    const PluginType type = pluginTypeOf(p);
    PluginStoreServices::instance().disconnectPlugin(connectionId(p), type);
  } catch (...) {
    VnLogger::warning(u"[plugin_store_manager] [_runMethodChannelControlClose] "_s +
                      windowErrorText(std::current_exception()));
  }
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodPluginDisconnectTag(QCborMap payload) {
  try {
    const PluginStorePayload p(payload);
    const PluginType type = pluginTypeOf(p);
    const QString id = connectionId(p);
    PluginStoreServices& services = PluginStoreServices::instance();
    services.disconnectPlugin(id, type);
    const QString fastCode = p.text(u"fastCode"_s);
    if (p.flag(u"isFastCode"_s) && !fastCode.isEmpty() && type != PluginType::extendScreen) {
      services.resetFastcodeConnectCounter(fastCode);
    }
    QCoro::Task<> closing = services.closeMasterChatWindow(id);
    co_await std::move(closing);
  } catch (...) {
    VnLogger::warning(u"[plugin_store_manager] [_runMethodPluginDisconnectTag] "_s +
                      windowErrorText(std::current_exception()));
  }
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodFastcodeCtrlHistory(QCborMap payload) {
  try {
    const PluginStorePayload p(payload);
    const QString fastCode = p.text(u"fastCode"_s);
    const qint64 type = p.number(u"pluginType"_s);
    const QString visitCode = p.text(u"visitCode"_s);
    QCoro::Task<bool> recording =
        PluginStoreServices::instance().recordFastcodeControl(fastCode, type, visitCode);
    co_return co_await std::move(recording);
  } catch (...) {
    VnLogger::warning(u"[plugin_store_manager] [_runMethodFastcodeCtrlHistory] "_s +
                      windowErrorText(std::current_exception()));
  }
  co_return false;
}

QCoro::Task<QCborValue> runMethodCloseRemoteOtherSubWindow(QCborMap payload) {
  const QString remoteId = PluginStorePayload(payload).text(u"remoteid"_s);
  if (remoteId.isEmpty()) co_return nullAnswer();
  QStringList keyCodes{u"badgeVoiceSelfStart_"_s + remoteId};
  for (int n = 0; n < 3; ++n) {
    keyCodes.append(u"badgeKMRemotePermissionOption_"_s + QString::number(n) + u"_"_s + remoteId);
  }
  for (const QString& keyCode : keyCodes) {
    const auto entry = AppMainWindowManager::share().entry(keyCode);
    if (!entry) continue;
    const QString windowId = entry->windowId;
    QCoro::Task<> releasing = PluginStoreServices::instance().releaseBottomRightPlace(keyCode);
    co_await std::move(releasing);
    QCoro::Task<> closing = AppWindowCreateManager::share().closeWindow(windowId);
    co_await std::move(closing);
  }
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodRemoveKeycodeDataMap(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString remoteId = p.text(u"remoteid"_s);
  const PluginType type = pluginTypeOf(p);
  AppMainWindowManager::share().removeMainWindowDataByKeyCode(
      SubWindowUtils::makeVornRemoteDesktopKeyCode(remoteId, type));
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodFindAllPluginConnectWindowIdList(QCborMap) {
  QCoro::Task<QStringList> finding = PluginManagerHelper::findAllPluginConnectWindowIdList();
  co_return idListText(co_await std::move(finding));
}

QCoro::Task<QCborValue> runMethodFindWindowIdListWithRemoteId(QCborMap payload) {
  const PluginStorePayload p(payload);
  const std::optional<QString> remoteId = p.optionalText(u"remoteId"_s);
  std::optional<PluginType> type;
  if (const std::optional<qint64> index = p.optionalNumber(u"pluginType"_s)) {
    type = SubWindowUtils::pluginTypeAt(*index);
    if (!type) throw PluginStorePayloadError("payload key \"pluginType\" names no feature");
  }
  const bool excludeSplitScreen = p.contains(u"excludeSplitScreen"_s) && p.flag(u"excludeSplitScreen"_s);
  QCoro::Task<QStringList> finding =
      PluginManagerHelper::findWindowIdListWithRemoteId(remoteId, type, excludeSplitScreen);
  co_return idListText(co_await std::move(finding));
}

QCoro::Task<QCborValue> runMethodHandleNoSleepIfNeeded(QCborMap) {
  QCoro::Task<> handling = PluginManagerHelper::handleNoSleepImpl();
  co_await std::move(handling);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodSwitchVersion(QCborMap) { co_return HostStoreManager::switchVersion(); }

}  // namespace

QList<HandlerEntry> plugin_store::settingsHandlers() {
  return {
      {u"methodGetRemoteControlSettingCloseConfirm"_s, runMethodGetRemoteControlSettingCloseConfirm},
      {u"methodSetRemoteControlSettingCloseConfirm"_s, runMethodSetRemoteControlSettingCloseConfirm},
      {u"methodGetAiReportSettingCloseConfirm"_s, runMethodGetAiReportSettingCloseConfirm},
      {u"methodSetAiReportSettingCloseConfirm"_s, runMethodSetAiReportSettingCloseConfirm},
      {u"methodIsRemoteSettingRecovery"_s, runMethodIsRemoteSettingRecovery},
      {u"HostStoreCurrentEnableSyncRemotePerm"_s, runMethodIsRemoteSettingRecovery},
      {u"methodIsRemoteControlSettingFullScreen"_s, runMethodIsRemoteControlSettingFullScreen},
      {u"methodIsRemoteControlSettingMoveUpShowTitle"_s, runMethodIsRemoteControlSettingMoveUpShowTitle},
      {u"methodVideoPath"_s, runMethodVideoPath},
      {u"GetRemotePrivacySettings"_s, runMethodGetRemotePrivacySettings},
      {u"methodChannelControlClose"_s, runMethodChannelControlClose},
      {u"pluginDisconnectTag"_s, runMethodPluginDisconnectTag},
      {u"fastcodeCtrlHistory"_s, runMethodFastcodeCtrlHistory},
      {u"methodCloseRemoteOtherSubWindow"_s, runMethodCloseRemoteOtherSubWindow},
      {u"methodRemoveKeycodeDataMapAfterSubWindowHideInCloseProgress"_s, runMethodRemoveKeycodeDataMap},
      {u"FindAllPluginConnectWindowIdList"_s, runMethodFindAllPluginConnectWindowIdList},
      {u"FindWindowIdListWithRemoteId"_s, runMethodFindWindowIdListWithRemoteId},
      {u"HandleNoSleepIfNeeded"_s, runMethodHandleNoSleepIfNeeded},
      {u"methodSwitchVersion"_s, runMethodSwitchVersion},
  };
}
