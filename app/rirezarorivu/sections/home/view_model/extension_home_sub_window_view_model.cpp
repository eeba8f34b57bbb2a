// The controlled side's relay: incoming connections, their notice windows and the shared
// mechanics of the three groups of handlers.
#include "extension_home_sub_window_view_model.h"

#include <QtCore/QCborArray>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>

#include <cmath>

#include "app_main_window_manager.h"
#include "app_window_base_model.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "home_sub_window_relay_p.h"
#include "home_sub_window_services.h"
#include "home_tasks.h"
#include "rpc_client_msg_id_type.h"
#include "sub_window_utils.h"
#include "time_source.h"
#include "ub_badge_create_manager.h"
#include "vn_logger.h"
#include "vn_msg_header_view.h"

using namespace Qt::Literals::StringLiterals;
using vn::home::runDetached;
using namespace vn::home::relay;

namespace {

using Self = ExtensionHomeSubWindowViewModel;



void createWindow(const QString& key, UBRootType type, QCborMap arguments) {
  arguments.insert(u"repeatWindowImpByInner"_s, false);
  runDetached(UBBadgeCreateManager::share().createSubWindow(key, type, std::move(arguments)),
              u"[home_sub_window_view_model] [createSubWindow] "_s);
}

QCoro::Task<> sendToMain(QString method, QCborMap map) {
  co_await AppWindowManager::share().sendMessageToMain(std::move(method), std::move(map));
}

QCoro::Task<> sendToSub(QString method, QString windowId, QCborMap map) {
  co_await AppWindowManager::share().sendMessageToSub(std::move(method), std::move(windowId), std::move(map));
}

QCborMap itemMap(const QCborMap& item) {
  QCborMap map;
  map.insert(u"cppItemMap"_s, item);
  return map;
}

void stampItem(QCborMap& item, qint64 index) {
  item.insert(u"newsCppIndex"_s, index);
  item.insert(u"newsTimeStamp"_s, vn::toolkit::nowMs());
}

QCborArray groupList(const QList<QCborMap>& items) {
  QCborArray list;
  for (const QCborMap& item : items) {
    list.append(UbwGroupItemAuthorCppControlModel::fromFullJson(item).toJsonFullMap());
  }
  return list;
}

void createConnectGroupWindow(const QCborArray& list, bool supportChangeSide) {
  writePlaceholder(connectGroupKey(), connectGroupKey());
  QCborMap arguments;
  arguments.insert(u"clientIdx"_s, services().clientIdx());
  arguments.insert(u"connectGroupList"_s, list);
  arguments.insert(u"isLogin"_s, services().isLoginSuccess());
  const QString rule = services().vcodeRefreshRule();
  arguments.insert(u"verifyCodeRule"_s, rule);
  arguments.insert(u"isSupportChangeSideControl"_s, supportChangeSide);
  createWindow(connectGroupKey(), UBRootType::badgeConnectGroup, std::move(arguments));
}

// The per-connection key prefixes, each a separate list so a caller may change it.
QStringList connectionPrefixes() { return SubWindowUtils::rpcSingleIndexConnectWindowAbstractKeys(); }

}  // namespace

RpcHeaderArgs RpcHeaderArgs::fromItems(const QVariantList& items) {
  RpcHeaderArgs args;
  if (items.isEmpty()) return args;
  const quintptr address = static_cast<quintptr>(items.at(0).toULongLong());
  if (address == 0) return args;
  const vn::core_link::VNMsgHeaderView header(reinterpret_cast<const void*>(address));
  for (size_t n = 0; n < 4; ++n) {
    args.h32[n] = header.args(n).hu();
    args.l32[n] = static_cast<quint32>(header.args(n).l());
  }
  return args;
}

QHash<QString, QCborMap>& UbwCommonConst::sessionRiskMap() {
  static QHash<QString, QCborMap> map;
  return map;
}

QHash<QString, QCborValue>& UbwCommonConst::sessionMBAllowControlMap() {
  static QHash<QString, QCborValue> map;
  return map;
}

QHash<QString, QString>& ExtensionHomeSubWindowViewModel::_sessionClientMapping() {
  static QHash<QString, QString> map;
  return map;
}

void ExtensionHomeSubWindowViewModel::resetForTest() {
  UbwCommonConst::sessionRiskMap().clear();
  UbwCommonConst::sessionMBAllowControlMap().clear();
  _sessionClientMapping().clear();
}

// ---- lenient readers

