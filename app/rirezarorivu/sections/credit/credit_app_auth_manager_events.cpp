// CreditAppAuthManager: the pending first-authorisation dialog and the reactions to pushed
// authorisation events.

#include <QtCore/QCborMap>

#include <exception>
#include <memory>

#include "auto_unlock_model.h"
#include "app_main_window_core.h"
#include "app_main_window_manager.h"
#include "app_window_base_model.h"
#include "credit_app_auth_manager.h"
#include "quick_start_seamless.h"
#include "credit_app_auth_model.h"
#include "host_store.h"
#include "host_store_manager.h"
#include "pending.h"
#include "plugin_manager_helper.h"
#include "ub_badge_create_manager.h"
#include "ub_root_type.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "log_mask.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"
#include "vnrc_login_info.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTag = u"[credit_app_auth_manager] "_s;

QString typeName(PersonalCreditApplyType type) {
  static const char16_t* const kNames[] = {u"personalCreditApplyGet",       u"personalCreditApplying",
                                           u"personalCreditApplyAlways",    u"personalCreditApplyOnce",
                                           u"personalCreditApplyOther",     u"personalCreditApplyTimeout",
                                           u"personalCreditApplyRefuseOnce", u"personalCreditApplyRefuseAll"};
  return u"PersonalCreditApplyType."_s + QString::fromUtf16(kNames[static_cast<int>(type)]);
}

QCborMap keyMap(const QMap<QString, QString>& keys) {
  QCborMap map;
  for (auto it = keys.cbegin(); it != keys.cend(); ++it) map.insert(it.key(), it.value());
  return map;
}

QCborValue orNull(const std::optional<CreditLongConnectInfo>& info, const std::function<QCborValue(const CreditLongConnectInfo&)>& read) {
  return info ? read(*info) : QCborValue(nullptr);
}

}  // namespace

CreditAppAuthManager& CreditAppAuthManager::_instance() {
  static CreditAppAuthManager manager;
  return manager;
}

bool CreditAppAuthManager::isMainAccountMatched() const {
  if (_services.isMainAccountMatched) return _services.isMainAccountMatched();
  VNAccountMgr& accounts = VNAccountMgr::share();
  const auto account = accounts.currentAccount();
  if (!accounts.isLoginSuccess() || !account) return false;
  const QString userId = account->userid();
  const auto& service = accounts.rpcLoginInfo();
  return !userId.isEmpty() && service && !service->userid.isEmpty() && service->userid == userId;
}

void CreditAppAuthManager::addBindCallBack(std::function<void(QPoint)> callback, std::optional<QPoint> context,
                                           std::optional<PersonalCreditBindAction> bindAction) {
  _pendingCallback = std::move(callback);
  _pendingContext = context;
  _pendingBindAction = bindAction;
  VnLogger::info(kTag + u"[addBindCallBack] Install guide running: "_s + (isInstallGuideRun ? u"true"_s : u"false"_s));
  if (_canShowBindDialog()) _showBindDialog();
}

void CreditAppAuthManager::clearPendingBindCallback(bool preservePersonalCreditSetting) {
  if (preservePersonalCreditSetting && _pendingBindAction == PersonalCreditBindAction::personalCreditBindSetting) return;
  _pendingCallback = nullptr;
  _pendingContext.reset();
  _pendingBindAction.reset();
}

void CreditAppAuthManager::showCreditWaitPage(bool isGuide) {
  VnLogger::info(kTag + u"[showCreditWaitPage] Install guide closed"_s);
  if (isGuide) isInstallGuideRun = false;
  if (_pendingCallback && _pendingContext && _canShowBindDialog()) _showBindDialog();
}

bool CreditAppAuthManager::_canShowBindDialog() const {
  if (!_pendingCallback) return false;
  if (_pendingBindAction) {
    if (!isMainAccountMatched()) return false;
    if (*_pendingBindAction == PersonalCreditBindAction::personalCreditBindSetting) return true;
  }
  return !isInstallGuideRun;
}

void CreditAppAuthManager::_showBindDialog() {
  VnLogger::info(kTag + u"[_showBindDialog] Showing bind dialog"_s);
  if (!_pendingContext) {
    VnLogger::error(kTag + u"[_showBindDialog] Context is null, cannot show bind dialog"_s);
    return;
  }
  if (!_pendingCallback) {
    VnLogger::error(kTag + u"[_showBindDialog] Bind callback is null"_s);
    return;
  }
  const auto callback = std::move(_pendingCallback);
  const QPoint context = *_pendingContext;
  _pendingCallback = nullptr;
  _pendingContext.reset();
  _pendingBindAction.reset();
  callback(context);
}

