#include "plugin_store_manager.h"

#include <QtCore/QCborArray>

#include <cmath>
#include <exception>

#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "fast_code_utils.h"
#include "plugin_store_manager_p.h"
#include "plugin_store_payload.h"
#include "vn_logger.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;

namespace plugin_store {

QCoro::Task<QCborValue> ask(QString method, QCborMap payload) {
  QCoro::Task<QCborValue> asking = AppWindowManager::share().sendMessageToMain(method, payload);
  co_return co_await std::move(asking);
}

namespace {

// A free coroutine, not a lambda: GCC 12 mishandles text literals inside coroutine lambdas.
QCoro::Task<> sendWithoutWaiting(QString method, QCborMap payload) {
  try {
    QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToMain(method, payload);
    co_await std::move(sending);
  } catch (...) {
    VnLogger::warning(u"[plugin_store_manager] [tell] "_s + method + u" failed: "_s +
                      windowErrorText(std::current_exception()));
  }
}

}  // namespace

void tell(QString method, QCborMap payload) { sendWithoutWaiting(std::move(method), std::move(payload)); }

QCoro::Task<QString> askText(QString method, QCborMap payload) {
  QCoro::Task<QCborValue> asking = ask(std::move(method), std::move(payload));
  co_return answerText(co_await std::move(asking));
}

QCoro::Task<bool> askFlag(QString method, QCborMap payload) {
  QCoro::Task<QCborValue> asking = ask(std::move(method), std::move(payload));
  co_return answerFlag(co_await std::move(asking));
}

QCoro::Task<qint64> askNumber(QString method, QCborMap payload) {
  QCoro::Task<QCborValue> asking = ask(std::move(method), std::move(payload));
  co_return answerNumber(co_await std::move(asking));
}

QCoro::Task<> askDone(QString method, QCborMap payload) {
  QCoro::Task<QCborValue> asking = ask(std::move(method), std::move(payload));
  co_await std::move(asking);
}

QString answerText(const QCborValue& answer) {
  if (answer.isString()) return answer.toString();
  if (answer.isInteger()) return QString::number(answer.toInteger());
  if (answer.isDouble()) return realNumberText(answer.toDouble());
  if (answer.isBool()) return answer.toBool() ? u"true"_s : u"false"_s;
  return {};
}

bool answerFlag(const QCborValue& answer) {
  if (answer.isBool()) return answer.toBool();
  if (answer.isInteger()) return answer.toInteger() != 0;
  if (answer.isString()) {
    const QString text = answer.toString().trimmed();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (ok) return number != 0;
    return text.compare(u"true"_s, Qt::CaseInsensitive) == 0 ||
           text.compare(u"yes"_s, Qt::CaseInsensitive) == 0;
  }
  return false;
}

qint64 answerNumber(const QCborValue& answer) {
  if (answer.isInteger()) return answer.toInteger();
  if (answer.isDouble()) {
    const double value = answer.toDouble();
    return std::isfinite(value) && std::fabs(value) < 9.2e18 ? qint64(value) : 0;
  }
  if (answer.isString()) return answer.toString().trimmed().toLongLong();
  return 0;
}

QString idListText(const QStringList& ids) { return u"["_s + ids.join(u", "_s) + u"]"_s; }

bool mayReceiveSecret(const QString& method, qint64 sender) {
  if (isSessionWindowSender(sender)) return true;
  VnLogger::warning(u"[plugin_store_manager] [mayReceiveSecret] refused "_s + method + u" to window "_s +
                    QString::number(sender) + u": not the main window or a session window"_s);
  return false;
}

}  // namespace plugin_store

using namespace plugin_store;

namespace {

QList<HandlerEntry> allHandlers() {
  QList<HandlerEntry> all = credentialHandlers();
  all += settingsHandlers();
  all += desktopHandlers();
  all += guideHandlers();
  return all;
}

}  // namespace

void PluginStoreManager::addHostStoreManagerListener(AppMainWindowsListenerManager& listeners) {
  for (HandlerEntry& entry : allHandlers()) listeners.addMethodListener(entry.name, std::move(entry.method));
}

QStringList PluginStoreManager::messageNames() {
  QStringList names;
  for (const HandlerEntry& entry : allHandlers()) names.append(entry.name);
  return names;
}

// Saved credentials and remote-access authorisation.

QCoro::Task<bool> PluginStoreManager::isRememberPwd(QString remoteId) {
  return askFlag(u"HostStoreIsRememberPwd"_s, cborMap(u"remoteid"_s, remoteId));
}

