#include "plugin_manager_helper.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>

#include <stdexcept>
#include <vector>

#include "app_localizations.h"
#include "app_main_window_manager.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "fastcode_record.h"
#include "l10n.h"
#include "plugin_opener_services.h"
#include "remote_session_services.h"
#include "sub_window_utils.h"
#include "time_source.h"
#include "ub_remote_create_manager.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "wake_lock_manager.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kRapidOpenMs = 1000;

struct OpenerCounters {
  QHash<QString, qint64> lastMultiInstanceOpenMs;
  QHash<QString, qint64> instanceSeqMap;
  QHash<QString, qint64> pendingScopeCount;
};

OpenerCounters& counters() {
  static OpenerCounters maps;
  return maps;
}

bool isMultiInstance(PluginType type) { return type == PluginType::cmd || type == PluginType::file; }

// The host and feature of a session window's registry entry; none for another kind of entry.
struct EntrySession {
  QString remoteId;
  std::optional<PluginType> pluginType;
  bool splitScreen = false;
};
std::optional<EntrySession> sessionOf(const AppWindowBaseModel& entry) {
  const auto parsed = SubWindowUtils::parseKeyCode(entry.keyCode);
  if (!parsed || !parsed->isRemoteScreen()) return std::nullopt;
  EntrySession session;
  session.remoteId = parsed->value(u"remoteId"_s);
  session.splitScreen = parsed->has(u"splitScreenMainWindowId"_s);
  if (parsed->has(u"pluginType"_s)) {
    bool ok = false;
    const int index = parsed->value(u"pluginType"_s).toInt(&ok);
    session.pluginType = SubWindowUtils::pluginTypeAt(ok ? index : 0);
  }
  return session;
}
bool sessionMatches(const EntrySession& session, const std::optional<QString>& remoteId,
                    std::optional<PluginType> pluginType) {
  return (!remoteId || *remoteId == session.remoteId) && (!pluginType || pluginType == session.pluginType);
}

QString scopeKeyOf(const QString& remoteId, PluginType type) {
  return SubWindowUtils::makeVornRemoteDesktopKeyCode(remoteId, type);
}

QString baseTitleOf(const std::optional<SessionHost>& host) {
  QString title;
  if (host && !host->hasFastcodeState() && !host->name().isEmpty()) {
    title = host->name();
  } else if (host) {
    title = host->description().isEmpty() ? host->fastcode() : host->description();
  }
  if (title.isEmpty() && host) title = host->fastcode();
  return title;
}

QCoro::Task<QCborValue> sendToSubQuietly(QString method, QString windowId, QCborMap payload) {
  try {
    co_return co_await AppWindowManager::share().sendMessageToSub(method, windowId, payload);
  } catch (...) {
    VnLogger::error(u"[plugin_manager_helper] "_s + method + u" to window "_s + windowId +
                    u" failed: "_s + windowErrorText(std::current_exception()));
  }
  co_return QCborValue(QCborValue::Null);
}

QCborValue typeOrNull(std::optional<PluginType> type) {
  return type ? QCborValue(int(*type)) : QCborValue(QCborValue::Null);
}

}  // namespace

void PluginManagerHelper::resetForTest() { counters() = OpenerCounters(); }

bool PluginManagerHelper::_dropRapidMultiInstanceOpen(const QString& remoteId, PluginType pluginType) {
  if (!isMultiInstance(pluginType)) return false;
  const qint64 now = vn::toolkit::nowMs();
  const QString key = scopeKeyOf(remoteId, pluginType);
  const qint64 last = counters().lastMultiInstanceOpenMs.value(key, 0);
  if (now - last < kRapidOpenMs) {
    VnLogger::info(u"[plugin_manager_helper] drop rapid multi-instance open scopeKey:"_s + key +
                   u" delta:"_s + QString::number(now - last) + u"ms"_s);
    return true;
  }
  counters().lastMultiInstanceOpenMs.insert(key, now);
  return false;
}

std::optional<PluginInstance> PluginManagerHelper::_allocInstance(PluginType pluginType,
                                                                  const QString& remoteId) {
  if (!isMultiInstance(pluginType)) return std::nullopt;
  const QString key = scopeKeyOf(remoteId, pluginType);
  const qint64 seq = counters().instanceSeqMap.value(key, 0) + 1;
  counters().instanceSeqMap.insert(key, seq);
  counters().pendingScopeCount.insert(key, counters().pendingScopeCount.value(key, 0) + 1);
  VnLogger::info(u"[plugin_manager_helper][_allocInstance] scopeKey:"_s + key + u" seq:"_s +
                 QString::number(seq));
  return PluginInstance{pluginTypeName(pluginType) + u"_"_s + QString::number(seq), seq};
}

