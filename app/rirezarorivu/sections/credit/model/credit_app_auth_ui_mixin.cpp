// The dialog concern of the authorisation model: opens the first-authorisation dialog at most
// once per account and serves its actions.
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <exception>
#include <memory>
#include <utility>

#include "app_localizations.h"
#include "credit_app_auth_manager.h"
#include "credit_app_auth_model.h"
#include "credit_disable_auth_flow.h"
#include "credit_first_auth_dialog.h"
#include "credit_verify_config_lookup.h"
#include "device_column_type.h"
#include "global.h"
#include "home_view_model.h"
#include "l10n.h"
#include "pexa_router.h"
#include "provider_scope.h"
#include "router_dialog.h"
#include "shared_preferences_utils.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "log_mask.h"
#include "vn_logger.h"
#include "vn_rc_config_keys.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "vn_rpcclient_mgr.h"
#include "vnrc_config_model.h"
#include "vnrc_login_info.h"
#include "vnrc_verify_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTag = u"[credit_app_auth_model] "_s;
const QString kEmptyAccount = u"__empty_account__"_s;
const QString kFirstShowKey = u"creditFirstShow_"_s;

QString bindActionText(PersonalCreditBindAction action) {
  switch (action) {
    case PersonalCreditBindAction::personalCreditBindAuto:
      return u"PersonalCreditBindAction.personalCreditBindAuto"_s;
    case PersonalCreditBindAction::personalCreditBindServer:
      return u"PersonalCreditBindAction.personalCreditBindServer"_s;
    case PersonalCreditBindAction::personalCreditBindManual:
      return u"PersonalCreditBindAction.personalCreditBindManual"_s;
    case PersonalCreditBindAction::personalCreditBindSetting:
      return u"PersonalCreditBindAction.personalCreditBindSetting"_s;
  }
  return u"PersonalCreditBindAction.unknown"_s;
}

bool onScreen(const QPointer<QWidget>& context) { return context && context->isVisible(); }

HomeViewModel* resolveHomeViewModel() {
  try {
    return ProviderScope::maybeRead<HomeViewModel>();
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u"[_resolveHomeViewModel] HomeViewModel lookup error: "_s + QString::fromUtf8(error.what()), error);
    return nullptr;
  }
}

void startDetached(QCoro::Task<> task, QString failureLine) {
  [](QCoro::Task<> run, QString line) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& e) {
      VnLogger::error(line + QString::fromUtf8(e.what()), e);
    }
  }(std::move(task), std::move(failureLine));
}

}  // namespace

QCoro::Task<QVariant> CreditAppAuthModel::_readPreference(QString key, QVariant fallback) {
  if (_services.readPreference) {
    QCoro::Task<QVariant> reading = _services.readPreference(std::move(key), std::move(fallback));
    const QVariant value = co_await std::move(reading);
    co_return value;
  }
  QCoro::Task<QVariant> reading = SharedPreferencesUtils::getData(std::move(key), std::move(fallback));
  const QVariant value = co_await std::move(reading);
  co_return value;
}

QCoro::Task<> CreditAppAuthModel::_writePreference(QString key, QVariant value) {
  if (_services.writePreference) {
    QCoro::Task<> writing = _services.writePreference(std::move(key), std::move(value));
    co_await std::move(writing);
    co_return;
  }
  QCoro::Task<bool> writing = SharedPreferencesUtils::setData(std::move(key), std::move(value));
  co_await std::move(writing);
}

void CreditAppAuthModel::_toast(const QString& text) {
  if (_services.toast) {
    _services.toast(text);
    return;
  }
  if (QWidget* root = Global::appContextOrNull()) PexaToast::showToast(root, text);
}

QCoro::Task<bool> CreditAppAuthModel::showFirstCreditAppAuthDialog() {
  const PersonalCreditBindAction action = bindAction;
  bindAction = PersonalCreditBindAction::personalCreditBindServer;
  if (dialogShowing) {
    VnLogger::warning(kTag + u"[CreditFirstDeviceRequest] dialog is show already"_s);
    co_return false;
  }
  const std::shared_ptr<VNAccount> account = _currentAccount();
  QString name = account ? account->name() : QString();
  if (name.isEmpty()) {
    VnLogger::warning(kTag + u"[CreditFirstDeviceRequest] account is empty"_s);
    name = kEmptyAccount;
  }
  authorisedByScan.reset();
  VnLogger::info(kTag + u"[CreditFirstDeviceRequest] tempBind: "_s + bindActionText(action));
  if (action == PersonalCreditBindAction::personalCreditBindAuto ||
      action == PersonalCreditBindAction::personalCreditBindServer) {
    QCoro::Task<QVariant> reading = _readPreference(kFirstShowKey + name, true);
    const QVariant shown = co_await std::move(reading);
    if (shown.typeId() == QMetaType::Bool && !shown.toBool()) {
      VnLogger::warning(kTag + u"[CreditFirstDeviceRequest] bind show already"_s);
      co_return false;
    }
    QCoro::Task<> marking = _writePreference(kFirstShowKey + name, false);
    co_await std::move(marking);
  }
  QCoro::Task<> markingEmpty = _writePreference(kFirstShowKey + kEmptyAccount, false);
  co_await std::move(markingEmpty);
  const auto open = [this, action] {
    startDetached(_showQrCodeBindDialog(action), kTag + u"[_showQrCodeBindDialog] failed: "_s);
  };
  if (_services.addBindCallBack) {
    _services.addBindCallBack(open, action);
  } else {
    CreditAppAuthManager::_instance().addBindCallBack([open](QPoint) { open(); }, QPoint(), action);
  }
  co_return true;
}