qint64 ExtensionHomeSubWindowViewModel::readInt(const QVariant& item) {
  switch (item.typeId()) {
    case QMetaType::Bool: return 0;
    case QMetaType::Double:
    case QMetaType::Float: {
      const double value = item.toDouble();
      return std::isfinite(value) ? static_cast<qint64>(std::trunc(value)) : 0;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      bool ok = false;
      const double value = item.toString().trimmed().toDouble(&ok);
      return ok && std::isfinite(value) ? static_cast<qint64>(std::trunc(value)) : 0;
    }
    default: {
      bool ok = false;
      const qint64 value = item.toLongLong(&ok);
      return ok ? value : 0;
    }
  }
}

qint64 ExtensionHomeSubWindowViewModel::readInt(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble() || value.isString()) return readInt(value.toVariant());
  return 0;
}

QString ExtensionHomeSubWindowViewModel::readText(const QVariant& item) {
  if (item.isNull() || !item.isValid()) return {};
  return item.toString();
}

QString ExtensionHomeSubWindowViewModel::readText(const QCborValue& value) {
  if (value.isNull() || value.isUndefined()) return {};
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
}

bool ExtensionHomeSubWindowViewModel::readFlag(const QCborValue& value, bool fallback) {
  if (value.isBool()) return value.toBool();
  if (value.isInteger()) return value.toInteger() != 0;
  if (value.isDouble()) return value.toDouble() != 0;
  if (value.isString()) {
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (ok) return number != 0;
    const QString lower = text.toLower();
    return lower == u"true"_s || lower == u"yes"_s;
  }
  return fallback;
}

// ---- properties and the session list

std::optional<QString> ExtensionHomeSubWindowViewModel::_getPropertyString(int property,
                                                                            std::optional<qint64> index) {
  return services().serviceProperty(property, index ? QString::number(*index) : QString());
}

std::optional<QCborMap> ExtensionHomeSubWindowViewModel::jsonMap(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
  if (!document.isObject()) return std::nullopt;
  return QCborMap::fromJsonObject(document.object());
}

QList<QCborMap> ExtensionHomeSubWindowViewModel::sessionList() {
  QList<QCborMap> list;
  QVariantList decoded;
  try {
    const std::optional<QString> text = _getPropertyString(5);
    decoded = jsonDecodeStrToList(text ? QVariant(*text) : QVariant());
  } catch (const std::exception& e) {
    VnLogger::warning(u"[home_sub_window_view_model] [sessionList] "_s + QString::fromUtf8(e.what()));
    return list;
  }
  for (const QVariant& entry : decoded) {
    const QCborValue value = QCborValue::fromVariant(entry);
    list.append(value.isMap() ? value.toMap() : QCborMap());
  }
  return list;
}

std::optional<QCborMap> ExtensionHomeSubWindowViewModel::sessionEntry(qint64 index) {
  for (const QCborMap& entry : sessionList()) {
    const QCborValue value = entry.value(u"index"_s);
    if (!value.isUndefined() && !value.isNull() && readInt(value) == index) return entry;
  }
  return std::nullopt;
}

std::optional<CppConnectLoginType> ExtensionHomeSubWindowViewModel::_controlLoginType(qint64 index) {
  const std::optional<QString> text = _getPropertyString(13, index);
  if (!text) return std::nullopt;
  bool ok = false;
  const int value = text->trimmed().toInt(&ok);
  if (!ok || value < 0 || value > 5) return std::nullopt;
  return static_cast<CppConnectLoginType>(value);
}

bool ExtensionHomeSubWindowViewModel::_isHostLogin(qint64 index) {
  return _controlLoginType(index) == CppConnectLoginType::hostLogin;
}

bool ExtensionHomeSubWindowViewModel::_tryAssignClientId(QCborMap& item, const std::optional<QCborMap>& record,
                                                         const QString& session) {
  if (session.isEmpty()) return false;
  QString clientId;
  if (record && record->contains(u"m_client_id"_s)) clientId = readText(record->value(u"m_client_id"_s));
  if (clientId.isEmpty()) clientId = _sessionClientMapping().value(session);
  if (clientId.isEmpty()) return false;
  item.insert(u"clientid"_s, clientId);
  _sessionClientMapping().remove(session);
  return true;
}

// ---- shared helpers