QCoro::Task<QString> PluginStoreManager::getSysName(QString remoteId) {
  return askText(u"HostStoreGetSysName"_s, cborMap(u"remoteid"_s, remoteId));
}

QCoro::Task<QString> PluginStoreManager::getSysPassword(QString remoteId) {
  return askText(u"HostStoreGetSysPassword"_s, cborMap(u"remoteid"_s, remoteId));
}

QCoro::Task<QString> PluginStoreManager::getSysVisitPwd(QString remoteId) {
  return askText(u"HostStoreGetVisitPwd"_s, cborMap(u"remoteid"_s, remoteId));
}

QCoro::Task<QString> PluginStoreManager::getVisitCode(QString fastCode) {
  return askText(u"HostStoreGetVisitCode"_s,
                 cborMap(u"remoteid"_s, FastCodeUtils::getFastCodeAddPrefix(fastCode)));
}

QCoro::Task<QString> PluginStoreManager::getCreditPwd(QString remoteId) {
  return askText(u"HostStoreGetCreditPwd"_s, cborMap(u"remoteid"_s, remoteId));
}

QCoro::Task<qint64> PluginStoreManager::getSysVisitType(QString remoteId) {
  return askNumber(u"HostStoreGetVisitType"_s, cborMap(u"remoteid"_s, remoteId));
}

void PluginStoreManager::setIsRememberPwd(QString remoteId, bool flag) {
  tell(u"HostStoreSetIsRememberPwd"_s,
       cborMap(u"remoteid"_s, remoteId, u"flag"_s, flag, u"isSyncLocal"_s, true));
}

void PluginStoreManager::clearLoginInfo(QString remoteId) {
  tell(u"HostStoreClearLoginInfo"_s, cborMap(u"remoteid"_s, remoteId, u"isSyncLocal"_s, true));
}

void PluginStoreManager::setNameAndPwd(QString remoteId, QString name, QString pwd) {
  tell(u"HostStoreSetNameAndPwd"_s,
       cborMap(u"remoteid"_s, remoteId, u"name"_s, name, u"pwd"_s, pwd, u"isSyncLocal"_s, true));
}

void PluginStoreManager::setVisitPwd(QString remoteId, QString visitPwd) {
  tell(u"HostStoreSetVisitPwd"_s,
       cborMap(u"remoteid"_s, remoteId, u"visitPwd"_s, visitPwd, u"isSyncLocal"_s, true));
}

void PluginStoreManager::setVisitCode(QString fastCode, QString visitCode) {
  tell(u"HostStoreSetVisitCode"_s, cborMap(u"remoteid"_s, FastCodeUtils::getFastCodeAddPrefix(fastCode),
                                           u"visitCode"_s, visitCode, u"isSyncLocal"_s, true));
}

void PluginStoreManager::setCreditPwd(QMap<QString, QString> keys) {
  QCborMap map;
  for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) map.insert(it.key(), it.value());
  tell(u"HostStoreSetCreditPwd"_s, cborMap(u"creditPwd"_s, map));
}

void PluginStoreManager::openCreditControlAuthPage() { tell(u"HostStoreOpenCreditControlAuthPage"_s); }

void PluginStoreManager::cancelCreditApply(QString remoteId, QString sid) {
  tell(u"HostStoreCancelCreditApply"_s, cborMap(u"remoteid"_s, remoteId, u"sid"_s, sid));
}

void PluginStoreManager::setVisitType(QString remoteId, qint64 visitType) {
  tell(u"HostStoreSetVisitType"_s,
       cborMap(u"remoteid"_s, remoteId, u"visitType"_s, visitType, u"isSyncLocal"_s, true));
}

void PluginStoreManager::updateHostInfo(QString remoteId) {
  tell(u"HostStoreUpdateHostInfo"_s, cborMap(u"remoteid"_s, remoteId));
}

// The account's host configuration.

QCoro::Task<QString> PluginStoreManager::currentRemoteUserProperty(QString accountName) {
  return askText(u"HostStoreCurrentRemoteUserProperty"_s, cborMap(u"accountName"_s, accountName));
}

QCoro::Task<bool> PluginStoreManager::updateRemoteUserProperty(QString json, QString accountName) {
  return askFlag(u"HostStoreUpdateRemoteUserProperty"_s,
                 cborMap(u"accountName"_s, accountName, u"json"_s, json));
}

QCoro::Task<qint64> PluginStoreManager::currentServerLineByRemoteId(QString accountName, QString remoteId) {
  return askNumber(u"HostStoreCurrentServerLineByRemoteId"_s,
                   cborMap(u"remoteid"_s, remoteId, u"accountName"_s, accountName));
}