void CreditAppAuthModel::notifyServiceRefreshQrCode(bool refresh) {
  VnLogger::info(kTag + u"[notifyServiceRefreshQrCode] notify service refresh qr code"_s);
  if (_services.notifyRefreshCreditQrcode) {
    _services.notifyRefreshCreditQrcode(refresh);
    return;
  }
  VNRpcclientMgr::share().notifyRefreshCreditQrcode(refresh);
}

QCoro::Task<> CreditAppAuthModel::_showQrCodeBindDialog(PersonalCreditBindAction action) {
  dialogShowing = true;
  refusing = false;
  _overlay.clearDeviceStatus();
  notifyServiceRefreshQrCode(true);
  auto tracking = std::make_shared<CreditAuthTracking>([](const QString& page, const QString& name, const QString& value) {
    TrackLog::Event event;
    event.clientPage = page;
    event.action = name;
    event.value = value;
    TrackLog::sendDataAnalysisEvent(event);
  });
  tracking->setBindAction(action);
  const bool showIdentifier = action != PersonalCreditBindAction::personalCreditBindSetting;
  const auto build = [this, tracking, showIdentifier](QWidget* parent) -> QWidget* {
    CreditFirstAuthInputs inputs;
    inputs.onApply = [this](bool refuse, QWidget* context) { _clickCreditAuthButton(refuse, context); };
    inputs.onDisableAuth = [](QWidget* context) { return CreditDisableAuthFlow::confirmAndDisable(context); };
    inputs.onCompleteUnbind = [this](QWidget* context, bool kept) { return _completeUnbind(context, kept); };
    inputs.onRefreshQr = [this](bool refresh) { notifyServiceRefreshQrCode(refresh); };
    inputs.controller = &_overlay;
    inputs.qrImagePath = getCreditQrCodeImagePath();
    inputs.showIdentifier = showIdentifier;
    inputs.tracking = tracking;
    inputs.identifierValue = []() -> std::optional<bool> {
      if (HomeViewModel* home = resolveHomeViewModel()) return home->enableAssistance();
      return std::nullopt;
    };
    if (resolveHomeViewModel() != nullptr) {
      inputs.setIdentifier = [](bool value) {
        if (HomeViewModel* home = resolveHomeViewModel()) home->setEnableAssistance(value);
      };
    }
    inputs.serviceWritable = [] {
      VNRpcclientMgr& mgr = VNRpcclientMgr::share();
      return !mgr.supportRpc() || mgr.isConnect();
    };
    return new CreditFirstAuthDialog(std::move(inputs), parent);
  };
  std::exception_ptr failure;
  try {
    QCoro::Task<QVariant> showing;
    if (_services.showFirstAuthDialog) {
      showing = _services.showFirstAuthDialog(build);
    } else {
      RouterDialog::DialogOptions options;
      options.barrierDismissible = false;
      options.barrierColor = QColor(0, 0, 0, 0x66);
      options.name = QString::fromLatin1(CreditSelectFirstAuth::kPageName);
      showing = RouterDialog::showDialog(build, Global::appContext(), options);
    }
    // Getting the phone's state needs no wait; it reports through the overlay controller.
    startDetached(
        [this]() -> QCoro::Task<> {
          QCoro::Task<bool> asking = getCreditAppDevice();
          co_await std::move(asking);
        }(),
        kTag + u"[getCreditAppDevice] failed: "_s);
    co_await std::move(showing);
  } catch (...) {
    failure = std::current_exception();
  }
  notifyServiceRefreshQrCode(false);
  dialogShowing = false;
  if (failure) std::rethrow_exception(failure);
}

void CreditAppAuthModel::_clickCreditAuthButton(bool refuse, QWidget* context) {
  if (refuse) {
    startDetached(
        [this, context]() -> QCoro::Task<> {
          QCoro::Task<bool> refusing = _refuseControlAndUnbind(context, true);
          co_await std::move(refusing);
        }(),
        kTag + u"[_refuseControlAndUnbind] failed: "_s);
    return;
  }
  authorisedByScan = false;
  startDetached(sendCreditAuthRequest(), kTag + u"[sendCreditAuthRequest] failed: "_s);
}

