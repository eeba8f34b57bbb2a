#include "sub_window_utils.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <stdexcept>

#include "app_localizations.h"
#include "app_main_window_manager.h"
#include "app_sub_window_manger.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "l10n.h"
#include "multi_window.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

void SubWindowUtils::sendInfoToSubWindow(const QCborMap& map, const QString& method) {
  for (const std::shared_ptr<AppWindowBaseModel>& entry : AppMainWindowManager::share().entries()) {
    [](QString name, QString windowId, QCborMap payload) -> QCoro::Task<> {
      try {
        co_await AppWindowManager::share().sendMessageToSub(std::move(name), std::move(windowId),
                                                            std::move(payload));
      } catch (...) {
        // A window that closed meanwhile has nothing to be told.
      }
    }(method, entry->windowId, map);
  }
}

QString SubWindowUtils::makeVornRemoteDesktopKeyCode(const QString& remoteId,
                                                     std::optional<PluginType> pluginType,
                                                     const std::optional<QString>& instanceId) {
  QString keyCode = u"remoteScreen?remoteId="_s + remoteId + u"&pluginType="_s +
                    (pluginType ? QString::number(int(*pluginType)) : QString());
  if (instanceId) keyCode += u"&instanceId="_s + *instanceId;
  return keyCode;
}

QString SubWindowUtils::makeVornRemoteSplitScreenKeyCode(const QString& remoteId,
                                                         PluginType pluginType, qint64 screenIndex,
                                                         const QString& mainWindowId) {
  return u"remoteScreen?remoteId="_s + remoteId + u"&pluginType="_s +
         QString::number(int(pluginType)) + u"&screenIndex="_s + QString::number(screenIndex) +
         u"&splitScreenMainWindowId="_s + mainWindowId;
}

std::optional<ParsedKeyCode> SubWindowUtils::parseKeyCode(const QString& keyCode) {
  if (keyCode.isEmpty()) return std::nullopt;
  const QUrl url(keyCode, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  ParsedKeyCode parsed;
  parsed.path = url.path();
  const QUrlQuery query(url);
  const auto items = query.queryItems(QUrl::FullyDecoded);
  // The first occurrence of a name counts, as an address reader's map would keep it.
  for (const auto& item : items) {
    if (!parsed.query.contains(item.first)) parsed.query.insert(item.first, item.second);
  }
  return parsed;
}

std::optional<PluginType> SubWindowUtils::pluginTypeAt(qint64 index) {
  if (index < 0 || index >= kPluginTypeCount) return std::nullopt;
  return PluginType(int(index));
}

std::optional<PluginType> SubWindowUtils::pluginTypeAt(const QString& indexText) {
  bool ok = false;
  const qint64 index = indexText.toLongLong(&ok);
  return ok ? pluginTypeAt(index) : std::nullopt;
}

std::optional<QString> SubWindowUtils::extractMainWindowIdFromVornRemoteSplitScreenKeyCode(
    const QString& keyCode) {
  const auto parsed = parseKeyCode(keyCode);
  if (!parsed || !parsed->has(u"splitScreenMainWindowId"_s)) return std::nullopt;
  return parsed->value(u"splitScreenMainWindowId"_s);
}

std::optional<QString> SubWindowUtils::extractRemoteIdFromVornRemoteSplitScreenKeyCode(
    const QString& keyCode) {
  const auto parsed = parseKeyCode(keyCode);
  if (!parsed || !parsed->has(u"remoteId"_s)) return std::nullopt;
  return parsed->value(u"remoteId"_s);
}

QCoro::Task<qint64> SubWindowUtils::getSubWindowHwnd() {
  if (!AppWindowManager::share().isSubWindow()) co_return 0;
  try {
    vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
    if (host == nullptr) throw vn::toolkit::MultiWindowError(u"no window host"_s);
    bool ok = false;
    const qint64 id = AppSubWindowManger::share().windowId().value_or(u"-1"_s).toLongLong(&ok);
    vn::toolkit::WindowController controller(*host, ok ? id : -1);
    co_return co_await controller.nativeHandle();
  } catch (const std::exception& error) {
    qWarning("%s", qPrintable(u"获取 hwnd 失败: "_s + QString::fromUtf8(error.what())));
  }
  co_return 0;
}

std::optional<qint64> SubWindowUtils::extractScreenIndexFromVornRemoteSplitScreenKeyCode(
    const QString& keyCode) {
  const auto parsed = parseKeyCode(keyCode);
  if (!parsed || !parsed->has(u"screenIndex"_s)) return std::nullopt;
  bool ok = false;
  const qint64 index = parsed->value(u"screenIndex"_s).toLongLong(&ok);
  return ok ? std::optional<qint64>(index) : std::nullopt;
}

QStringList SubWindowUtils::rpcWindowsListAbstractKeys() {
  return {u"badgeWillConnect_"_s,           u"badgeInterrupt_"_s,
          u"badgeConnectGroup"_s,           u"badgeVoiceOtherStart_"_s,
          u"badgeVoiceSelfStart_"_s,        u"badgeVoiceBusy_"_s,
          u"badgeVoiceRetry_"_s,            u"badgeVoiceOtherReject_"_s,
          u"badgeChat_"_s,                  u"badgeChangeControlWaiting_"_s,
          u"badgeChangeControlRequest_"_s,  u"badgeKMRemotePermissionOption_"_s,
          u"badgeKMPermissionOption_"_s,    u"badgeKMPermissionClipboard_"_s,
          u"badgeKMPermissionFile_"_s,      u"deviceListControl_"_s,
          u"badgeAdddBlack_"_s};
}

QStringList SubWindowUtils::rightBottomWindowsListAbstractKeys() {
  return {u"badgeWillConnect_"_s,          u"badgeConnectGroup"_s,
          u"badgeVoiceOtherStart_"_s,      u"badgeVoiceSelfStart_"_s,
          u"badgeVoiceBusy_"_s,            u"badgeVoiceRetry_"_s,
          u"badgeVoiceOtherReject_"_s,     u"badgeChangeControlWaiting_"_s,
          u"badgeChangeControlRequest_"_s, u"badgeKMPermissionOption_"_s,
          u"badgeKMPermissionClipboard_"_s, u"badgeKMPermissionFile_"_s,
          u"deviceListControl_"_s,         u"badgeAdddBlack_"_s};
}

QStringList SubWindowUtils::rpcSingleIndexConnectWindowAbstractKeys() {
  return {u"badgeCancelConfirm_"_s,        u"badgeVoiceOtherStart_"_s,
          u"badgeVoiceSelfStart_"_s,       u"badgeVoiceBusy_"_s,
          u"badgeVoiceRetry_"_s,           u"badgeVoiceOtherReject_"_s,
          u"badgeChat_"_s,                 u"badgeChangeControlRequest_"_s,
          u"badgeKMRemotePermissionOption_"_s, u"badgeKMPermissionOption_"_s,
          u"badgeKMPermissionClipboard_"_s, u"badgeKMPermissionFile_"_s,
          u"deviceListControl_"_s};
}

bool SubWindowUtils::keyCodeMatches(const QString& keyCode, const QStringList& prefixes) {
  for (const QString& prefix : prefixes) {
    if (keyCode.contains(prefix)) return true;
  }
  return false;
}

QCoro::Task<> SubWindowUtils::rpcDisconnectCloseControlledAllWindows() {
  const QStringList prefixes = rpcWindowsListAbstractKeys();
  const WindowDataList registry = co_await AppWindowManager::share().getMainWindowsData();
  QList<AppWindowBaseModel> matched;
  for (const auto& [keyCode, entry] : registry) {
    if (keyCodeMatches(keyCode, prefixes)) matched.append(entry);
  }
  for (const AppWindowBaseModel& entry : matched) {
    const QString windowId = entry.windowId;
    co_await AppWindowCreateManager::share().closeWindow(windowId);
    const QString keyCode = entry.keyCode;
    co_await deleteRightBottomSubWindow(keyCode);
  }
}

QCoro::Task<> SubWindowUtils::deleteRightBottomSubWindow(QString keyCode) {
  if (!keyCodeMatches(keyCode, rightBottomWindowsListAbstractKeys())) co_return;
  QCborMap payload;
  payload.insert(u"keyCode"_s, keyCode);
  const QString method = u"methodRightBottomDelete"_s;
  try {
    co_await AppWindowManager::share().sendMessageToMain(method, payload);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[sub_window_utils] [deleteRightBottomSubWindow] "_s +
                      QString::fromUtf8(error.what()));
  }
}

