#include "control_utils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrl>

#include <algorithm>
#include <cmath>
#include <exception>
#include <type_traits>
#include <variant>

#include "app_localizations.h"
#include "app_main_window_manager.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "bool_value_notifier.h"
#include "l10n.h"
#include "mouse_helper.h"
#include "plugin_manager_helper.h"
#include "shell_helper.h"
#include "sub_window_utils.h"
#include "ub_badge_create_manager.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct State {
  std::shared_ptr<UbwGroupItemList> list = std::make_shared<UbwGroupItemList>();
  QHash<qint64, UbwGroupItemPtr> map;
  bool lastExtendScreen = false;
};

State& state() {
  static State s;
  return s;
}

void debugLine(const QString& text) {
  const QString engine = AppWindowManager::share().isSubWindow() ? u"sub-window"_s : u"main window"_s;
  VnLogger::debug(u"[control_utils] ["_s + engine + u"] "_s + text);
}

QString yesNo(bool ok) { return ok ? u"true"_s : u"false"_s; }

// A facade call that cannot reach the service library at all counts as a call on a link that is
// off: false (or nothing), and a line on the debug console.
template <typename Call>
auto facade(const char* what, Call call) -> decltype(call(VNRpcclientMgr::share())) {
  using Result = decltype(call(VNRpcclientMgr::share()));
  try {
    return call(VNRpcclientMgr::share());
  } catch (const std::exception& e) {
    debugLine(QString::fromLatin1(what) + u" failed: "_s + QString::fromUtf8(e.what()));
    if constexpr (!std::is_void_v<Result>) return Result{};
  }
}

void runDetached(QCoro::Task<> task, QString label) {
  [](QCoro::Task<> inner, QString what) -> QCoro::Task<> {
    try {
      co_await std::move(inner);
    } catch (const std::exception& e) {
      debugLine(what + u" failed: "_s + QString::fromUtf8(e.what()));
    }
  }(std::move(task), std::move(label));
}

std::optional<QString> registeredWindowId(const WindowDataList& registry, const QString& key) {
  for (const auto& [code, entry] : registry) {
    if (code == key) return entry.windowId;
  }
  return std::nullopt;
}

QCoro::Task<> registerPlaceholder(QString rootType, QString keyCode) {
  const AppWindowBaseModel model(true, rootType, keyCode, u"-1"_s, false);
  co_await AppWindowManager::share().sendMessageToMain(u"addOrUpdateMainWindowData"_s, model.toJsonFullMap());
}

QString pluginText(const QCborMap& entry) {
  const QCborValue plugin = entry.value(u"plugin"_s);
  return plugin.isString() ? plugin.toString() : QString();
}

int featureGroup(const QString& plugin) {
  if (plugin == u"desktop"_s) return 0;
  if (plugin == u"file"_s) return 1;
  if (plugin == u"cmd-ssh"_s || plugin == u"cmd2"_s || plugin == u"ssh"_s) return 2;
  return 3;
}

}  // namespace

std::shared_ptr<UbwGroupItemList> ControlUtils::dataList() { return state().list; }

QHash<qint64, UbwGroupItemPtr>& ControlUtils::_dataListMap() { return state().map; }

void ControlUtils::setControllingDataList(std::shared_ptr<UbwGroupItemList> list) {
  if (!list) list = std::make_shared<UbwGroupItemList>();
  state().list = std::move(list);
  _dataListMap().clear();
  for (const UbwGroupItemPtr& item : std::as_const(*state().list)) {
    if (!item) continue;
    if (const std::optional<qint64> index = item->cppControlModel.index()) _dataListMap().insert(*index, item);
  }
  _syncBeingControlledNotifier();
}

BoolValueNotifier& ControlUtils::isBeingControlledNotifier() {
  static BoolValueNotifier notifier(false);
  return notifier;
}

void ControlUtils::_syncBeingControlledNotifier() { isBeingControlledNotifier().setValue(!state().list->isEmpty()); }

QList<QCborMap> ControlUtils::serviceConnectionList() {
  QList<QCborMap> list;
  const std::optional<ServicePropertyValue> value =
      facade("getServiceProperty", [](VNRpcclientMgr& m) { return m.getServiceProperty(5, QString()); });
  if (!value || !std::holds_alternative<QString>(*value)) return list;
  const QJsonDocument document = QJsonDocument::fromJson(std::get<QString>(*value).toUtf8());
  if (!document.isArray()) return list;
  for (const QJsonValue& element : document.array()) {
    if (element.isObject()) list << QCborMap::fromJsonObject(element.toObject());
  }
  return list;
}

