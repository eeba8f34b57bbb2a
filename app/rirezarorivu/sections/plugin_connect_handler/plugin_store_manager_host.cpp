// The main side of the saved credentials, the remote-access authorisation and the account's host
// configuration.

#include <QtCore/QCborArray>

#include "account_host_config_model.h"
#include "cbor_frame.h"
#include "host_store_manager.h"
#include "ordered_json.h"
#include "plugin_store_manager_p.h"
#include "plugin_store_payload.h"
#include "plugin_store_services.h"
#include "signed_in_account.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;
using namespace plugin_store;

namespace {

// A secret's reader: the sender is read first, before any wait, while it still names this
// message's sender.
QCoro::Task<QCborValue> answerSecret(QString method, QCborMap payload,
                                     QCoro::Task<QString> (*read)(QString)) {
  const qint64 sender = currentWindowMessageSender();
  const QString id = PluginStorePayload(payload).text(u"remoteid"_s);
  if (!mayReceiveSecret(method, sender)) co_return QString();
  QCoro::Task<QString> reading = read(id);
  co_return co_await std::move(reading);
}

QCoro::Task<QString> creditPublicKey(QString id) {
  co_return PluginStoreServices::instance().creditPublicKey(id);
}

QCoro::Task<QCborValue> runMethodIsRememberPwd(QCborMap payload) {
  QCoro::Task<bool> reading =
      HostStoreManager::isRememberPwd(PluginStorePayload(payload).text(u"remoteid"_s));
  co_return co_await std::move(reading);
}

QCoro::Task<QCborValue> runMethodGetSysName(QCborMap payload) {
  QCoro::Task<QString> reading =
      HostStoreManager::getSysName(PluginStorePayload(payload).text(u"remoteid"_s));
  co_return co_await std::move(reading);
}

QCoro::Task<QCborValue> runMethodGetSysPassword(QCborMap payload) {
  return answerSecret(u"HostStoreGetSysPassword"_s, payload, &HostStoreManager::getSysPassword);
}

QCoro::Task<QCborValue> runMethodGetVisitPwd(QCborMap payload) {
  return answerSecret(u"HostStoreGetVisitPwd"_s, payload, &HostStoreManager::getVisitPassword);
}

QCoro::Task<QCborValue> runMethodGetVisitCode(QCborMap payload) {
  return answerSecret(u"HostStoreGetVisitCode"_s, payload, &HostStoreManager::getVisitCode);
}

QCoro::Task<QCborValue> runMethodGetCreditPwd(QCborMap payload) {
  return answerSecret(u"HostStoreGetCreditPwd"_s, payload, &creditPublicKey);
}

QCoro::Task<QCborValue> runMethodGetCreditSignature(QCborMap) {
  co_return PluginStoreServices::instance().creditSignature();
}

QCoro::Task<QCborValue> runMethodGetVisitType(QCborMap payload) {
  QCoro::Task<qint64> reading =
      HostStoreManager::getVisitType(PluginStorePayload(payload).text(u"remoteid"_s));
  co_return co_await std::move(reading);
}

// Setters of a host's record refuse the empty remote id: it is the shared default record, which
// has no file and is never kept.
QCoro::Task<QCborValue> runMethodSetIsRememberPwd(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString id = p.text(u"remoteid"_s);
  const bool flag = p.flag(u"flag"_s);
  const bool sync = p.flag(u"isSyncLocal"_s);
  if (id.isEmpty()) co_return nullAnswer();
  QCoro::Task<> setting = HostStoreManager::setIsRememberPwd(id, flag, sync);
  co_await std::move(setting);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodClearLoginInfo(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString id = p.text(u"remoteid"_s);
  const bool sync = p.flag(u"isSyncLocal"_s);
  if (id.isEmpty()) co_return nullAnswer();
  QCoro::Task<> clearing = HostStoreManager::clearLoginInfo(sync, id);
  co_await std::move(clearing);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodSetNameAndPwd(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString id = p.text(u"remoteid"_s);
  const QString name = p.text(u"name"_s);
  const QString pwd = p.text(u"pwd"_s);
  const bool sync = p.flag(u"isSyncLocal"_s);
  if (id.isEmpty()) co_return nullAnswer();
  QCoro::Task<> setting = HostStoreManager::setNameAndPwd(sync, id, name, pwd);
  co_await std::move(setting);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodSetVisitPwd(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString id = p.text(u"remoteid"_s);
  const QString visitPwd = p.text(u"visitPwd"_s);
  const bool sync = p.flag(u"isSyncLocal"_s);
  if (id.isEmpty()) co_return nullAnswer();
  QCoro::Task<> setting = HostStoreManager::setVisitPassword(sync, id, visitPwd);
  co_await std::move(setting);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodSetVisitCode(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString id = p.text(u"remoteid"_s);
  const QString visitCode = p.text(u"visitCode"_s);
  const bool sync = p.flag(u"isSyncLocal"_s);
  if (id.isEmpty()) co_return nullAnswer();
  QCoro::Task<> setting = HostStoreManager::setVisitCode(sync, id, visitCode);
  co_await std::move(setting);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodSetCreditPwd(QCborMap payload) {
  // Only a map of texts to texts counts; anything else changes no saved key.
  const QCborValue value = PluginStorePayload(payload).value(u"creditPwd"_s);
  QMap<QString, QString> keys;
  if (value.isMap()) {
    const QCborMap map = value.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
      if (!it.key().isString() || !it.value().isString()) {
        keys.clear();
        break;
      }
      keys.insert(it.key().toString(), it.value().toString());
    }
  }
  if (!keys.isEmpty()) PluginStoreServices::instance().saveCreditPublicKey(keys);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodSetCreditSignature(QCborMap payload) {
  const QString signature = PluginStorePayload(payload).text(u"creditSignature"_s);
  if (SignedInAccount::name()) PluginStoreServices::instance().saveCreditSignature(signature);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodOpenCreditControlAuthPage(QCborMap) {
  QCoro::Task<> opening = PluginStoreServices::instance().openCreditControlAuthPage();
  co_await std::move(opening);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodCancelCreditApply(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString remoteId = p.text(u"remoteid"_s);
  const QString sid = p.text(u"sid"_s);
  bool ok = false;
  const qint64 id = remoteId.toLongLong(&ok);
  if (!ok) throw PluginStorePayloadError("payload key \"remoteid\" is not an integer");
  // Started, not awaited: the back end's answer does not concern the session window.
  PluginStoreServices::instance().deleteCreditApplying(id, sid);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodSetVisitType(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString id = p.text(u"remoteid"_s);
  const qint64 visitType = p.number(u"visitType"_s);
  const bool sync = p.flag(u"isSyncLocal"_s);
  if (id.isEmpty()) co_return nullAnswer();
  QCoro::Task<> setting = HostStoreManager::setVisitType(visitType, sync, id);
  co_await std::move(setting);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodUpdateHostInfo(QCborMap payload) {
  const QString id = PluginStorePayload(payload).text(u"remoteid"_s);
  if (!id.isEmpty()) HostStoreManager::updateHostInfo(id);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodUpdateIsRememberPwd(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString id = p.text(u"remoteid"_s);
  const bool flag = p.flag(u"flag"_s);
  if (!id.isEmpty()) HostStoreManager::updateIsRememberPwd(flag, id);
  co_return nullAnswer();
}

// The account's host configuration.

QCoro::Task<QCborValue> runMethodCurrentRemoteUserProperty(QCborMap payload) {
  QCoro::Task<QString> reading =
      HostStoreManager::currentRemoteUserProperty(PluginStorePayload(payload).text(u"accountName"_s));
  co_return co_await std::move(reading);
}

QCoro::Task<QCborValue> runMethodUpdateRemoteUserProperty(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString account = p.text(u"accountName"_s);
  const QString json = p.text(u"json"_s);
  QCoro::Task<bool> writing = HostStoreManager::updateUserProperty(json, account);
  co_return co_await std::move(writing);
}

QCoro::Task<QCborValue> runMethodCurrentServerLineByRemoteId(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString id = p.text(u"remoteid"_s);
  const QString account = p.text(u"accountName"_s);
  QCoro::Task<qint64> reading = HostStoreManager::currentServerLineByRemoteId(account, id);
  co_return co_await std::move(reading);
}

QCoro::Task<QCborValue> runMethodUpdateServerLineByRemoteId(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString id = p.text(u"remoteid"_s);
  const QString account = p.text(u"accountName"_s);
  const qint64 line = p.number(u"serverLine"_s);
  QCoro::Task<bool> writing = HostStoreManager::updateServerLineByRemoteId(account, id, line);
  co_return co_await std::move(writing);
}

QCoro::Task<QCborValue> runMethodCurrentServerLineByFastCode(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString fastcode = p.text(u"fastcode"_s);
  const QString account = p.text(u"accountName"_s);
  QCoro::Task<qint64> reading = HostStoreManager::currentServerLineByFastCode(account, fastcode);
  co_return co_await std::move(reading);
}

QCoro::Task<QCborValue> runMethodUpdateServerLineByFastCode(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString fastcode = p.text(u"fastcode"_s);
  const QString account = p.text(u"accountName"_s);
  const qint64 line = p.number(u"serverLine"_s);
  QCoro::Task<bool> writing = HostStoreManager::updateServerLineByFastCode(account, fastcode, line);
  co_return co_await std::move(writing);
}

QCoro::Task<QCborValue> runMethodGetAccountHostConfigModel(QCborMap payload) {
  QCoro::Task<AccountHostConfigModel> reading =
      HostStoreManager::getAccountHostConfig(PluginStorePayload(payload).text(u"accountName"_s));
  const AccountHostConfigModel config = co_await std::move(reading);
  co_return vn::toolkit::cborToJsonText(config.toJson());
}

QCoro::Task<QCborValue> runMethodUpdateAccountHostConfigModel(QCborMap payload) {
  const PluginStorePayload p(payload);
  const QString account = p.text(u"accountName"_s);
  const QString text = p.text(u"jsonString"_s);
  QString error;
  const std::optional<QCborValue> document = vn::tool::parseOrderedJson(text.toUtf8(), &error);
  if (!document) throw PluginStorePayloadError("payload key \"jsonString\" is not JSON");
  if (!document->isMap()) co_return nullAnswer();
  const AccountHostConfigModel config = AccountHostConfigModel::fromJson(document->toMap());
  // Started, not awaited: the sender goes on at once.
  HostStoreManager::updateAccountHostConfig(config, account);
  co_return nullAnswer();
}

QCoro::Task<QCborValue> runMethodGetCloudRecordSettingCloseConfirm(QCborMap) {
  QCoro::Task<bool> reading = HostStoreManager::getCloudRecordSettingCloseConfirm();
  co_return co_await std::move(reading);
}

QCoro::Task<QCborValue> runMethodSetCloudRecordSettingCloseConfirm(QCborMap payload) {
  const bool value = PluginStorePayload(payload).flag(u"isCloseConfirm"_s);
  QCoro::Task<> setting = HostStoreManager::setCloudRecordSettingCloseConfirm(value);
  co_await std::move(setting);
  co_return nullAnswer();
}

}  // namespace

QList<HandlerEntry> plugin_store::credentialHandlers() {
  return {
      {u"HostStoreIsRememberPwd"_s, runMethodIsRememberPwd},
      {u"HostStoreGetSysName"_s, runMethodGetSysName},
      {u"HostStoreGetSysPassword"_s, runMethodGetSysPassword},
      {u"HostStoreGetVisitPwd"_s, runMethodGetVisitPwd},
      {u"HostStoreGetVisitCode"_s, runMethodGetVisitCode},
      {u"HostStoreGetCreditPwd"_s, runMethodGetCreditPwd},
      {u"HostStoreGetCreditSignature"_s, runMethodGetCreditSignature},
      {u"HostStoreGetVisitType"_s, runMethodGetVisitType},
      {u"HostStoreSetIsRememberPwd"_s, runMethodSetIsRememberPwd},
      {u"HostStoreClearLoginInfo"_s, runMethodClearLoginInfo},
      {u"HostStoreSetNameAndPwd"_s, runMethodSetNameAndPwd},
      {u"HostStoreSetVisitPwd"_s, runMethodSetVisitPwd},
      {u"HostStoreSetVisitCode"_s, runMethodSetVisitCode},
      {u"HostStoreSetCreditPwd"_s, runMethodSetCreditPwd},
      {u"HostStoreSetCreditSignature"_s, runMethodSetCreditSignature},
      {u"HostStoreOpenCreditControlAuthPage"_s, runMethodOpenCreditControlAuthPage},
      {u"HostStoreCancelCreditApply"_s, runMethodCancelCreditApply},
      {u"HostStoreSetVisitType"_s, runMethodSetVisitType},
      {u"HostStoreUpdateHostInfo"_s, runMethodUpdateHostInfo},
      {u"HostStoreUpdateIsRememberPwd"_s, runMethodUpdateIsRememberPwd},
      {u"HostStoreCurrentRemoteUserProperty"_s, runMethodCurrentRemoteUserProperty},
      {u"HostStoreUpdateRemoteUserProperty"_s, runMethodUpdateRemoteUserProperty},
      {u"HostStoreCurrentServerLineByRemoteId"_s, runMethodCurrentServerLineByRemoteId},
      {u"HostStoreUpdateServerLineByRemoteId"_s, runMethodUpdateServerLineByRemoteId},
      {u"HostStoreCurrentServerLineByFastCode"_s, runMethodCurrentServerLineByFastCode},
      {u"HostStoreUpdateServerLineByFastCode"_s, runMethodUpdateServerLineByFastCode},
      {u"GetAccountHostConfigModel"_s, runMethodGetAccountHostConfigModel},
      {u"UpdateAccountHostConfigModel"_s, runMethodUpdateAccountHostConfigModel},
      {u"methodGetCloudRecordSettingCloseConfirm"_s, runMethodGetCloudRecordSettingCloseConfirm},
      {u"methodSetCloudRecordSettingCloseConfirm"_s, runMethodSetCloudRecordSettingCloseConfirm},
  };
}