QCoro::Task<bool> SubWindowUtils::mainWindowHasDataButNotCreate(QCborMap registry) {
  const QCborValue entry = registry.value(u"badgeConnectGroup"_s);
  if (entry.isUndefined()) co_return false;
  vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
  if (host == nullptr) co_return false;
  const QList<qint64> liveIds = co_await host->getAllSubWindowIds();
  if (liveIds.isEmpty()) co_return false;
  bool ok = false;
  qint64 windowId = entry.toMap().value(u"windowId"_s).toString().toLongLong(&ok);
  if (!ok) windowId = 0;
  co_return !liveIds.contains(windowId);
}

QCoro::Task<> SubWindowUtils::masterCloseChatWindow(QString connectionId) {
  const QString keyCode = masterChatKeyCode(connectionId);
  const WindowDataList registry = co_await AppWindowManager::share().getMainWindowsData();
  for (const auto& [key, entry] : registry) {
    if (key != keyCode) continue;
    const QString windowId = entry.windowId == u"-1"_s ? QString() : entry.windowId;
    co_await AppWindowCreateManager::share().closeWindow(windowId);
    co_return;
  }
}

QVariantList jsonDecodeStrToList(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return {};
  const QString text = value.toString();
  if (text.isEmpty() || text == u"null"_s) return {};
  QJsonParseError error{};
  // Wrapped in a list, so that a top-level number or text decodes too (and then is no list).
  const QJsonDocument document = QJsonDocument::fromJson('[' + text.toUtf8() + ']', &error);
  if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
    throw std::invalid_argument("jsonDecodeStrToList: " + error.errorString().toStdString());
  }
  const QJsonValue decoded = document.array().first();
  return decoded.isArray() ? decoded.toArray().toVariantList() : QVariantList();
}

QString getPluginAlertTip(const QString& name) {
  const AppLocalizations& texts = l10n();
  if (name == u"desktop"_s) return texts.rdMenuDesktop();
  if (name == u"file"_s) return texts.rdMenuFile();
  if (name == u"cmd-ssh"_s) return u"CMD/SSH"_s;
  if (name == u"cmd2"_s) return u"CMD"_s;
  if (name == u"ssh"_s) return u"SSH"_s;
  if (name == u"newcamera"_s) return texts.camera();
  if (name == u"rdp"_s) return u"RDP"_s;
  if (name == u"forward"_s) return texts.portMapping();
  if (name == u"foldershare"_s) return texts.folderShare();
  if (name == u"usbip"_s) return u"USBIP"_s;
  return {};
}

QString getPluginTypeTip(const QString& name) { return l10n().remoteInProgress(getPluginAlertTip(name)); }