QCoro::Task<bool> PluginStoreManager::updateServerLineByRemoteId(QString accountName, QString remoteId,
                                                                 qint64 serverLine) {
  return askFlag(u"HostStoreUpdateServerLineByRemoteId"_s, cborMap(u"remoteid"_s, remoteId, u"accountName"_s,
                                                                   accountName, u"serverLine"_s, serverLine));
}

QCoro::Task<qint64> PluginStoreManager::currentServerLineByFastCode(QString accountName, QString fastcode) {
  return askNumber(u"HostStoreCurrentServerLineByFastCode"_s,
                   cborMap(u"fastcode"_s, fastcode, u"accountName"_s, accountName));
}

QCoro::Task<bool> PluginStoreManager::updateServerLineByFastCode(QString accountName, QString fastcode,
                                                                 qint64 serverLine) {
  return askFlag(u"HostStoreUpdateServerLineByFastCode"_s, cborMap(u"fastcode"_s, fastcode, u"accountName"_s,
                                                                   accountName, u"serverLine"_s, serverLine));
}

QCoro::Task<bool> PluginStoreManager::getCloudRecordSettingCloseConfirm() {
  return askFlag(u"methodGetCloudRecordSettingCloseConfirm"_s);
}

QCoro::Task<> PluginStoreManager::setCloudRecordSettingCloseConfirm(bool isCloseConfirm) {
  return askDone(u"methodSetCloudRecordSettingCloseConfirm"_s, cborMap(u"isCloseConfirm"_s, isCloseConfirm));
}

// Remote-control settings switches.

QCoro::Task<bool> PluginStoreManager::getRemoteControlSettingCloseConfirm() {
  return askFlag(u"methodGetRemoteControlSettingCloseConfirm"_s);
}

QCoro::Task<> PluginStoreManager::setRemoteControlSettingCloseConfirm(bool isCloseConfirm) {
  return askDone(u"methodSetRemoteControlSettingCloseConfirm"_s,
                 cborMap(u"isCloseConfirm"_s, isCloseConfirm));
}

QCoro::Task<> PluginStoreManager::setAiReportSettingCloseConfirm(bool isCloseConfirm) {
  return askDone(u"methodSetAiReportSettingCloseConfirm"_s, cborMap(u"isCloseConfirm"_s, isCloseConfirm));
}

QCoro::Task<bool> PluginStoreManager::isRemoteSettingRecovery() {
  return askFlag(u"methodIsRemoteSettingRecovery"_s);
}

QCoro::Task<bool> PluginStoreManager::isRemoteControlSettingFullScreen() {
  return askFlag(u"methodIsRemoteControlSettingFullScreen"_s);
}

QCoro::Task<bool> PluginStoreManager::isRemoteControlSettingMoveUpShowTitle() {
  return askFlag(u"methodIsRemoteControlSettingMoveUpShowTitle"_s);
}

QCoro::Task<QString> PluginStoreManager::screenVideoPath() { return askText(u"methodVideoPath"_s); }

// Session life and window housekeeping.

void PluginStoreManager::sendChannelControlClose(QString fastCode, bool isFastCode, PluginType pluginType,
                                                 QString remoteId) {
  tell(u"methodChannelControlClose"_s, cborMap(u"pluginType"_s, int(pluginType), u"remoteId"_s, remoteId,
                                               u"fastCode"_s, fastCode, u"isFastCode"_s, isFastCode));
}

QCoro::Task<bool> PluginStoreManager::fastCodeCtrlHistory(QString fastCode, qint64 pluginType,
                                                          QString visitCode) {
  return askFlag(u"fastcodeCtrlHistory"_s,
                 cborMap(u"fastCode"_s, fastCode, u"pluginType"_s, pluginType, u"visitCode"_s, visitCode));
}

void PluginStoreManager::closeRemoteOtherSubWindow(QString remoteId) {
  tell(u"methodCloseRemoteOtherSubWindow"_s, cborMap(u"remoteid"_s, remoteId));
}

QCoro::Task<> PluginStoreManager::RemoveKeycodeDataMapAfterSubWindowHideInCloseProgress(QString fastcode,
                                                                                        bool isFastcode,
                                                                                        PluginType pluginType,
                                                                                        QString remoteId) {
  return askDone(u"methodRemoveKeycodeDataMapAfterSubWindowHideInCloseProgress"_s,
                 cborMap(u"remoteid"_s, remoteId, u"fastcode"_s, fastcode, u"isFastcode"_s, isFastcode,
                         u"pluginType"_s, int(pluginType)));
}

QCoro::Task<bool> PluginStoreManager::switchVersion() { return askFlag(u"methodSwitchVersion"_s); }