qint64 ControlUtils::readIndex(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble() && std::isfinite(value.toDouble())) return static_cast<qint64>(std::trunc(value.toDouble()));
  if (value.isString()) {
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    if (ok) return number;
  }
  return -1;
}

QCoro::Task<> ControlUtils::chatWithThisConnectAction(qint64 clientIdx, qint64 index, QString title) {
  const QString key = u"badgeChat_"_s + QString::number(index);
  const WindowDataList registry = co_await AppWindowManager::share().getMainWindowsData();
  if (const std::optional<QString> windowId = registeredWindowId(registry, key)) {
    co_await AppWindowCreateManager::share().subWindowShow(*windowId);
    co_await AppWindowCreateManager::share().subWindowOutDock(*windowId);
    co_return;
  }
  co_await registerPlaceholder(u"badgeChat"_s, key);
  QCborMap arguments;
  arguments.insert(u"repeatWindowImpByInner"_s, false);
  arguments.insert(u"windowType"_s, static_cast<int>(UbwChatWindowType::controlled));
  arguments.insert(u"clientIdx"_s, clientIdx);
  arguments.insert(u"index"_s, index);
  arguments.insert(u"title"_s, title);
  co_await UBBadgeCreateManager::share().createSubWindow(key, UBRootType::badgeChat, std::move(arguments));
}

QCoro::Task<> ControlUtils::startVoiceAction(qint64 clientIdx, qint64 index) {
  const QString key = u"badgeVoiceSelfStart_"_s + QString::number(index);
  const WindowDataList registry = co_await AppWindowManager::share().getMainWindowsData();
  if (const std::optional<QString> windowId = registeredWindowId(registry, key)) {
    try {
      co_await AppWindowCreateManager::share().subWindowShow(*windowId, std::nullopt, std::nullopt,
                                                             vn::toolkit::MonitorPlacement::root);
      co_await AppWindowCreateManager::share().subWindowOutDock(*windowId);
    } catch (const std::exception& e) {
      debugLine(u"startVoiceAction show error "_s + QString::fromUtf8(e.what()));
    }
    co_return;
  }
  co_await registerPlaceholder(u"badgeVoice"_s, key);
  _cppStartVoice(index);
  QCborMap arguments;
  arguments.insert(u"repeatWindowImpByInner"_s, false);
  arguments.insert(u"voiceWindowType"_s, static_cast<int>(UbwVoiceWindowType::selfStart));
  arguments.insert(u"clientIdx"_s, clientIdx);
  arguments.insert(u"index"_s, index);
  arguments.insert(u"title"_s, l10n().twoWayAudioRequest());
  co_await UBBadgeCreateManager::share().createSubWindow(key, UBRootType::badgeVoice, std::move(arguments));
}

void ControlUtils::_cppStartVoice(qint64 index) {
  const auto session = static_cast<uint32_t>(index);
  const bool saved = facade("saveVoiceParam", [&](VNRpcclientMgr& m) { return m.saveVoiceParam(session, 5); });
  const bool sent = facade("sendVoiceResponse", [&](VNRpcclientMgr& m) { return m.sendVoiceResponse(session, 5); });
  debugLine(u"_cppStartVoice %1 save_voice_param %2 send_voice_response %3"_s.arg(index).arg(yesNo(saved), yesNo(sent)));
}