void PluginManagerHelper::_releasePendingScopeKey(const QString& scopeKey) {
  const qint64 n = counters().pendingScopeCount.value(scopeKey, 0);
  if (n - 1 <= 0) {
    counters().pendingScopeCount.remove(scopeKey);
  } else {
    counters().pendingScopeCount.insert(scopeKey, n - 1);
  }
}

QString PluginManagerHelper::_normalizeKeyCode(const QString& keyCode) {
  const auto parsed = SubWindowUtils::parseKeyCode(keyCode);
  if (!parsed) return {};
  return parsed->path + QChar(0x0001) + parsed->value(u"remoteId"_s) + QChar(0x0001) +
         parsed->value(u"pluginType"_s);
}

void PluginManagerHelper::pruneInstanceSeq() {
  OpenerCounters& maps = counters();
  if (maps.instanceSeqMap.isEmpty()) return;
  QSet<QString> live;
  for (const auto& entry : AppMainWindowManager::share().entries()) {
    const QString scope = _normalizeKeyCode(entry->keyCode);
    if (!scope.isEmpty()) live.insert(scope);
  }
  maps.pendingScopeCount.removeIf([&](auto it) { return live.contains(_normalizeKeyCode(it.key())); });
  maps.instanceSeqMap.removeIf([&](auto it) {
    if (maps.pendingScopeCount.value(it.key(), 0) > 0 || live.contains(_normalizeKeyCode(it.key()))) {
      return false;
    }
    VnLogger::info(u"[plugin_manager_helper][pruneInstanceSeq] reset seq of scopeKey:"_s + it.key() +
                   u" (last seq:"_s + QString::number(it.value()) + u")"_s);
    return true;
  });
}

QCoro::Task<> PluginManagerHelper::openPluginConnectPage(std::optional<SessionHost> host,
                                                         PluginType pluginType,
                                                         PluginOpenRequest request) {
  const QString remoteId = host ? host->remoteId() : QString();
  if (_dropRapidMultiInstanceOpen(remoteId, pluginType)) co_return;
  PluginOpenerServices& services = PluginOpenerServices::instance();

  QString base = baseTitleOf(host);
  if (request.seamlessPath && !request.seamlessPath->isEmpty()) {
    base = l10n().quickApplication() + u" "_s + base;
  }
  if (pluginType == PluginType::fastcodeProject && !request.projectionName.isEmpty()) {
    base = request.projectionName + l10n().screen();
  }
  QString title = services.pluginTitle(base, pluginType);

  std::optional<QString> visitCode = request.visitCode;
  const bool changeControl = request.args && request.args->value(u"isChangeControlConnect"_s).isBool() &&
                             request.args->value(u"isChangeControlConnect"_s).toBool();
  if (host && host->hasFastcodeState() && pluginType != PluginType::fastcodeProject && !changeControl &&
      !visitCode) {
    visitCode = services.localCheckCode(host->fastcode());
    if (!visitCode) {
      visitCode = FastcodeRecord::getVerifyCode(services.signedInAccountName().value_or(QString()),
                                                host->fastcode());
    }
  }

  RemoteSessionServices& session = RemoteSessionServices::instance();
  session.seamlessInit();
  const bool subWindowIsMore = session.isExistStartSeamless() && pluginType == PluginType::desktop;

  std::optional<QCborMap> args = request.args;
  const std::optional<PluginInstance> instance = _allocInstance(pluginType, remoteId);
  if (instance) {
    if (instance->seq > 1) title += u" #"_s + QString::number(instance->seq);
    QCborMap withInstance = args.value_or(QCborMap());
    withInstance.insert(u"instanceId"_s, instance->instanceId);
    args = withInstance;
  }

  std::optional<QRectF> frame;
  QSizeF minSize(1000, 640);
  if (pluginType == PluginType::portforward) {
    frame = QRectF(QPointF(100, 100), QPointF(900, 540));
    minSize = QSizeF(800, 440);
  } else if (pluginType == PluginType::camera) {
    minSize = QSizeF(100, 100);
  }
  const QString localFastcode =
      services.signedInLocalFastcode().value_or(request.localFastcode.value_or(QString()));

  RemoteCreateOptions options;
  options.vnHost = host;
  options.frame = frame;
  options.extraData = args;
  options.isShowAtOnce = request.isShowAtOnce;
  options.seamlessPath = request.seamlessPath;
  options.isFirstSeamless = request.isFirstSeamless;
  options.subWindowIsMore = subWindowIsMore;
  options.taskId = request.taskId;
  options.successTaskFun = request.successTaskFun;
  options.rpcClientIdx = session.rpcClientIdx();
  if (instance) options.instanceId = instance->instanceId;
  try {
    co_await UBRemoteCreateManager::share().createSubWindow(localFastcode, minSize, pluginType, title,
                                                            visitCode.value_or(QString()), options);
  } catch (...) {
    _releasePendingScopeKey(scopeKeyOf(remoteId, pluginType));
    pruneInstanceSeq();
    throw;
  }
  _releasePendingScopeKey(scopeKeyOf(remoteId, pluginType));
  pruneInstanceSeq();
}

