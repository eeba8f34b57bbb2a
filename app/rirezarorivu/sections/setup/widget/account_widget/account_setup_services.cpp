#include "account_setup_services.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <exception>
#include <utility>

#include "account_helper.h"
#include "account_mgr_model.h"
#include "app_window_create_manager_for_web.h"
#include "authorize_delete_request.h"
#include "credit_app_auth_manager.h"
#include "credit_app_auth_model.h"
#include "extension_service_on_vn_account.h"
#include "p_http_error.h"
#include "quick_start_seamless.h"
#include "shell_events.h"
#include "sub_window_store.h"
#include "third_party_bind_request.h"
#include "toast/pexa_toast.h"
#include "track_log.h"
#include "user_info_update_request.h"
#include "user_verification_form.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_config_mgr.h"
#include "vn_event_bus.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<> openInBrowser(QUrl address) {
  try {
    co_await PexaUrlLauncher::openBrowser(std::move(address));
  } catch (const std::exception&) {
    // The launcher reports its own failure; the page shows nothing.
  }
}

QCoro::Task<std::variant<bool, UserInfoUpdateError>> updateCurrentUser(UserInfoUpdateParams params) {
  std::shared_ptr<VNAccount> account = signedInAccount();
  if (!account || !account->token()) co_return false;
  auto request = std::make_shared<UserInfoUpdateRequest>(*account->token(), account->clientId().value_or(QString()),
                                                         std::move(params));
  try {
    auto call = VNHttp::share().fire(std::move(request));
    const PHttpResponse response = co_await std::move(call);
    co_return response.statusCode.value_or(0) == 204;
  } catch (const PHttpError& error) {
    UserInfoUpdateError failure;
    failure.statusCode = error.code;
    if (const std::optional<QCborMap> body = error.jsonData()) {
      failure.error = body->value(u"error"_s).toString();
      failure.message = body->value(u"message"_s).toString();
    }
    co_return failure;
  }
}

QCoro::Task<> reloadCurrentAccount() {
  std::shared_ptr<VNAccount> account = signedInAccount();
  if (!account) co_return;
  auto loading = ExtensionServiceOnVNAccount::loadExtensionServiceInfo(account, false, true);
  co_await std::move(loading);
}

QCoro::Task<int> bindWechatRequest(QString app, bool exclusive, QString code) {
  auto clientIdTask = SubWindowStore::share().getClientId();
  const QString clientId = co_await std::move(clientIdTask);
  auto nameTask = SubWindowStore::share().getAccountName();
  const QString accountName = co_await std::move(nameTask);
  ThirdPartyAuthorizeBindParams params;
  params.authorize.type = u"wechat"_s;
  params.authorize.code = std::move(code);
  params.authorize.exclusive = exclusive;
  params.verifytype = u"identity"_s;
  params.account = accountName;
  params.accounttype = u"external"_s;
  auto request = std::make_shared<ThirdPartyBindRequest>(clientId, std::move(params), std::move(app));
  auto call = VNHttp::share().fire(std::move(request));
  const PHttpResponse response = co_await std::move(call);
  co_return response.statusCode.value_or(0);
}

QCoro::Task<int> deleteAuthorizeRequest(QString type) {
  auto request = std::make_shared<AuthorizeDeleteRequest>(std::move(type));
  auto call = VNHttp::share().fire(std::move(request));
  const PHttpResponse response = co_await std::move(call);
  co_return response.statusCode.value_or(0);
}

QCoro::Task<> clearControlInfo(QString name) {
  auto clearing = CreditAppAuthManager::_instance().clearAccountControlInfo(std::move(name));
  co_await std::move(clearing);
}

QCoro::Task<> clearDesktop(QString name) {
  QuickStartSeamless& seamless = QuickStartSeamless::_instance();
  seamless.init();
  auto clearing = seamless.clearQuickDesktop(std::move(name));
  co_await std::move(clearing);
}

QCoro::Task<> clearMarks() {
  QuickStartSeamless& seamless = QuickStartSeamless::_instance();
  seamless.init();
  auto clearing = seamless.clearCurrentSeamlessmark();
  co_await std::move(clearing);
}