QCoro::Task<> ExtensionHomeSubWindowViewModel::closeSubWindowByIndex(QStringList abstractKeys, qint64 index) {
  QList<std::pair<QString, QString>> found;
  for (const auto& entry : AppMainWindowManager::share().entries()) {
    const QString key = entry->keyCode;
    bool matches = false;
    for (const QString& prefix : abstractKeys) matches = matches || key.contains(prefix);
    if (!matches) continue;
    const QStringList parts = key.split(u'_');
    if (parts.size() != 2) continue;
    bool ok = false;
    const qint64 value = parts.at(1).toLongLong(&ok);
    if (ok && value == index) found.append({key, entry->windowId});
  }
  for (const auto& [key, windowId] : found) {
    co_await AppWindowCreateManager::share().closeWindow(windowId);
    co_await SubWindowUtils::deleteRightBottomSubWindow(key);
  }
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::sendMuitlMessage(QString method, QCborMap map, QString windowId) {
  co_await sendToMain(method, map);
  co_await sendToSub(method, windowId, map);
}

void ExtensionHomeSubWindowViewModel::executeWithDelay(std::function<QCoro::Task<>()> action) {
  runDetached(
      [](std::function<QCoro::Task<>()> run) -> QCoro::Task<> {
        co_await vn::toolkit::sleepFor(800);
        co_await run();
      }(std::move(action)),
      u"[home_sub_window_view_model] [executeWithDelay] "_s);
}

// ---- incoming connections

QCoro::Task<> ExtensionHomeSubWindowViewModel::fastCodeControlRequestMethod(RpcHeaderArgs header) {
  const qint64 index = header.l32[0];
  const QString peerName = _getPropertyString(7, index).value_or(QString());
  const bool byWinUser = static_cast<qint32>(header.h32[2]) > 0;
  const QString userName = byWinUser ? _getPropertyString(15, index).value_or(QString()) : u"unknown"_s;
  const QString key = u"badgeWillConnect_"_s + QString::number(index);
  if (registered(key)) co_return;
  writePlaceholder(key, u"willConnect"_s);
  QCborMap arguments;
  arguments.insert(u"clientId"_s, services().accountClientId());
  arguments.insert(u"index"_s, index);
  arguments.insert(u"clientIdx"_s, services().clientIdx());
  arguments.insert(u"pluginType"_s, static_cast<qint64>(header.h32[1]));
  arguments.insert(u"nSupport"_s, static_cast<qint64>(header.l32[1]));
  arguments.insert(u"peerName"_s, peerName);
  arguments.insert(u"localWinUsername"_s, userName);
  arguments.insert(u"isChangeControl"_s, static_cast<qint64>(header.l32[2]));
  createWindow(key, byWinUser ? UBRootType::willConnectByWinUser : UBRootType::willConnect,
               std::move(arguments));
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::fastCodeControlRequestDisconnectMethod(RpcHeaderArgs header) {
  const QString key = u"badgeWillConnect_"_s + QString::number(header.l32[0]);
  const QString windowId = co_await AppWindowManager::share().getWindowId(key);
  co_await AppWindowCreateManager::share().closeWindow(windowId);
  co_await SubWindowUtils::deleteRightBottomSubWindow(key);
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::fastCodeControlReqQueryRiskMethod(RpcHeaderArgs header) {
  const qint64 index = header.l32[0];
  const quint32 suppress = header.h32[1];
  const QString session = _getPropertyString(9, index).value_or(QString());
  const QString requestWindow =
      co_await AppWindowManager::share().getWindowId(u"badgeWillConnect_"_s + QString::number(index));
  co_await sendToSub(u"updateBadgeCppRiskInfo"_s, requestWindow, QCborMap());
  if (session.isEmpty()) co_return;
  const QString clientId = _getPropertyString(8, index).value_or(QString());
  const std::optional<UbwBadgeRiskLevelModel> risk = co_await services().getRiskLevelInfo(clientId);
  if (!risk) co_return;
  const QCborMap riskMap = risk->toJsonFullMap();
  services().setRiskInfo(clientId, session,
                         QString::fromUtf8(QJsonDocument(riskMap.toJsonObject()).toJson(QJsonDocument::Compact)));
  UbwCommonConst::sessionRiskMap().insert(session, riskMap);
  bool hasEntry = false;
  for (const QCborMap& entry : sessionList()) {
    hasEntry = hasEntry || readText(entry.value(u"session"_s)) == session;
  }
  if (hasEntry && _controlLoginType(index) == CppConnectLoginType::fastCodeLogin && risk->risk_level == 1 &&
      suppress == 0) {
    _createRiskInterruptSubWindow(session);
  }
}

void ExtensionHomeSubWindowViewModel::_createRiskInterruptSubWindow(const QString& session) {
  const QString key = u"badgeInterrupt_"_s + session;
  if (registered(key)) return;
  writePlaceholder(key, u"badgeInterrupt"_s);
  UbwCommonConst::sessionRiskMap().remove(session);
  QCborMap arguments;
  arguments.insert(u"session"_s, session);
  arguments.insert(u"clientIdx"_s, services().clientIdx());
  createWindow(key, UBRootType::badgeInterrupt, std::move(arguments));
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::remoteLoginMethod(RpcHeaderArgs header) {
  const qint64 index = header.l32[0];
  const std::optional<QCborMap> record = jsonMap(_getPropertyString(10, index));
  const QString session = record ? readText(record->value(u"m_session"_s)) : QString();
  if (record) {
    const QString risk = readText(record->value(u"m_risk_info"_s));
    if (!risk.isEmpty() && !session.isEmpty()) {
      UbwCommonConst::sessionRiskMap().insert(session, jsonMap(risk).value_or(QCborMap()));
    }
    const QString clientId = readText(record->value(u"m_client_id"_s));
    if (!session.isEmpty() && !clientId.isEmpty()) _sessionClientMapping().insert(session, clientId);
  }
  if (!record || !record->contains(u"m_bAllow_control"_s) || session.isEmpty()) co_return;
  QCborValue allow = record->value(u"m_bAllow_control"_s);
  UbwCommonConst::sessionMBAllowControlMap().insert(session, allow);
  if (allow.isNull()) allow = QCborValue(true);
  executeWithDelay([index, allow]() -> QCoro::Task<> {
    const QString windowId = co_await AppWindowManager::share().getWindowId(connectGroupKey());
    QCborMap payload;
    payload.insert(u"newsCppIndex"_s, index);
    payload.insert(u"mBAllowControl"_s, allow);
    co_await sendToSub(u"isVerifyCodeControl"_s, windowId, payload);
  });
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::_createDeviceListControlWindow(QCborMap item, qint64 index) {
  stampItem(item, index);
  const QString key = u"deviceListControl_"_s + QString::number(index);
  if (registered(key)) co_return;
  writePlaceholder(key, u"deviceListControl"_s);
  QCborMap arguments;
  arguments.insert(u"clientIdx"_s, services().clientIdx());
  arguments.insert(u"index"_s, index);
  arguments.insert(u"controlModel"_s, UbwGroupItemAuthorCppControlModel::fromFullJson(item).toJsonFullMap());
  createWindow(key, UBRootType::deviceListControl, std::move(arguments));
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::pluginStartMethod(QVariantList items) {
  services().notifyControlStatus(true);
  const qint64 index = items.size() > 1 ? readInt(items.at(1)) : 0;
  const qint64 kind = items.size() > 2 ? readInt(items.at(2)) : 0;
  std::optional<QCborMap> entry = sessionEntry(index);
  if (!entry) co_return;
  const QString session = readText(entry->value(u"session"_s));
  if (session.isEmpty()) co_return;
  QCborMap item = *entry;
  stampItem(item, index);
  const std::optional<CppConnectLoginType> loginType = _controlLoginType(index);
  if (loginType) item.insert(u"connectLoginType"_s, static_cast<int>(*loginType));
  const std::optional<QCborMap> record = jsonMap(_getPropertyString(10, index));
  _tryAssignClientId(item, record, session);
  if (loginType == CppConnectLoginType::hostLogin) {
    co_await _createDeviceListControlWindow(item, index);
    co_await sendToMain(u"connectGroupAddItem"_s, itemMap(item));
    co_return;
  }
  if (kind == 5) {
    const QString peer = services().peerFastCode(*entry);
    if (!peer.isEmpty()) item.insert(u"peerFastcode"_s, peer);
    if (services().isChangeControl(*entry) && !peer.isEmpty()) {
      runDetached(services().disconnectAndClosePluginConnect(peer, PluginType::desktop),
                  u"[home_sub_window_view_model] [pluginStartMethod] "_s);
    }
  } else if (kind == 13) {
    VnLogger::warning(u"[HomeSubWindowViewModel] [pluginStartMethod] [extend_screen] dont support connect group"_s);
    co_return;
  } else if (kind == 15) {
    co_await sendToMain(u"projectionConnectInfo"_s, itemMap(item));
    const QString monitor = services().getConfig(u"base"_s, u"projection_screen_index"_s);
    runDetached(UBBadgeCreateManager::share().createProjectionBorderWindow(u"projectionBorder"_s, monitor),
                u"[home_sub_window_view_model] [createProjectionBorderWindow] "_s);
    VnLogger::warning(
        u"[HomeSubWindowViewModel] [pluginStartMethod] [client_projection] dont support connect group"_s);
    co_return;
  }
  const QCborValue stored = UbwCommonConst::sessionMBAllowControlMap().take(session);
  item.insert(u"mBAllowControl"_s, readFlag(stored, true));
  const bool missing = co_await SubWindowUtils::mainWindowHasDataButNotCreate(
      AppMainWindowManager::share().getMainWindowData());
  if (missing || !registered(connectGroupKey())) {
    const bool support = services().isSupportChangeControl(*entry);
    item.insert(u"is_support_change_control"_s, support);
    createConnectGroupWindow(groupList({item}), support);
    co_await sendToMain(u"connectGroupAddItem"_s, itemMap(item));
  } else {
    executeWithDelay([item]() -> QCoro::Task<> {
      const QString windowId = co_await AppWindowManager::share().getWindowId(connectGroupKey());
      co_await sendMuitlMessage(u"connectGroupAddItem"_s, itemMap(item), windowId);
    });
  }
  const auto risk = UbwCommonConst::sessionRiskMap().constFind(session);
  if (risk != UbwCommonConst::sessionRiskMap().constEnd() && loginType == CppConnectLoginType::fastCodeLogin &&
      readInt(risk->value(u"risk_level"_s)) == 1 && readText(entry->value(u"plugin"_s)) == u"desktop"_s) {
    _createRiskInterruptSubWindow(session);
  }
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::pluginStopMethod(QVariantList items) {
  const qint64 index = items.size() > 1 ? readInt(items.at(1)) : 0;
  const qint64 kind = items.size() > 2 ? readInt(items.at(2)) : 0;
  if (kind == 15) {
    const QString windowId = co_await AppWindowManager::share().getWindowId(u"projectionBorderWindow"_s);
    co_await AppWindowCreateManager::share().closeWindow(windowId);
    co_await sendToMain(u"projectionResetState"_s, QCborMap());
  } else {
    const QString windowId = co_await AppWindowManager::share().getWindowId(connectGroupKey());
    QCborMap payload;
    payload.insert(u"newsCppIndex"_s, index);
    co_await sendMuitlMessage(u"connectGroupRemoveItem"_s, payload, windowId);
  }
  runDetached(closeSubWindowByIndex(connectionPrefixes(), index),
              u"[home_sub_window_view_model] [closeSubWindowByIndex] "_s);
  co_await checkShowGuideLoginDialog();
  services().clearCloudDiskProcesses();
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::checkShowGuideLoginDialog() {
  if (services().isLoginSuccess()) co_return;
  if (services().getConfig(u"base"_s, u"noprompt_guide_login"_s) == u"1"_s) {
    bool ok = false;
    const qint64 date = services().getConfig(u"base"_s, u"noprompt_guide_login_Date"_s).toLongLong(&ok);
    if (ok) {
      const qint64 days = services().guideAfterDaysLogin();
      const qint64 now = vn::toolkit::nowMs() / 1000;
      if (now <= date + days * 24 * 3600) co_return;
    }
  }
  services().showRegisterGuide();
}

QCoro::Task<> ExtensionHomeSubWindowViewModel::restartConnectGroup() {
  const QList<QCborMap> list = sessionList();
  if (list.isEmpty()) co_return;
  QList<QCborMap> group;
  QCborArray all;
  bool desktopSeen = false;
  for (const QCborMap& entry : list) {
    const qint64 index = readInt(entry.value(u"index"_s));
    const QString plugin = readText(entry.value(u"plugin"_s));
    if (plugin == u"extendscreen"_s) {
      services().setExtendScreenShowPlugin(index, static_cast<int>(RpcClientMsgIDType::wmPluginStart));
      continue;
    }
    QCborMap item = entry;
    stampItem(item, index);
    const std::optional<CppConnectLoginType> loginType = _controlLoginType(index);
    if (loginType) item.insert(u"connectLoginType"_s, static_cast<int>(*loginType));
    if (loginType == CppConnectLoginType::hostLogin) {
      co_await _createDeviceListControlWindow(item, index);
      all.append(item);
      continue;
    }
    const std::optional<QCborMap> record = jsonMap(_getPropertyString(10, index));
    bool allow = true;
    if (record && record->contains(u"m_bAllow_control"_s) &&
        !readText(record->value(u"m_session"_s)).isEmpty()) {
      allow = readFlag(record->value(u"m_bAllow_control"_s), true);
    }
    item.insert(u"mBAllowControl"_s, allow);
    if (record) {
      QString peer = readText(record->value(u"m_fastcode"_s));
      if (peer.isEmpty()) peer = readText(record->value(u"fastcode"_s));
      if (!peer.isEmpty()) item.insert(u"peerFastcode"_s, peer);
    }
    _tryAssignClientId(item, record, readText(entry.value(u"session"_s)));
    group.append(item);
    all.append(item);
    desktopSeen = desktopSeen || plugin == u"desktop"_s;
  }
  if (!all.isEmpty()) {
    QCborMap payload;
    payload.insert(u"cppItemMapList"_s, all);
    co_await sendToMain(u"connectGroupAddList"_s, payload);
    services().setTrayConnectStart(desktopSeen, static_cast<int>(all.size()));
  }
  const bool missing = co_await SubWindowUtils::mainWindowHasDataButNotCreate(
      AppMainWindowManager::share().getMainWindowData());
  if (group.isEmpty()) co_return;
  if (!missing && registered(connectGroupKey())) {
    const QString windowId = AppMainWindowManager::share().entry(connectGroupKey())->windowId;
    QCborMap payload;
    payload.insert(u"groupList"_s, groupList(group));
    co_await sendToSub(u"connectGroupRestart"_s, windowId, payload);
    co_return;
  }
  createConnectGroupWindow(groupList(group), false);
}

// ---- the table's names

bool ExtensionHomeSubWindowViewModel::runHandler(const QString& name, const QVariantList& items, bool withHeader) {
  // The header is read now: it lives only while the service message is dispatched.
  const RpcHeaderArgs header = withHeader ? RpcHeaderArgs::fromItems(items) : RpcHeaderArgs{};
  const QString line = u"[home_sub_window_view_model] ["_s + name + u"] "_s;
  if (name == u"fastCodeControlRequestMethod"_s) {
    runDetached(fastCodeControlRequestMethod(header), line);
  } else if (name == u"fastCodeControlRequestDisconnectMethod"_s) {
    runDetached(fastCodeControlRequestDisconnectMethod(header), line);
  } else if (name == u"fastCodeControlReqQueryRiskMethod"_s) {
    runDetached(fastCodeControlReqQueryRiskMethod(header), line);
  } else if (name == u"remoteLoginMethod"_s) {
    runDetached(remoteLoginMethod(header), line);
  } else if (name == u"pluginStartMethod"_s) {
    runDetached(pluginStartMethod(items), line);
  } else if (name == u"pluginStopMethod"_s) {
    runDetached(pluginStopMethod(items), line);
  } else if (name == u"restartConnectGroup"_s) {
    runDetached(restartConnectGroup(), line);
  } else if (name == u"keyMouseAuthMethod"_s) {
    runDetached(keyMouseAuthMethod(header), line);
  } else if (name == u"twoWayAudioMethod"_s) {
    runDetached(twoWayAudioMethod(items), line);
  } else if (name == u"receiveChatMessageMethod"_s) {
    runDetached(receiveChatMessageMethod(items), line);
  } else if (name == u"rspChangeControlMethod"_s) {
    rspChangeControlMethod(items);
  } else if (name == u"updateAuthorBtnStatusMethod"_s) {
    runDetached(updateAuthorBtnStatusMethod(items, header), line);
  } else if (name == u"remoteFileStatusMethod"_s) {
    runDetached(remoteFileStatusMethod(items), line);
  } else if (name == u"remoteFileExplorerPathMethod"_s) {
    remoteFileExplorerPathMethod(items);
  } else if (name == u"remoteFileDeleteFileMethod"_s) {
    remoteFileDeleteFileMethod(items);
  } else if (name == u"remoteFileRenameFileMethod"_s) {
    remoteFileRenameFileMethod(items);
  } else if (name == u"flushAccessPwdMethod"_s) {
    flushAccessPwdMethod();
  } else if (name == u"initEncryptKeyMethod"_s) {
    initEncryptKeyMethod(items);
  } else if (name == u"openClientCloudDisk"_s) {
    runDetached(openClientCloudDisk(items), line);
  } else if (name == u"startSeamlessProcess"_s) {
    runDetached(startSeamlessProcess(items), line);
  } else if (name == u"startMirroringMethod"_s) {
    runDetached(startMirroringMethod(items), line);
  } else if (name == u"runPluginOnMainprocess"_s) {
    runPluginOnMainprocess(items);
  } else {
    return false;
  }
  return true;
}
