#include "plugin_store_manager.h"

#include <QtCore/QCborArray>

#include <cmath>
#include <exception>

#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "fast_code_utils.h"
#include "plugin_store_manager_p.h"
#include "vn_logger.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;

namespace plugin_store {

QCoro::Task<QCborValue> ask(QString method, QCborMap payload) {
  QCoro::Task<QCborValue> asking = AppWindowManager::share().sendMessageToMain(method, payload);
  co_return co_await std::move(asking);
}

void tell(QString method, QCborMap payload) {
  [](QString name, QCborMap map) -> QCoro::Task<> {
    try {
      QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToMain(name, map);
      co_await std::move(sending);
    } catch (...) {
      VnLogger::warning(u"[plugin_store_manager] [tell] "_s + name + u" failed: "_s +
                        windowErrorText(std::current_exception()));
    }
  }(std::move(method), std::move(payload));
}

QString answerText(const QCborValue& answer) {
  if (answer.isString()) return answer.toString();
  if (answer.isInteger()) return QString::number(answer.toInteger());
  if (answer.isDouble()) return QString::number(answer.toDouble(), 'g', 17);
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
    return text.compare(u"true"_s, Qt::CaseInsensitive) == 0 || text.compare(u"yes"_s, Qt::CaseInsensitive) == 0;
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
  QCoro::Task<QCborValue> asking = ask(u"HostStoreIsRememberPwd"_s, cborMap(u"remoteid"_s, remoteId));
  co_return answerFlag(co_await std::move(asking));
}

QCoro::Task<QString> PluginStoreManager::getSysName(QString remoteId) {
  QCoro::Task<QCborValue> asking = ask(u"HostStoreGetSysName"_s, cborMap(u"remoteid"_s, remoteId));
  co_return answerText(co_await std::move(asking));
}

QCoro::Task<QString> PluginStoreManager::getSysPassword(QString remoteId) {
  QCoro::Task<QCborValue> asking = ask(u"HostStoreGetSysPassword"_s, cborMap(u"remoteid"_s, remoteId));
  co_return answerText(co_await std::move(asking));
}

QCoro::Task<QString> PluginStoreManager::getSysVisitPwd(QString remoteId) {
  QCoro::Task<QCborValue> asking = ask(u"HostStoreGetVisitPwd"_s, cborMap(u"remoteid"_s, remoteId));
  co_return answerText(co_await std::move(asking));
}

QCoro::Task<QString> PluginStoreManager::getVisitCode(QString fastCode) {
  QCborMap payload = cborMap(u"remoteid"_s, FastCodeUtils::getFastCodeAddPrefix(fastCode));
  QCoro::Task<QCborValue> asking = ask(u"HostStoreGetVisitCode"_s, std::move(payload));
  co_return answerText(co_await std::move(asking));
}

QCoro::Task<QString> PluginStoreManager::getCreditPwd(QString remoteId) {
  QCoro::Task<QCborValue> asking = ask(u"HostStoreGetCreditPwd"_s, cborMap(u"remoteid"_s, remoteId));
  co_return answerText(co_await std::move(asking));
}

QCoro::Task<qint64> PluginStoreManager::getSysVisitType(QString remoteId) {
  QCoro::Task<QCborValue> asking = ask(u"HostStoreGetVisitType"_s, cborMap(u"remoteid"_s, remoteId));
  co_return answerNumber(co_await std::move(asking));
}

void PluginStoreManager::setIsRememberPwd(QString remoteId, bool flag) {
  tell(u"HostStoreSetIsRememberPwd"_s, cborMap(u"remoteid"_s, remoteId, u"flag"_s, flag, u"isSyncLocal"_s, true));
}

void PluginStoreManager::clearLoginInfo(QString remoteId) {
  tell(u"HostStoreClearLoginInfo"_s, cborMap(u"remoteid"_s, remoteId, u"isSyncLocal"_s, true));
}

void PluginStoreManager::setNameAndPwd(QString remoteId, QString name, QString pwd) {
  tell(u"HostStoreSetNameAndPwd"_s,
       cborMap(u"remoteid"_s, remoteId, u"name"_s, name, u"pwd"_s, pwd, u"isSyncLocal"_s, true));
}

void PluginStoreManager::setVisitPwd(QString remoteId, QString visitPwd) {
  tell(u"HostStoreSetVisitPwd"_s, cborMap(u"remoteid"_s, remoteId, u"visitPwd"_s, visitPwd, u"isSyncLocal"_s, true));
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
  QCoro::Task<QCborValue> asking =
      ask(u"HostStoreCurrentRemoteUserProperty"_s, cborMap(u"accountName"_s, accountName));
  co_return answerText(co_await std::move(asking));
}

QCoro::Task<bool> PluginStoreManager::updateRemoteUserProperty(QString json, QString accountName) {
  QCoro::Task<QCborValue> asking =
      ask(u"HostStoreUpdateRemoteUserProperty"_s, cborMap(u"accountName"_s, accountName, u"json"_s, json));
  co_return answerFlag(co_await std::move(asking));
}

QCoro::Task<qint64> PluginStoreManager::currentServerLineByRemoteId(QString accountName, QString remoteId) {
  QCoro::Task<QCborValue> asking = ask(u"HostStoreCurrentServerLineByRemoteId"_s,
                                       cborMap(u"remoteid"_s, remoteId, u"accountName"_s, accountName));
  co_return answerNumber(co_await std::move(asking));
}

QCoro::Task<bool> PluginStoreManager::updateServerLineByRemoteId(QString accountName, QString remoteId,
                                                                 qint64 serverLine) {
  QCoro::Task<QCborValue> asking =
      ask(u"HostStoreUpdateServerLineByRemoteId"_s,
          cborMap(u"remoteid"_s, remoteId, u"accountName"_s, accountName, u"serverLine"_s, serverLine));
  co_return answerFlag(co_await std::move(asking));
}

QCoro::Task<qint64> PluginStoreManager::currentServerLineByFastCode(QString accountName, QString fastcode) {
  QCoro::Task<QCborValue> asking = ask(u"HostStoreCurrentServerLineByFastCode"_s,
                                       cborMap(u"fastcode"_s, fastcode, u"accountName"_s, accountName));
  co_return answerNumber(co_await std::move(asking));
}

QCoro::Task<bool> PluginStoreManager::updateServerLineByFastCode(QString accountName, QString fastcode,
                                                                 qint64 serverLine) {
  QCoro::Task<QCborValue> asking =
      ask(u"HostStoreUpdateServerLineByFastCode"_s,
          cborMap(u"fastcode"_s, fastcode, u"accountName"_s, accountName, u"serverLine"_s, serverLine));
  co_return answerFlag(co_await std::move(asking));
}

QCoro::Task<bool> PluginStoreManager::getCloudRecordSettingCloseConfirm() {
  QCoro::Task<QCborValue> asking = ask(u"methodGetCloudRecordSettingCloseConfirm"_s);
  co_return answerFlag(co_await std::move(asking));
}

QCoro::Task<> PluginStoreManager::setCloudRecordSettingCloseConfirm(bool isCloseConfirm) {
  QCoro::Task<QCborValue> asking =
      ask(u"methodSetCloudRecordSettingCloseConfirm"_s, cborMap(u"isCloseConfirm"_s, isCloseConfirm));
  co_await std::move(asking);
}

// Remote-control settings switches.

QCoro::Task<bool> PluginStoreManager::getRemoteControlSettingCloseConfirm() {
  QCoro::Task<QCborValue> asking = ask(u"methodGetRemoteControlSettingCloseConfirm"_s);
  co_return answerFlag(co_await std::move(asking));
}

QCoro::Task<> PluginStoreManager::setRemoteControlSettingCloseConfirm(bool isCloseConfirm) {
  QCoro::Task<QCborValue> asking =
      ask(u"methodSetRemoteControlSettingCloseConfirm"_s, cborMap(u"isCloseConfirm"_s, isCloseConfirm));
  co_await std::move(asking);
}

QCoro::Task<> PluginStoreManager::setAiReportSettingCloseConfirm(bool isCloseConfirm) {
  QCoro::Task<QCborValue> asking =
      ask(u"methodSetAiReportSettingCloseConfirm"_s, cborMap(u"isCloseConfirm"_s, isCloseConfirm));
  co_await std::move(asking);
}

QCoro::Task<bool> PluginStoreManager::isRemoteSettingRecovery() {
  QCoro::Task<QCborValue> asking = ask(u"methodIsRemoteSettingRecovery"_s);
  co_return answerFlag(co_await std::move(asking));
}

QCoro::Task<bool> PluginStoreManager::isRemoteControlSettingFullScreen() {
  QCoro::Task<QCborValue> asking = ask(u"methodIsRemoteControlSettingFullScreen"_s);
  co_return answerFlag(co_await std::move(asking));
}

QCoro::Task<bool> PluginStoreManager::isRemoteControlSettingMoveUpShowTitle() {
  QCoro::Task<QCborValue> asking = ask(u"methodIsRemoteControlSettingMoveUpShowTitle"_s);
  co_return answerFlag(co_await std::move(asking));
}

QCoro::Task<QString> PluginStoreManager::screenVideoPath() {
  QCoro::Task<QCborValue> asking = ask(u"methodVideoPath"_s);
  co_return answerText(co_await std::move(asking));
}

// Session life and window housekeeping.

void PluginStoreManager::sendChannelControlClose(QString fastCode, bool isFastCode, PluginType pluginType,
                                                 QString remoteId) {
  tell(u"methodChannelControlClose"_s, cborMap(u"pluginType"_s, int(pluginType), u"remoteId"_s, remoteId,
                                                u"fastCode"_s, fastCode, u"isFastCode"_s, isFastCode));
}

QCoro::Task<bool> PluginStoreManager::fastCodeCtrlHistory(QString fastCode, qint64 pluginType, QString visitCode) {
  QCoro::Task<QCborValue> asking =
      ask(u"fastcodeCtrlHistory"_s,
          cborMap(u"fastCode"_s, fastCode, u"pluginType"_s, pluginType, u"visitCode"_s, visitCode));
  co_return answerFlag(co_await std::move(asking));
}

void PluginStoreManager::closeRemoteOtherSubWindow(QString remoteId) {
  tell(u"methodCloseRemoteOtherSubWindow"_s, cborMap(u"remoteid"_s, remoteId));
}

QCoro::Task<> PluginStoreManager::RemoveKeycodeDataMapAfterSubWindowHideInCloseProgress(
    QString fastcode, bool isFastcode, PluginType pluginType, QString remoteId) {
  QCborMap payload = cborMap(u"remoteid"_s, remoteId, u"fastcode"_s, fastcode, u"isFastcode"_s, isFastcode,
                             u"pluginType"_s, int(pluginType));
  QCoro::Task<QCborValue> asking =
      ask(u"methodRemoveKeycodeDataMapAfterSubWindowHideInCloseProgress"_s, std::move(payload));
  co_await std::move(asking);
}

QCoro::Task<bool> PluginStoreManager::switchVersion() {
  QCoro::Task<QCborValue> asking = ask(u"methodSwitchVersion"_s);
  co_return answerFlag(co_await std::move(asking));
}