QCoro::Task<> openWebLogin(bool attach) {
  auto opening = AppWindowCreateManagerForWeb::createWebAddAccountWindow(attach ? AppWindowCreateManagerForWeb::LoginMode::attach
                                                                            : AppWindowCreateManagerForWeb::LoginMode::login);
  co_await std::move(opening);
}

}  // namespace

void showSetNickNameDialog(QWidget* context, QString nick);
void showSwitchAccountDialog(QWidget* context);

AccountSetupServices& AccountSetupServices::installed() {
  static AccountSetupServices services;
  return services;
}

AccountSetupServices AccountSetupServices::current() {
  AccountSetupServices s = installed();
  if (!s.currentAccount) {
    s.currentAccount = []() -> std::shared_ptr<VNAccount> {
      VNAccountMgr& mgr = VNAccountMgr::share();
      return mgr.isLoginSuccess() ? mgr.currentAccount() : nullptr;
    };
  }
  if (!s.track) {
    s.track = [](const QString& page, const QString& action, const QString& value) {
      TrackLog::Event event;
      event.clientPage = page;
      event.action = action;
      event.value = value;
      TrackLog::sendDataAnalysisEvent(event);
    };
  }
  if (!s.showToast) {
    s.showToast = [](QWidget* context, const QString& message) {
      PexaToastOptions options;
      options.position = ToastPosition::top;
      options.topPosition = 56;
      options.rootOverlay = true;
      PexaToast::showToast(context, message, options);
    };
  }
  if (!s.copyText) s.copyText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
  if (!s.openBrowser) s.openBrowser = [](const QUrl& address) { openInBrowser(address); };
  if (!s.exitAccount) {
    s.exitAccount = [](QWidget* context, bool isSwitch, std::function<void(bool)> onSure, std::function<void()> onCancel) {
      AccountHelper::exitAccount(context, isSwitch, std::move(onSure), std::move(onCancel));
    };
  }
  if (!s.clearAccountControlInfo) s.clearAccountControlInfo = &clearControlInfo;
  if (!s.clearQuickDesktop) s.clearQuickDesktop = &clearDesktop;
  if (!s.clearCurrentSeamlessmark) s.clearCurrentSeamlessmark = &clearMarks;
  if (!s.requestLoginPage) {
    s.requestLoginPage = [](QWidget* context) {
      VNEventBus::publish(LoginRequestEvent(context, LoginMode::login, LoginReqEventType::closeWindow));
    };
  }
  if (!s.showNickNameDialog) s.showNickNameDialog = &::showSetNickNameDialog;
  if (!s.showSwitchAccountDialog) s.showSwitchAccountDialog = &::showSwitchAccountDialog;
  if (!s.buildVerificationForm) {
    s.buildVerificationForm = [](VerificationFormController* controller, QWidget* parent) -> QWidget* {
      return new UserVerificationForm(controller, parent);
    };
  }
  if (!s.sendCode) {
    s.sendCode = [](QString checksum, QString method, QString target, QString time) {
      return VNConfigMgr::share().verifyContactSendCode(std::move(checksum), std::move(method), std::move(target),
                                                        std::move(time));
    };
  }
  if (!s.updateUserInfo) s.updateUserInfo = &updateCurrentUser;
  if (!s.reloadAccountDetail) s.reloadAccountDetail = &reloadCurrentAccount;
  if (!s.bindWechat) s.bindWechat = &bindWechatRequest;
  if (!s.deleteAuthorize) s.deleteAuthorize = &deleteAuthorizeRequest;
  if (!s.loadHistoryAccounts) s.loadHistoryAccounts = &AccountMgrModel::loadHistoryAccounts;
  if (!s.removeHistoryAccount) s.removeHistoryAccount = &AccountMgrModel::removeHistoryAccount;
  if (!s.switchAccount) s.switchAccount = &AccountHelper::handleAfterSureSwitchAccount;
  if (!s.openWebLoginWindow) s.openWebLoginWindow = [](bool attach) { openWebLogin(attach); };
  if (!s.setCreditBindAuto) {
    s.setCreditBindAuto = [] { CreditAppAuthModel::_instance().bindAction = PersonalCreditBindAction::personalCreditBindAuto; };
  }
  return s;
}

std::shared_ptr<VNAccount> signedInAccount() { return AccountSetupServices::current().currentAccount(); }
