// CreditAppAuthApiMixin: the keys kept per host in the signed-in account's local data, and the
// model's remote operations.

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>

#include <exception>

#include "credit_app_auth_model.h"
#include "credit_auth_action_api.h"
#include "credit_get_app_api.h"
#include "credit_send_apply_api.h"
#include "extension_history.h"
#include "app_localizations.h"
#include "l10n.h"
#include "shared_preferences_handlers.h"
#include "shared_preferences_messages.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "log_mask.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString encodeKeys(const QMap<QString, QString>& keys) {
  QJsonObject object;
  for (auto it = keys.cbegin(); it != keys.cend(); ++it) object.insert(it.key(), it.value());
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString hiddenKeys(const QMap<QString, QString>& keys) {
  QJsonObject object;
  for (auto it = keys.cbegin(); it != keys.cend(); ++it) object.insert(it.key(), u"[HIDDEN]"_s);
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The back end's answer when the account has no phone that may authorise this PC.
constexpr int kNoAuthorisedAppCode = 0x8FBE00E;

QCoro::Task<QVariant> takeUninstallFlagFromStore() {
  QCborMap request;
  request.insert(shared_preferences_messages::keyKey(), u"uninstallCreditInfo"_s);
  request.insert(shared_preferences_messages::keyValue(), u"1"_s);
  QCoro::Task<QCborValue> taking = SharedPreferencesHandlers::getAndSetIfEmpty(std::move(request));
  const QCborValue before = co_await std::move(taking);
  co_return before.toVariant();
}

}  // namespace

std::shared_ptr<VNAccount> CreditAppAuthModel::_currentAccount() const {
  if (_services.currentAccount) return _services.currentAccount();
  return VNAccountMgr::share().currentAccount();
}

QString CreditAppAuthModel::_clientId() const {
  if (_services.clientId) return _services.clientId();
  return VNAccountMgr::share().clientId().value_or(QString());
}

QMap<QString, QString> CreditAppAuthModel::_jsonDecodeStrToMap(const QString& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    VnLogger::warning(u"[credit_app_auth_model] [_jsonDecodeStrToMap] decode error: "_s + error.errorString());
    return {};
  }
  QMap<QString, QString> map;
  if (!document.isObject()) return map;
  const QJsonObject object = document.object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    const QJsonValue value = it.value();
    if (value.isString()) {
      map.insert(it.key(), value.toString());
    } else if (value.isDouble()) {
      map.insert(it.key(), QString::number(value.toDouble(), 'g', 17));
    } else if (value.isBool()) {
      map.insert(it.key(), value.toBool() ? u"true"_s : u"false"_s);
    } else if (value.isNull()) {
      map.insert(it.key(), QString());
    } else {
      map.insert(it.key(), QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)));
    }
  }
  return map;
}

QMap<QString, QString> CreditAppAuthModel::getCreditAllPublicKey() const {
  const std::shared_ptr<VNAccount> account = _currentAccount();
  if (!account) return {};
  const std::optional<QString> kept = account->localCreditPublic();
  if (!kept || kept->isEmpty()) return {};
  return _jsonDecodeStrToMap(*kept);
}

QString CreditAppAuthModel::getCreditPublicKey(const QString& remoteId) const {
  return getCreditAllPublicKey().value(remoteId);
}

QCoro::Task<> CreditAppAuthModel::saveCreditPublicKey(QMap<QString, QString> keys) {
  QMap<QString, QString> kept = getCreditAllPublicKey();
  for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
    if (it.value().isEmpty()) {
      kept.remove(it.key());
    } else {
      kept.insert(it.key(), it.value());
    }
  }
  VnLogger::debug(u"[credit_app_auth_model] [saveCreditPublicKey] save public key: "_s + hiddenKeys(kept));
  const std::shared_ptr<VNAccount> account = _currentAccount();
  if (!account) co_return;
  QCoro::Task<> saving = account->setLocalCreditPublic(encodeKeys(kept));
  co_await std::move(saving);
}

QCoro::Task<> CreditAppAuthModel::saveCreditSignature(QString signature) {
  const std::shared_ptr<VNAccount> account = _currentAccount();
  if (!account) co_return;
  QCoro::Task<> saving = account->setLocalCreditSignature(signature);
  co_await std::move(saving);
}

std::optional<QString> CreditAppAuthModel::getCreditSignature() const {
  const std::shared_ptr<VNAccount> account = _currentAccount();
  if (!account) return std::nullopt;
  return account->localCreditSignature();
}

QCoro::Task<> CreditAppAuthModel::deleteCreditLocalKeys(QString account) {
  std::shared_ptr<VNAccount> target;
  if (account.isEmpty()) {
    target = _currentAccount();
  } else if (_services.savedAccount) {
    QCoro::Task<std::shared_ptr<VNAccount>> finding = _services.savedAccount(account);
    target = co_await std::move(finding);
  } else {
    QCoro::Task<QList<std::shared_ptr<VNAccount>>> loading = ExtensionHistory::loadHistoryAccounts();
    const QList<std::shared_ptr<VNAccount>> saved = co_await std::move(loading);
    for (const std::shared_ptr<VNAccount>& candidate : saved) {
      if (candidate && candidate->name() == account) {
        target = candidate;
        break;
      }
    }
  }
  if (!target) {
    VnLogger::warning(u"[credit_app_auth_model] [deleteCreditLocalKeys] account not found: "_s + vn::tool::maskAccountName(account));
    co_return;
  }
  // Both are cleared in memory before either write is awaited, so a key pushed while the first write
  // is under way is saved alone rather than beside the keys this deletes.
  QCoro::Task<> signature = target->setLocalCreditSignature(std::nullopt);
  QCoro::Task<> keys = target->setLocalCreditPublic(std::nullopt);
  co_await std::move(signature);
  co_await std::move(keys);
}