QCoro::Task<bool> CreditAppAuthModel::_unbindLocalHostForRefuse() {
  try {
    QCoro::Task<bool> unbinding = _services.unbindLocalHost ? _services.unbindLocalHost() : DeviceItemUtils::unbindLocalHostDirectly();
    const bool unbound = co_await std::move(unbinding);
    if (!unbound) VnLogger::warning(kTag + u"[_unbindLocalHostForRefuse] unbind failed"_s);
    co_return unbound;
  } catch (const std::exception& error) {
    VnLogger::error(kTag + u"[_unbindLocalHostForRefuse] unbind error: "_s + QString::fromUtf8(error.what()), error);
    co_return false;
  }
}

QCoro::Task<bool> CreditAppAuthModel::_refuseControlAndUnbind(QWidget* context, bool closeDialog) {
  if (refusing) co_return false;
  refusing = true;
  QPointer<QWidget> where = context;
  HomeViewModel* home = resolveHomeViewModel();
  QCoro::Task<bool> unbinding = _unbindLocalHostForRefuse();
  const bool unbound = co_await std::move(unbinding);
  if (unbound) {
    if (HomeViewModel* stillThere = resolveHomeViewModel(); stillThere != nullptr && stillThere == home) {
      try {
        stillThere->setEnableAssistance(false);
      } catch (const std::exception& error) {
        VnLogger::error(kTag + u"[_disableAssistanceQuietly] enableAssistance error: "_s + QString::fromUtf8(error.what()),
                        error);
      }
    }
    refusing = false;
    if (onScreen(where) && closeDialog) CreditSelectFirstAuth::closeDialog(where.data(), true);
    co_return true;
  }
  refusing = false;
  if (onScreen(where)) _toast(l10n().unbindFailed());
  co_return false;
}

QCoro::Task<bool> CreditAppAuthModel::_completeUnbind(QWidget* context, bool identifierKept) {
  if (!identifierKept) {
    QCoro::Task<bool> refusing = _refuseControlAndUnbind(context, false);
    const bool refused = co_await std::move(refusing);
    co_return refused;
  }
  QPointer<QWidget> where = context;
  QCoro::Task<bool> unbinding = _unbindLocalHostForRefuse();
  const bool unbound = co_await std::move(unbinding);
  if (!unbound) {
    if (onScreen(where)) _toast(l10n().unbindFailed());
    co_return false;
  }
  VNRcConfigModel* config = CreditVerifyConfigLookup::resolveModel();
  const auto cleanUp = [&where, this](const std::function<void()>& step) {
    try {
      step();
    } catch (const std::exception& error) {
      VnLogger::error(u"[credit_app_auth] post-unbind cleanup failed: "_s + QString::fromUtf8(error.what()), error);
      if (onScreen(where)) _toast(l10n().saveFailed());
    }
  };
  cleanUp([config] {
    if (config == nullptr) throw std::runtime_error("VNRcConfigModel unavailable");
    config->setUseAppAuth(false);
  });
  cleanUp([config] {
    if (config == nullptr) throw std::runtime_error("VNRcConfigModel unavailable");
    VnrcVerifyConfig(*config).setUseCustomPassword(std::nullopt);
  });
  co_return true;
}

void CreditAppAuthModel::creditOpenMethod(int open, int isRefresh) {
  VnLogger::debug(kTag + u"[creditOpenMethod] credit open method open: "_s + QString::number(open) + u", isRefresh: "_s +
                  QString::number(isRefresh));
  if (isRefresh != 0) return;
  VnLogger::info(kTag + u"[creditOpenMethod] credit open: "_s + QString::number(open));
  const bool on = open == 1;
  VNRcConfigRpc::share().notifyListeners(VNRcConfigKeys::useAppAuth, on);
  if (on) notifyFirstCreditAppAuthorized();
}

void CreditAppAuthModel::notifyFirstCreditAppAuthorized() {
  TrackLog::Event event;
  event.clientPage = u"个人授信"_s;
  event.action = u"开启免密远控_开启"_s;
  event.value = !authorisedByScan.has_value() ? u"unknown"_s : (*authorisedByScan ? u"扫码"_s : u"发送申请"_s);
  TrackLog::sendDataAnalysisEvent(event);
  if (dialogShowing) _overlay.setHasAppAuthDevice(DeviceCode::noChange, true, l10n().bindCreditScanSuccess());
}

QCoro::Task<> CreditAppAuthModel::syncCreditFirstShowAccount() {
  const std::shared_ptr<VNAccount> account = _currentAccount();
  const QString name = account ? account->name() : QString();
  if (name.isEmpty() || name == kEmptyAccount) co_return;
  QString service;
  if (_services.serviceAccount) {
    service = _services.serviceAccount();
  } else if (const auto& info = VNAccountMgr::share().rpcLoginInfo()) {
    service = info->account;
  }
  if (service.isEmpty() || service != name) co_return;
  QCoro::Task<> marking = _writePreference(kFirstShowKey + name, false);
  co_await std::move(marking);
  VnLogger::info(kTag + u"[syncCreditFirstShowAccount] vnrc account="_s + vn::tool::maskAccountName(service) +
                 u" matches main account="_s + vn::tool::maskAccountName(name) +
                 u", mark as shown"_s);
}