QStringList PluginManagerHelper::readIdList(const QCborValue& answer, const QString& notListPrint,
                                            const QString& errorPrint) {
  const QString text = answer.isString() ? answer.toString() : QString();
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError && !text.isEmpty()) {
    windowDebugPrint(errorPrint + error.errorString());
    return {};
  }
  if (!document.isArray()) {
    windowDebugPrint(notListPrint);
    return {};
  }
  QStringList ids;
  for (const QJsonValue& value : document.array()) {
    ids << (value.isString() ? value.toString() : windowValueText(QCborValue::fromJsonValue(value)));
  }
  return ids;
}

QCoro::Task<QStringList> PluginManagerHelper::findWindowIdListWithRemoteId(
    std::optional<QString> targetRemoteId, std::optional<PluginType> targetPluginType,
    bool excludeSplitScreen) {
  if (AppWindowManager::share().isSubWindow()) {
    // Built as named locals before the await: GCC 12 destroys temporaries of a co_await
    // expression's arguments twice.
    QCborValue remoteId(QCborValue::Null);
    if (targetRemoteId) remoteId = QCborValue(*targetRemoteId);
    QCborMap payload = cborMap(u"remoteId"_s, remoteId, u"pluginType"_s, typeOrNull(targetPluginType),
                               u"excludeSplitScreen"_s, excludeSplitScreen);
    QCoro::Task<QCborValue> asking =
        AppWindowManager::share().sendMessageToMain(u"FindWindowIdListWithRemoteId"_s, std::move(payload));
    const QCborValue answer = co_await std::move(asking);
    co_return readIdList(answer,
                         u"findWindowIdListWithRemoteId: error => isFromSubWindow - is not a List"_s,
                         u"findWindowIdListWithRemoteId: error => "_s);
  }
  QStringList ids;
  for (const auto& entry : AppMainWindowManager::share().entries()) {
    const std::optional<EntrySession> session = sessionOf(*entry);
    if (!session || (excludeSplitScreen && session->splitScreen)) continue;
    if (!sessionMatches(*session, targetRemoteId, targetPluginType)) continue;
    if (!ids.contains(entry->windowId)) ids << entry->windowId;
  }
  co_return ids;
}

QCoro::Task<QStringList> PluginManagerHelper::findAllPluginConnectWindowIdList() {
  if (AppWindowManager::share().isSubWindow()) {
    const QCborValue answer =
        co_await AppWindowManager::share().sendMessageToMain(u"FindAllPluginConnectWindowIdList"_s);
    co_return readIdList(answer,
                         u"findAllPluginConnectWindowIdList\uFF1Aerror => isFromSubWindow - is not a List"_s,
                         u"findAllPluginConnectWindowIdList\uFF1Aerror => "_s);
  }
  QStringList ids;
  for (const auto& entry : AppMainWindowManager::share().entries()) {
    const auto parsed = SubWindowUtils::parseKeyCode(entry->keyCode);
    if (parsed && parsed->isRemoteScreen() && !ids.contains(entry->windowId)) ids << entry->windowId;
  }
  co_return ids;
}

QCoro::Task<QList<std::shared_ptr<AppWindowBaseModel>>>
PluginManagerHelper::getAllPluginConnectWindowIdList() {
  QList<std::shared_ptr<AppWindowBaseModel>> result;
  if (AppWindowManager::share().isSubWindow()) {
    const QCborValue answer =
        co_await AppWindowManager::share().sendMessageToMain(u"FindAllPluginConnectWindowIdList"_s);
    const QStringList ids = readIdList(answer,
                                       u"getAllPluginConnectWindowIdList: error => isFromSubWindow - is not a List"_s,
                                       u"getAllPluginConnectWindowIdList: error => "_s);
    for (const QString& id : ids) {
      auto model = std::make_shared<AppWindowBaseModel>();
      model->windowId = id;
      result.append(model);
    }
    co_return result;
  }
  for (const auto& entry : AppMainWindowManager::share().entries()) {
    const auto parsed = SubWindowUtils::parseKeyCode(entry->keyCode);
    if (parsed && parsed->isRemoteScreen()) result.append(entry);
  }
  co_return result;
}