void CreditAppAuthManager::handleApply(const std::optional<CreditLongConnectInfo>& info) {
  if (!info) {
    VnLogger::error(kTag + u"[handleApply] Apply info is null"_s);
    return;
  }
  VnLogger::info(kTag + u"[handleApply] Handling credit apply request"_s);
  _lastRequest = info;
  showCreditApplyWindow(PersonalCreditApplyType::personalCreditApplying);
}

void CreditAppAuthManager::handleProhibit(const std::optional<CreditLongConnectInfo>& info) {
  if (!info) {
    VnLogger::warning(kTag + u"[handleProhibit] Prohibit info is null"_s);
    return;
  }
  VnLogger::info(kTag + u"[handleProhibit] Handling credit prohibit request"_s);
  if (info->creditStatusEnum() == CreditLongConnectInfo::CreditStatus::prohibit) {
    CreditAppAuthModel::_instance().deleteCreditLocalKeys();
    VnLogger::debug(kTag + u"[handleProhibit] Credit signature deleted due to prohibition"_s);
  }
}

void CreditAppAuthManager::handleClose(const std::optional<CreditLongConnectInfo>& info) {
  if (!info) {
    VnLogger::warning(kTag + u"[handleClose] Close info is null"_s);
    return;
  }
  VnLogger::info(kTag + u"[handleClose] Handling close credit setting"_s);
  if (info->creditStatusEnum() == CreditLongConnectInfo::CreditStatus::close) {
    CreditAppAuthModel::_instance().saveCreditPublicKey({{QString::number(info->remoteId), QString()}});
  } else {
    VnLogger::warning(kTag + u"[handleClose] Credit status is not close, cannot clear credit public key"_s);
  }
}

void CreditAppAuthManager::handleOtherRemote(const std::optional<CreditLongConnectInfo>& info) {
  if (!info) {
    VnLogger::warning(kTag + u"[handleOtherRemote] Other remote info is null"_s);
    return;
  }
  VnLogger::info(kTag + u"[handleOtherRemote] Handling other remote info"_s);
  CreditAppAuthModel::_instance().saveCreditPublicKey(info->remoteKeyMap.value_or(QMap<QString, QString>()));
}

void CreditAppAuthManager::handleQrcodeScanSuccess(const std::optional<CreditSettingDispatchInfo>& info) {
  if (!info) {
    VnLogger::warning(kTag + u"[handleQrcodeScanSuccess] Qrcode scan info is null"_s);
    return;
  }
  VnLogger::info(kTag + u"[handleQrcodeScanSuccess] Handling qrcode scan success"_s);
  if (!info->qrcodeStatus.toLower().contains(u"success"_s)) {
    VnLogger::info(kTag + u"[_handleQrcodeScanSuccess] qrcodeStatus not success, ignore ("_s + info->qrcodeStatus + u")"_s);
    return;
  }
  try {
    CreditAppAuthModel& model = CreditAppAuthModel::_instance();
    if (!model.dialogShowing) model.tracking().sendOnPage(u"个人授信"_s, u"开启免密远控_扫码成功"_s, QString());
    model.authorisedByScan = true;
    if (model.dialogShowing) {
      model.overlayController().setAuthorizedDeviceName(info->remoteName);
      model.overlayController().showOverlay();
    }
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u"[_handleQrcodeScanSuccess] showOverlay failed: "_s + QString::fromUtf8(error.what()));
  }
}

void CreditAppAuthManager::handleFirstDevice(const std::optional<CreditLongConnectInfo>& info) {
  if (!info) {
    VnLogger::warning(kTag + u"[handleFirstDevice] First device info is null"_s);
    return;
  }
  VnLogger::info(kTag + u"[handleFirstDevice] Handling first device setup"_s);
  if (info->creditStatusEnum() != CreditLongConnectInfo::CreditStatus::open) {
    VnLogger::warning(kTag + u"[_validateCreditStatus] Credit status is not open: "_s + info->creditStatus);
    return;
  }
  if (!info->isFirst) {
    VnLogger::warning(kTag + u"[_validateFirstDevice] Not the first device"_s);
    return;
  }
  if (info->isApp) {
    VnLogger::info(kTag + u"[_handleFirstMobileDevice] First app device detected"_s);
    notifyCreditApplyWindow();
  } else {
    VnLogger::info(kTag + u"[_handleFirstPCDevice] First PC device detected"_s);
    showCreditApplyWindow(PersonalCreditApplyType::personalCreditApplyGet);
  }
}