QCoro::Task<> ControlUtils::askCloseThisConnectAction(qint64 clientIdx, qint64 index, CancelConfirmInterruptType type,
                                                      qsizetype position) {
  const QString key = u"badgeCancelConfirm_"_s + QString::number(index);
  const WindowDataList registry = co_await AppWindowManager::share().getMainWindowsData();
  if (const std::optional<QString> windowId = registeredWindowId(registry, key)) {
    runDetached(AppWindowCreateManager::share().subWindowOutDock(*windowId), u"askCloseThisConnectAction"_s);
    co_return;
  }
  QString remind;
  if (type == CancelConfirmInterruptType::voice) {
    remind = l10n().askInterruptVoice();
  } else {
    // The list may have changed since the caller read the position: nothing to ask about then.
    const UbwGroupItemList& list = *state().list;
    if (position < 0 || position >= list.size() || !list.at(position)) {
      debugLine(u"askCloseThisConnectAction position %1 outside the list of %2"_s.arg(position).arg(list.size()));
      co_return;
    }
    const UbwGroupItemAuthorCppControlModel& entry = list.at(position)->cppControlModel;
    remind = l10n().askInterrupt(entry.peername(), getPluginAlertTip(entry.plugin()));
  }
  co_await registerPlaceholder(u"badgeCancelConfirm"_s, key);
  QCborMap arguments;
  arguments.insert(u"repeatWindowImpByInner"_s, false);
  arguments.insert(u"showRemindIcon"_s, true);
  arguments.insert(u"clientIdx"_s, clientIdx);
  arguments.insert(u"index"_s, index);
  arguments.insert(u"interruptType"_s, static_cast<int>(type));
  arguments.insert(u"remindText"_s, remind);
  co_await UBBadgeCreateManager::share().createSubWindow(key, UBRootType::badgeCancelConfirm, std::move(arguments));
}

QCoro::Task<> ControlUtils::hangUpDisconnectAction(qint64 index) {
  const QList<QCborMap> services = serviceConnectionList();
  // Rebuild the list in the service's order. An extended-screen entry of this index is not a row
  // of its own: it marks the hang-up and is skipped, and the walk goes on, so the live controllers
  // listed after it stay.
  bool extendScreen = false;
  UbwGroupItemList rebuilt;
  for (const QCborMap& entry : services) {
    const qint64 entryIndex = readIndex(entry.value(u"index"_s));
    if (entryIndex == index && pluginText(entry) == u"extendscreen"_s) {
      extendScreen = true;
      continue;
    }
    if (const auto it = _dataListMap().constFind(entryIndex); it != _dataListMap().constEnd()) rebuilt << *it;
  }
  state().lastExtendScreen = extendScreen;
  *state().list = rebuilt;
  _syncBeingControlledNotifier();
  debugLine(u"hangUpDisconnectAction %1 rows left %2 extended screen %3"_s.arg(index).arg(rebuilt.size()).arg(yesNo(extendScreen)));
  if (rebuilt.isEmpty() && !extendScreen) {
    co_await SubWindowUtils::rpcDisconnectCloseControlledAllWindows();
    co_return;
  }
  QString session;
  enum class Kind { desktop, camera, other } kind = Kind::other;
  for (const QCborMap& entry : services) {
    if (readIndex(entry.value(u"index"_s)) != index) continue;
    const QCborValue value = entry.value(u"session"_s);
    session = value.isString() ? value.toString() : QString();
    const QString plugin = pluginText(entry);
    kind = plugin == u"desktop"_s ? Kind::desktop : plugin == u"newcamera"_s ? Kind::camera : Kind::other;
    break;
  }
  static const QStringList sounds{u"soundv1"_s, u"soundv2"_s, u"sound"_s};
  static const QStringList microphones{u"microphonev2"_s, u"microphonev1"_s, u"microphone"_s};
  for (const QCborMap& entry : services) {
    const QCborValue value = entry.value(u"session"_s);
    if ((value.isString() ? value.toString() : QString()) != session) continue;
    const QString plugin = pluginText(entry);
    qint64 target = index;
    if ((kind == Kind::desktop && sounds.contains(plugin)) || (kind == Kind::camera && microphones.contains(plugin))) {
      target = std::max<qint64>(readIndex(entry.value(u"index"_s)), 0);
    }
    runDetached(_hangUpDisconnectActionStopPlugin(target), u"stop_plugin"_s);
  }
}

QCoro::Task<> ControlUtils::_hangUpDisconnectActionStopPlugin(qint64 index) {
  const bool stopped =
      facade("stopPlugin", [&](VNRpcclientMgr& m) { return m.stopPlugin(static_cast<int>(index)); });
  debugLine(u"stop_plugin %1 %2"_s.arg(index).arg(yesNo(stopped)));
  if (stopped) {
    if (!facade("isConnect", [](VNRpcclientMgr& m) { return m.isConnect(); })) {
      co_await SubWindowUtils::rpcDisconnectCloseControlledAllWindows();
      co_await AppWindowManager::share().sendMessageToMain(u"connectGroupCppRpcDisconnect"_s);
    }
    co_return;
  }
  removeDataAction(index);
  const WindowDataList registry = co_await AppWindowManager::share().getMainWindowsData();
  for (const QString& prefix : {u"badgeChat_"_s, u"badgeVoiceOtherStart_"_s, u"badgeVoiceSelfStart_"_s,
                                u"badgeVoiceBusy_"_s, u"badgeVoiceRetry_"_s}) {
    const std::optional<QString> windowId = registeredWindowId(registry, prefix + QString::number(index));
    if (windowId) co_await AppWindowCreateManager::share().closeWindow(*windowId);
  }
}

