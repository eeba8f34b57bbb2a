#include "web_page_services.h"

#include <QtCore/QCborMap>

#include "app_http_utils.h"
#include "auth_token.h"
#include "console_upload_data.h"
#include "sub_window_store.h"
#include "token_refresh_utils.h"
#include "token_utils.h"
#include "upload_log_files_utils.h"
#include "user_agent_utils.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_client_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<VNAccount> signedIn() {
  std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
  return account && account->state() == LoginState::success ? account : nullptr;
}

WebPageServices productServices() {
  WebPageServices services;
  services.accessToken = []() -> QCoro::Task<QString> { return TokenRefreshUtils::getAccessToken(); };
  services.refreshedToken = []() -> QCoro::Task<QString> { return TokenRefreshUtils::getAndRefreshToken(); };
  services.userid = [] {
    const std::shared_ptr<VNAccount> account = signedIn();
    return account ? account->userid() : QString();
  };
  services.refreshToken = [] {
    const std::shared_ptr<VNAccount> account = signedIn();
    return account && account->token() ? account->token()->refreshToken() : QString();
  };
  services.accountName = [] {
    const std::shared_ptr<VNAccount> account = signedIn();
    return account ? account->name() : QString();
  };
  services.clientId = []() -> QCoro::Task<QString> { return SubWindowStore::share().getClientId(); };
  services.clientData = [](QString clientId) -> QCoro::Task<QString> {
    return VnClientUtils::getClientData(std::move(clientId));
  };
  services.appVersion = [] { return UserAgentUtils::appVersion(); };
  services.language = [] { return vn::sections::HttpUtils::getLanguage(); };
  services.dozeFeedbackAuth = []() -> QCoro::Task<std::optional<QString>> {
    return TokenRefreshUtils::getDozeFeedbackAuth();
  };
  services.uploadLogs = [](QString trackPosition) -> QCoro::Task<std::optional<QString>> {
    QCborMap values;
    values.insert(u"track_position"_s, trackPosition);
    const std::optional<QCborMap> parameters = values;
    const std::optional<ConsoleUploadData> answer = co_await UploadLogFilesUtils::uploadLogZipFile(parameters, 3);
    if (!answer || !answer->name || answer->name->isEmpty()) co_return std::nullopt;
    std::optional<QString> name = answer->name;
    co_return name;
  };
  return services;
}

}  // namespace

WebPageServices& WebPageServices::instance() {
  static WebPageServices services = productServices();
  return services;
}

void WebPageServices::reset() { instance() = productServices(); }

QCoro::Task<QString> webTabToken() {
  const WebPageServices& services = WebPageServices::instance();
  QString token;
  if (services.accessToken) {
    QCoro::Task<QString> reading = services.accessToken();
    token = co_await std::move(reading);
  }
  if (!TokenUtils::isValidToken(token) && services.refreshedToken) {
    QCoro::Task<QString> refreshing = services.refreshedToken();
    token = co_await std::move(refreshing);
  }
  co_return token;
}