QCoro::Task<bool> PluginManagerHelper::hasPluginConnectWindow() {
  const QStringList ids = co_await findAllPluginConnectWindowIdList();
  co_return !ids.isEmpty();
}

QCoro::Task<> PluginManagerHelper::_closePluginConnectWindow(QString windowId) {
  co_await sendToSubQuietly(u"WillTerminate"_s, windowId, QCborMap());
  co_await AppWindowCreateManager::share().closeWindow(windowId);
  co_await handleNoSleepIfNeeded();
}

QCoro::Task<> PluginManagerHelper::disconnectAndClosePluginConnect(
    std::optional<QString> remoteId, std::optional<PluginType> pluginType,
    std::optional<QString> taskId, std::function<void(const QString&)> successTaskFun) {
  const QStringList ids = co_await findWindowIdListWithRemoteId(remoteId, pluginType);
  if (ids.isEmpty()) co_return;
  const QString task = taskId.value_or(QString());
  // A window whose tabs show several sessions keeps the ones not named: closing it would end them
  // too. The named tab leaves with the "ClosePluginConnector" above, and its entries leave the
  // registry here, as the window's closing takes them otherwise.
  auto closeOne = [remoteId, pluginType](QString windowId, QCborMap payload, QString task,
                                         std::function<void(const QString&)> done) -> QCoro::Task<> {
    co_await sendToSubQuietly(u"ClosePluginConnector"_s, windowId, payload);
    QStringList named;
    bool others = false;
    if (!AppWindowManager::share().isSubWindow() && (remoteId || pluginType)) {
      for (const auto& entry : AppMainWindowManager::share().entries()) {
        if (entry->windowId != windowId) continue;
        const std::optional<EntrySession> session = sessionOf(*entry);
        if (!session) continue;
        if (sessionMatches(*session, remoteId, pluginType)) {
          named << entry->keyCode;
        } else {
          others = true;
        }
      }
    }
    if (others) {
      for (const QString& keyCode : named) AppMainWindowManager::share().removeMainWindowDataByKeyCode(keyCode);
    } else {
      co_await _closePluginConnectWindow(windowId);
    }
    if (done) done(task);
  };
  const QCborMap payload = cborMap(
      u"errorMsg"_s, QCborValue(QCborValue::Null), u"remoteId"_s,
      remoteId ? QCborValue(*remoteId) : QCborValue(QCborValue::Null), u"pluginType"_s,
      typeOrNull(pluginType), u"removePlugin"_s, true, u"taskId"_s, task);
  // Every window closes at once; the request completes when the last one is done.
  std::vector<QCoro::Task<>> closing;
  for (const QString& id : ids) closing.push_back(closeOne(id, payload, task, successTaskFun));
  for (auto& one : closing) co_await std::move(one);
}

QCoro::Task<> PluginManagerHelper::disconnectPluginConnect() {
  const QStringList ids = co_await findWindowIdListWithRemoteId();
  for (const QString& id : ids) {
    sendToSubQuietly(u"ClosePluginConnector"_s, id,
                     cborMap(u"errorMsg"_s, -20006, u"remoteId"_s, QCborValue(QCborValue::Null),
                             u"pluginType"_s, QCborValue(QCborValue::Null), u"removePlugin"_s, false,
                             u"taskId"_s, QString()));
  }
}

QCoro::Task<> PluginManagerHelper::disconnectWithPluginType() {
  const QStringList ids = co_await findWindowIdListWithRemoteId(std::nullopt, PluginType::extendScreen);
  for (const QString& id : ids) {
    sendToSubQuietly(u"ClosePluginTypeConnector"_s, id,
                     cborMap(u"pluginType"_s, 13, u"removePlugin"_s, false, u"showErrorMsg"_s,
                             150626316));
  }
}

QCoro::Task<> PluginManagerHelper::closeCurrentSubPluginWindowPage(QString targetId,
                                                                  std::function<void()> callback) {
  if (!AppWindowManager::share().isSubWindow()) {
    if (callback) callback();
    co_return;
  }
  VnLogger::info(u"[plugin_manager_helper] [closeCurrentSubPluginWindowPage] uninitializing plugin manager"_s);
  PluginOpenerServices::instance().uninitPluginManager();
  VnLogger::info(u"[plugin_manager_helper] [closeCurrentSubPluginWindowPage] closing sub plugin window"_s);
  co_await AppWindowCreateManager::share().closeWindow(std::nullopt, targetId);
  VnLogger::info(u"[plugin_manager_helper] [closeCurrentSubPluginWindowPage] sub plugin window closed successfully"_s);
}