void ControlUtils::removeDataAction(qint64 index) {
  UbwGroupItemList& list = *state().list;
  list.removeIf([index](const UbwGroupItemPtr& item) { return !item || item->newsCppIndex() == index; });
  _syncBeingControlledNotifier();
  try {
    runDetached(removeItemSyncCppData(), u"removeItemSyncCppData"_s);
    const auto session = static_cast<uint32_t>(index);
    const bool saved = facade("saveVoiceParam", [&](VNRpcclientMgr& m) { return m.saveVoiceParam(session, 0); });
    const bool sent = facade("sendVoiceResponse", [&](VNRpcclientMgr& m) { return m.sendVoiceResponse(session, 9); });
    debugLine(u"removeDataAction %1 save_voice_param %2 send_voice_response %3"_s.arg(index).arg(yesNo(saved), yesNo(sent)));
  } catch (const std::exception& e) {
    debugLine(u"removeDataAction error "_s + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<> ControlUtils::removeItemSyncCppData() { co_await syncControlStatus(); }

QCoro::Task<> ControlUtils::syncControlStatus() {
  bool flag = !serviceConnectionList().isEmpty();
  if (!flag) {
    const QStringList screens = co_await PluginManagerHelper::findAllPluginConnectWindowIdList();
    flag = !screens.isEmpty();
  }
  facade("notifyControlStatus", [&](VNRpcclientMgr& m) { return m.notifyControlStatus(flag); });
  debugLine(u"syncControlStatus notify_server_hascontrol "_s + yesNo(flag));
}

std::optional<bool> ControlUtils::hangUpVoiceAction(qint64 index) {
  const auto session = static_cast<uint32_t>(index);
  facade("saveVoiceParam", [&](VNRpcclientMgr& m) { return m.saveVoiceParam(session, 0); });
  const bool sent = facade("sendVoiceResponse", [&](VNRpcclientMgr& m) { return m.sendVoiceResponse(session, 9); });
  debugLine(u"hangUpVoiceAction %1 send_voice_response %2"_s.arg(index).arg(yesNo(sent)));
  if (!sent) return std::nullopt;
  bool anyVoice = false;
  for (const UbwGroupItemPtr& item : std::as_const(*state().list)) {
    if (!item) continue;
    if (item->newsCppIndex() == index) item->isVoicing = false;
    anyVoice = anyVoice || item->isVoicing;
  }
  return anyVoice;
}

void ControlUtils::setUpCheckBoxAction(qint64 index, qint64 iAuthorStatus, bool granted, qsizetype position, int kind) {
  const UbwGroupItemList& list = *state().list;
  if (position < 0 || position >= list.size() || !list.at(position)) {
    debugLine(u"setUpCheckBoxAction position %1 outside the list of %2"_s.arg(position).arg(list.size()));
    return;
  }
  UbwGroupItemModel& item = *list.at(position);
  if (!item.authorInfoModel) {
    UbwGroupItemAuthorInfoModel rights;
    rights.newsCppIndex = index;
    rights.iAuthorStatus = iAuthorStatus;
    rights.hasKeyMouse = rights.hasClip = rights.hasTranFile = true;
    item.authorInfoModel = rights;
  }
  switch (kind) {
    case 1: item.authorInfoModel->hasKeyMouse = granted; break;
    case 2: item.authorInfoModel->hasClip = granted; break;
    case 3: item.authorInfoModel->hasTranFile = granted; break;
    default: break;
  }
  const auto session = static_cast<uint32_t>(index);
  const auto right = static_cast<uint32_t>(kind);
  const uint32_t answer = right | (granted ? 0x100U : 0x400U);
  const uint32_t permission = granted ? right | 0x100U : right;
  const bool answered =
      facade("setAcceptRejectMouseKey", [&](VNRpcclientMgr& m) { return m.setAcceptRejectMouseKey(session, answer); });
  const bool updated =
      facade("updateControlPermission", [&](VNRpcclientMgr& m) { return m.updateControlPermission(session, permission); });
  const auto bits = static_cast<uint32_t>(item.authorInfoModel->bits());
  const bool saved = facade("saveControlPermission", [&](VNRpcclientMgr& m) { return m.saveControlPermission(session, bits); });
  debugLine(u"setUpCheckBoxAction %1 kind %2 %3: acceptrefuse_kmauthor_response %4 update_ctrlauthor_desktop %5 "
            u"save_serverauth_param %6"_s.arg(index).arg(kind).arg(yesNo(granted), yesNo(answered), yesNo(updated), yesNo(saved)));
}

void ControlUtils::closeAllConnectAction(const QString& exceptClientId) {
  QList<qint64> indices;
  for (const UbwGroupItemPtr& item : std::as_const(*state().list)) {
    if (item && (exceptClientId.isEmpty() || item->cppControlModel.clientid() != exceptClientId)) {
      indices << item->newsCppIndex();
    }
  }
  for (const qint64 index : indices) runDetached(hangUpDisconnectAction(index), u"closeAllConnectAction"_s);
}

void ControlUtils::closeSpecialConnectAction(const QString& clientId) {
  QList<qint64> indices;
  for (const UbwGroupItemPtr& item : std::as_const(*state().list)) {
    if (item && item->cppControlModel.clientid() == clientId) indices << item->newsCppIndex();
  }
  for (const qint64 index : indices) runDetached(hangUpDisconnectAction(index), u"closeSpecialConnectAction"_s);
}

void ControlUtils::rpcDisconnectClearData() {
  state().list->clear();
  _dataListMap().clear();
  _syncBeingControlledNotifier();
}

UbwGroupItemList& ControlUtils::sortDataListByTime(UbwGroupItemList& list) {
  if (list.size() < 2) return list;
  std::stable_sort(list.begin(), list.end(), [](const UbwGroupItemPtr& a, const UbwGroupItemPtr& b) {
    const qint64 left = a ? a->cppControlModel.newsTimeStamp() : 0;
    const qint64 right = b ? b->cppControlModel.newsTimeStamp() : 0;
    return left > right;
  });
  return list;
}

UbwGroupItemList& ControlUtils::sortDataList(UbwGroupItemList& list) {
  sortDataListByTime(list);
  UbwGroupItemList grouped = list;
  std::stable_sort(grouped.begin(), grouped.end(), [](const UbwGroupItemPtr& a, const UbwGroupItemPtr& b) {
    return featureGroup(a ? a->cppControlModel.plugin() : QString()) <
           featureGroup(b ? b->cppControlModel.plugin() : QString());
  });
  list.clear();
  list.append(grouped);
  return list;
}

QCoro::Task<bool> ControlUtils::checkLocalMouse() {
  try {
    const std::optional<bool> local = co_await MouseHelper::isLocalMouse();
    co_return local.value_or(true);
  } catch (const std::exception& e) {
    debugLine(u"checkLocalMouse error "_s + QString::fromUtf8(e.what()));
    co_return true;
  }
}

void ControlUtils::locateFile(const QString& path) {
  const QFileInfo file(path);
  if (!file.exists()) {
    debugLine(u"文件不存在: "_s + path);
    return;
  }
  runDetached(
      [](QString folder) -> QCoro::Task<> {
        const bool opened = co_await ShellHelper::openUrl(folder);
        debugLine(u"locateFile open "_s + yesNo(opened));
      }(QUrl::fromLocalFile(file.absolutePath()).toString()),
      u"locateFile"_s);
}

void ControlUtils::openFolderAllowEmpty() {
  runDetached(
      [](QString folder) -> QCoro::Task<> {
        const bool opened = co_await ShellHelper::openUrl(folder);
        debugLine(u"openFolderAllowEmpty open "_s + yesNo(opened));
      }(QUrl::fromLocalFile(QDir::homePath()).toString()),
      u"openFolderAllowEmpty"_s);
}

bool ControlUtils::lastHangUpWasExtendScreen() { return state().lastExtendScreen; }

void ControlUtils::resetForTest() {
  state().list = std::make_shared<UbwGroupItemList>();
  _dataListMap().clear();
  state().lastExtendScreen = false;
  _syncBeingControlledNotifier();
}