QCoro::Task<CreditAuthActionApiInfo> CreditAppAuthModel::creditAuthAction(QString clientId, int creditType,
                                                                          QString creditAuthId,
                                                                          QMap<QString, QString> remoteKeys,
                                                                          qint64 remoteId) {
  QCoro::Task<CreditAuthActionApiInfo> sending = CreditAuthActionApi{}.creditAuthAction(
      std::move(clientId), creditType, std::move(creditAuthId), std::move(remoteKeys), remoteId);
  co_return co_await std::move(sending);
}

QCoro::Task<bool> CreditAppAuthModel::deleteCreditApplying(qint64 remoteId, QString sid) {
  QCoro::Task<bool> sending = CreditAuthActionApi{}.deleteCreditApplying(_clientId(), remoteId, std::move(sid));
  co_return co_await std::move(sending);
}

QCoro::Task<bool> CreditAppAuthModel::deleteCreditCurrentDevice(bool all) {
  QCoro::Task<bool> sending = CreditAuthActionApi{}.deleteCurrentDevice(_clientId(), all);
  co_return co_await std::move(sending);
}

QCoro::Task<bool> CreditAppAuthModel::deleteCreditInfo(QString account, bool all) {
  QCoro::Task<bool> deleting = deleteCreditCurrentDevice(all);
  const bool deleted = co_await std::move(deleting);
  QCoro::Task<> local = deleteCreditLocalKeys(std::move(account));
  co_await std::move(local);
  co_return deleted;
}

QCoro::Task<bool> CreditAppAuthModel::hasCreditAppDevice() {
  QCoro::Task<bool> asking = CreditGetAppApi{}.getCreditAppDevice();
  co_return co_await std::move(asking);
}

QCoro::Task<bool> CreditAppAuthModel::getCreditAppDevice() {
  QCoro::Task<bool> asking = hasCreditAppDevice();
  const bool has = co_await std::move(asking);
  if (has) _overlay.setHasAppAuthDevice(DeviceCode::hasAppAuthDevice, true, QString());
  co_return has;
}

std::optional<QString> CreditAppAuthModel::_fetchCreditQrCodeParams() const {
  try {
    return _services.creditQrcode ? _services.creditQrcode() : VNRpcclientMgr::share().getCreditQrcode();
  } catch (const std::exception& error) {
    VnLogger::error(u"[credit_app_auth_model] [_fetchCreditQrCodeParams] get_credit_qrcode unexpected error: "_s +
                    QString::fromUtf8(error.what()));
    return std::nullopt;
  }
}

void CreditAppAuthModel::_handleSendApplyResult(int code) {
  if (code == kNoAuthorisedAppCode) {
    VnLogger::error(u"[credit_app_auth_model] [_handleSendApplyResult] send auth request failed with error code: "_s +
                    QString::number(code));
    try {
      _overlay.setHasAppAuthDevice(DeviceCode::noAppAuthDevice, false, l10n().bindCreditSendError());
    } catch (const std::exception& error) {
      VnLogger::error(u"[credit_app_auth_model] [_handleSendApplyResult] show tooltip error: "_s +
                      QString::fromUtf8(error.what()));
    }
  } else if (code != 0) {
    VnLogger::warning(u"[credit_app_auth_model] [_handleSendApplyResult] send auth request returned error code: "_s +
                      QString::number(code));
  }
}

QCoro::Task<> CreditAppAuthModel::sendCreditAuthRequest() {
  VnLogger::info(u"[credit_app_auth_model] [sendCreditAuthRequest] send auth request"_s);
  try {
    const std::optional<QString> params = _fetchCreditQrCodeParams();
    if (!params || params->isEmpty()) {
      VnLogger::warning(u"[credit_app_auth_model] [sendCreditAuthRequest] qr code params empty, skip send"_s);
      co_return;
    }
    QCoro::Task<int> sending = CreditSendApplyApi{}.sendCreditApply(*params);
    const int code = co_await std::move(sending);
    _handleSendApplyResult(code);
  } catch (const std::exception& error) {
    VnLogger::error(u"[credit_app_auth_model] [sendCreditAuthRequest] unexpected error: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> CreditAppAuthModel::judgeIsNeedDeleteCreditInfo() {
  if (_clientId().isEmpty()) {
    QCoro::Task<QString> loading =
        _services.loadClientId ? _services.loadClientId() : VNAccountMgr::share()._loadClientIdIfNotExistPCClient();
    co_await std::move(loading);
  }
  QCoro::Task<QVariant> taking = _services.takeUninstallFlag ? _services.takeUninstallFlag() : takeUninstallFlagFromStore();
  const QVariant before = co_await std::move(taking);
  const bool installedBefore = before.typeId() == QMetaType::QString && !before.toString().isEmpty();
  if (installedBefore) co_return;
  const std::shared_ptr<VNAccount> account = _currentAccount();
  QCoro::Task<bool> deleting = deleteCreditInfo(account ? account->name() : QString(), true);
  co_await std::move(deleting);
}