QCoro::Task<> PluginManagerHelper::sendToMainPluginDidDisconnected(QString fastCode, bool isFastCode,
                                                                  PluginType pluginType,
                                                                  QString remoteId) {
  VnLogger::info(u"[plugin_manager_helper] [sendToMainPluginDidDisconnected] notifying main window that plugin has disconnected"_s);
  [](QCborMap payload) -> QCoro::Task<> {
    try {
      co_await AppWindowManager::share().sendMessageToMain(u"pluginDisconnectTag"_s, payload);
    } catch (...) {
      VnLogger::error(u"[plugin_manager_helper] [sendToMainPluginDidDisconnected] failed: "_s +
                      windowErrorText(std::current_exception()));
    }
  }(cborMap(u"fastCode"_s, fastCode, u"remoteId"_s, remoteId, u"isFastCode"_s, isFastCode,
            u"pluginType"_s, int(pluginType)));
  VnLogger::info(u"[plugin_manager_helper] [sendToMainPluginDidDisconnected] handling no sleep if needed after plugin disconnection"_s);
  co_await handleNoSleepIfNeeded();
}

QCoro::Task<PluginState> PluginManagerHelper::pluginState(PluginType pluginType, QString remoteId,
                                                          QString windowId) {
  const QCborValue answer = co_await AppWindowManager::share().sendMessageToSub(
      u"GetPluginState"_s, windowId, cborMap(u"remoteId"_s, remoteId, u"pluginType"_s, int(pluginType)));
  if (answer.isUndefined() || answer.isNull()) co_return PluginState::init;
  if (!answer.isInteger() || answer.toInteger() < 0 || answer.toInteger() > int(PluginState::captureStopped)) {
    throw std::invalid_argument("GetPluginState answered no state index");
  }
  co_return PluginState(int(answer.toInteger()));
}

QCoro::Task<bool> PluginManagerHelper::isConnectPlugin(QString remoteId) {
  const QStringList ids = co_await findWindowIdListWithRemoteId(remoteId, PluginType::extendScreen);
  if (ids.isEmpty()) co_return false;
  const PluginState state = co_await pluginState(PluginType::extendScreen, remoteId, ids.first());
  co_return state == PluginState::success;
}

QCoro::Task<> PluginManagerHelper::sendMsgToPluginConnect(QString method) {
  const QStringList ids = co_await findWindowIdListWithRemoteId();
  for (const QString& id : ids) sendToSubQuietly(method, id, QCborMap());
}

QCoro::Task<> PluginManagerHelper::sendCreditFirstAppToPlugin() {
  co_await sendMsgToPluginConnect(u"SendCreditFirstApp"_s);
}

QCoro::Task<> PluginManagerHelper::openSplitScreenWindow(
    QCborMap extraData, std::optional<SessionHost> host, std::optional<QString> localFastcode,
    QRectF frame, std::function<void(const QString&)> callback, PluginType pluginType,
    qint64 screenIndex, QString visitCode) {
  const QString title = PluginOpenerServices::instance().pluginTitle(baseTitleOf(host), pluginType) +
                        u"("_s + l10n().rdMenuSubScreen() + QString::number(screenIndex + 1) + u")"_s;
  RemoteCreateOptions options;
  options.vnHost = host;
  options.frame = frame;
  options.extraData = extraData;
  options.subWindowIsMore = true;
  options.isSplitScreen = true;
  options.taskId = u"splitScreen_"_s + QString::number(screenIndex);
  options.successTaskFun = [callback](const QString& windowId, const QString&) {
    if (callback) callback(windowId);
  };
  const QString local = PluginOpenerServices::instance().signedInLocalFastcode().value_or(
      localFastcode.value_or(QString()));
  co_await UBRemoteCreateManager::share().createSubWindow(local, QSizeF(1000, 640), pluginType, title,
                                                          visitCode, options);
}

QCoro::Task<> PluginManagerHelper::handleNoSleepImpl() {
  const bool on = VNRcConfig::share()->boolField(VNRcConfigKeys::preventSleepOnStartup).value_or(false);
  co_await WakeLockManager::instance().applyByConfig(on);
}

QCoro::Task<> PluginManagerHelper::handleNoSleepIfNeeded() {
  if (AppWindowManager::share().isSubWindow()) {
    co_await AppWindowManager::share().sendMessageToMain(u"HandleNoSleepIfNeeded"_s);
    co_return;
  }
  co_await handleNoSleepImpl();
}