QCoro::Task<> CreditAppAuthManager::notifyCreditApplyWindow() {
  VnLogger::info(kTag + u"[notifyCreditApplyWindow] Notifying credit apply window"_s);
  QCoro::Task<> sending = _services.sendCreditFirstAppToPlugin ? _services.sendCreditFirstAppToPlugin()
                                                               : PluginManagerHelper::sendCreditFirstAppToPlugin();
  co_await std::move(sending);
}

QCborMap CreditAppAuthManager::_creditApplyWindowData() const {
  const auto& last = _lastRequest;
  return QCborMap{
      {u"creditApplyType"_s, 1},
      {u"creditClientId"_s, orNull(last, [](const auto& i) { return QCborValue(i.clientId); })},
      {u"creditRemoteId"_s, orNull(last, [](const auto& i) { return QCborValue(i.remoteId); })},
      {u"creditId"_s, orNull(last, [](const auto& i) { return QCborValue(i.creditAuthId); })},
      {u"controlHostName"_s, orNull(last, [](const auto& i) { return QCborValue(i.terminalName); })},
      {u"controlMark"_s, orNull(last, [](const auto& i) { return QCborValue(i.mark); })},
      {u"controlPlatform"_s, orNull(last, [](const auto& i) { return QCborValue(i.platform); })},
      {u"clientHostName"_s, orNull(last, [](const auto& i) { return QCborValue(i.remoteName); })},
      {u"creditIpLocation"_s, orNull(last, [](const auto& i) { return QCborValue(i.ipLocation); })},
      {u"creditPublicKey"_s, keyMap(CreditAppAuthModel::_instance().getCreditAllPublicKey())},
  };
}

QCoro::Task<> CreditAppAuthManager::showCreditApplyWindow(PersonalCreditApplyType type) {
  const int index = static_cast<int>(type);
  const QString keyCode = u"creditApply_"_s + QString::number(index);
  VnLogger::info(kTag + u"[showCreditApplyWindow] Showing window for type: "_s + typeName(type));
  const QMap<QString, QString> keys = type == PersonalCreditApplyType::personalCreditApplying
                                          ? CreditAppAuthModel::_instance().getCreditAllPublicKey()
                                          : QMap<QString, QString>();
  const std::shared_ptr<AppWindowBaseModel> entry = AppMainWindowManager::share().entry(keyCode);
  if (!entry) {
    VnLogger::debug(kTag + u"[_createCreditApplyWindow] Creating new window with keyCode: "_s + keyCode);
    AppMainWindowManager::share().putModel(std::make_shared<AppWindowBaseModel>(false, u"creditApply"_s, keyCode));
    const bool request = type != PersonalCreditApplyType::personalCreditApplyGet;
    const auto& last = _lastRequest;
    const auto field = [&](const std::function<QCborValue(const CreditLongConnectInfo&)>& read) {
      return request ? orNull(last, read) : QCborValue(nullptr);
    };
    const QCborMap arguments{
        {u"repeatWindowImpByInner"_s, false},
        {u"creditClientId"_s, field([](const auto& i) { return QCborValue(i.clientId); })},
        {u"creditRemoteId"_s, field([](const auto& i) { return QCborValue(i.remoteId); })},
        {u"creditAuthId"_s, field([](const auto& i) { return QCborValue(i.creditAuthId); })},
        {u"creditControlName"_s, field([](const auto& i) { return QCborValue(i.terminalName); })},
        {u"creditControlMark"_s, field([](const auto& i) { return QCborValue(i.mark); })},
        {u"creditControlPlatform"_s, field([](const auto& i) { return QCborValue(i.platform); })},
        {u"creditClientName"_s, field([](const auto& i) { return QCborValue(i.remoteName); })},
        {u"creditIpLocation"_s, field([](const auto& i) { return QCborValue(i.ipLocation); })},
        {u"creditApplyType"_s, index},
        {u"creditPublicKey"_s, keyMap(keys)},
    };
    QCoro::Task<> creating = _services.createCreditApplyWindow
                                 ? _services.createCreditApplyWindow(keyCode, arguments)
                                 : UBBadgeCreateManager::share().createSubWindow(keyCode, UBRootType::creditApply, arguments);
    co_await std::move(creating);
    co_return;
  }
  if (type != PersonalCreditApplyType::personalCreditApplying) co_return;
  VnLogger::debug(kTag + u"[_refreshCreditApplyWindow] Refreshing window data for keyCode: "_s + keyCode);
  const QString windowId = entry->windowId.isEmpty() ? u"-1"_s : entry->windowId;
  const QCborMap data = _creditApplyWindowData();
  if (_services.sendCreditApplyMessage) {
    QCoro::Task<> sending = _services.sendCreditApplyMessage(windowId, data);
    co_await std::move(sending);
    co_return;
  }
  try {
    const QString method = u"creditApply_"_s;
    QCoro::Task<QCborValue> sending = AppMainWindowCore::share().sendMessage(method, data, windowId);
    co_await std::move(sending);
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u"[_refreshCreditApplyWindow] send failed: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> CreditAppAuthManager::clearAccountControlInfo(QString account) {
  VnLogger::info(kTag + u"[clearAccountControlInfo] Clearing data for account: "_s + vn::tool::maskAccountName(account));
  try {
    if (_services.deleteHostStore) {
      _services.deleteHostStore(account);
    } else {
      HostStore::deleteControlInfoWithAccount(account);
    }
    VnLogger::debug(kTag + u"[clearAccountControlInfo] Host store info deleted for account: "_s + vn::tool::maskAccountName(account));
    if (!_services.deleteHostStore) HostStoreManager::deleteHostStoreInfo(account);
    VnLogger::debug(kTag + u"[clearAccountControlInfo] Memory host store info deleted for account: "_s + vn::tool::maskAccountName(account));
    try {
      if (_services.clearHistoryRecord) {
        QCoro::Task<> clearing = _services.clearHistoryRecord(account);
        co_await std::move(clearing);
      } else {
        const QString section = u"history_record_info"_s;
        VNRpcclientMgr::share().setConfig(section, account, QString());
      }
      VnLogger::debug(kTag + u"[_clearHistoryRecord] History record cleared for account: "_s + vn::tool::maskAccountName(account));
    } catch (const std::exception& error) {
      VnLogger::error(kTag + u"[_clearHistoryRecord] Error clearing history record for account "_s + vn::tool::maskAccountName(account) + u": "_s +
                      QString::fromUtf8(error.what()));
    }
    // The account's saved lock-screen passwords; a failing service leaves the other steps to run.
    try {
      if (_services.deleteAutoUnlockCredentials) {
        _services.deleteAutoUnlockCredentials(account);
      } else {
        AutoUnlockModel::share().deleteCredForSystem(account, QString());
      }
    } catch (const std::exception& error) {
      VnLogger::error(kTag + u"[clearAccountControlInfo] Error deleting auto unlock credentials: "_s +
                      QString::fromUtf8(error.what()));
    }
    VnLogger::debug(kTag + u"[clearAccountControlInfo] Auto unlock credentials deleted for account: "_s + vn::tool::maskAccountName(account));
    {
      QCoro::Task<> removing = _services.clearSeamlessShortcut
                                   ? _services.clearSeamlessShortcut(account)
                                   : QuickStartSeamless::_instance().clearSaveShotCutData(account);
      co_await std::move(removing);
    }
    VnLogger::debug(kTag + u"[clearAccountControlInfo] Quick start seamless data cleared for account: "_s + vn::tool::maskAccountName(account));
    QCoro::Task<bool> deleting = _services.deleteCreditInfo
                                     ? _services.deleteCreditInfo(account)
                                     : CreditAppAuthModel::_instance().deleteCreditInfo(account, false);
    co_await std::move(deleting);
    VnLogger::debug(kTag + u"[clearAccountControlInfo] Credit info deleted for account: "_s + vn::tool::maskAccountName(account));
    VnLogger::info(kTag + u"[clearAccountControlInfo] Successfully cleared all data for account: "_s + vn::tool::maskAccountName(account));
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u"[clearAccountControlInfo] Error clearing data for account "_s + vn::tool::maskAccountName(account) + u": "_s +
                    QString::fromUtf8(error.what()));
  }
}
