#include <stdexcept>

#include "account_standin_state.h"
#include "standin_routes.h"
#include "standin_seed.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

void registerUserConfigRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts);
void registerCollectionRoutes(StandinRoutes& routes);
void registerAnalyticsRoutes(StandinRoutes& routes);
void registerUploadRoutes(StandinRoutes& routes);
void registerSoftwareRoutes(StandinRoutes& routes);
void registerRegionRoutes(StandinRoutes& routes);
void registerFallbackRoutes(StandinRoutes& routes);
void registerVerifyRoutes(StandinRoutes& routes);
void registerQrcodeRoutes(StandinRoutes& routes);
void registerSmartDeviceCatalogRoutes(StandinRoutes& routes);
void registerWechatQrPageRoutes(StandinRoutes& routes);
void registerAccountServiceRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts);
void registerAccountRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& state);
void registerLockVerifyRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts);
void registerMcpTokenRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts);
void registerRegisterRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& state);
void registerAuthPageRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& state);
void registerWebTestPageRoutes(StandinRoutes& routes);
void registerAccountWebPageRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts);
void registerHostRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts,
                        const std::shared_ptr<const StandinSeed>& seed, const QString& pushControl);
void registerClientRoutes(StandinRoutes& routes, const QString& pushUrl);
void registerCrashReportRoutes(StandinRoutes& routes);
void registerRiskLevelRoutes(StandinRoutes& routes, const std::shared_ptr<const StandinSeed>& seed);
void registerW8ReportRoutes(StandinRoutes& routes);
void registerChannelRoutes(StandinRoutes& routes);
void registerMcpPageRoutes(StandinRoutes& routes);
void registerDomainPageRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts);
void registerHardwarePageRoutes(StandinRoutes& routes);
void registerConsoleTempHumPages(StandinRoutes& routes);
void registerInfoRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts);
void registerPayRoutes(StandinRoutes& routes);
void registerCreditRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts,
                          const std::shared_ptr<const StandinSeed>& seed);
void registerAdRoutes(StandinRoutes& routes, const std::shared_ptr<const StandinSeed>& seed);

namespace builtin_routes_detail {

void registerTokenRefresh(StandinRoutes& routes) {
  routes.add({}, u"*"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    if (!call.request.path.contains(u"authorize/refreshing"_s)) return std::nullopt;
    StandinAnswer answer;
    answer.body = R"({"access_token":"standin-refreshed-token"})";
    return answer;
  });
}

}  // namespace builtin_routes_detail

// One line per route family; each family lives in its own file under routes/.
void registerBuiltinRoutes(StandinRoutes& routes, const StandinSetup& setup) {
  // The host routes serve whoever signed in through the account routes.
  auto accounts = std::make_shared<AccountStandinState>();
  if (setup.seed) {
    QList<StandinAccountUser> users;
    for (const SeedAccount& account : setup.seed->accounts()) {
      StandinAccountUser user{account.name, account.passwordMd5, account.userId, account.nick};
      user.mobile = account.mobile;
      user.email = account.email;
      user.bindMobile = account.bindMobile;
      user.initPassword = account.initPassword;
      user.plan = account.plan;
      user.expireDate = account.expireDate;
      user.service = account.service;
      user.infos = account.infos;
      users.append(user);
    }
    accounts->setSeedUsers(users);
  }
  accounts->setTokenDomainPortDefault(!setup.tokenDomainWithoutPort);
  if (!setup.accountStateFile.isEmpty()) {
    QString error;
    if (!accounts->attachStateFile(setup.accountStateFile, &error)) {
      throw std::runtime_error(error.toStdString());
    }
  }
  // Ahead of the catch-all refresh answer, which serves the refresh paths of other families.
  // Ahead of the account family's "/users/<user id>" too.
  registerRegisterRoutes(routes, accounts);
  registerAccountRoutes(routes, accounts);
  registerLockVerifyRoutes(routes, accounts);
  registerMcpTokenRoutes(routes, accounts);
  // Ahead of the host family, whose "/remotes/..." routes would take the switch paths.
  registerAccountServiceRoutes(routes, accounts);
  registerAuthPageRoutes(routes, accounts);
  registerWebTestPageRoutes(routes);
  registerAccountWebPageRoutes(routes, accounts);
  registerHostRoutes(routes, accounts, setup.seed, setup.pushControl);
  registerClientRoutes(routes, setup.pushUrl);
  registerRiskLevelRoutes(routes, setup.seed);
  builtin_routes_detail::registerTokenRefresh(routes);
  registerUserConfigRoutes(routes, accounts);
  registerCollectionRoutes(routes);
  registerAnalyticsRoutes(routes);
  registerUploadRoutes(routes);
  registerSoftwareRoutes(routes);
  registerRegionRoutes(routes);
  registerFallbackRoutes(routes);
  registerVerifyRoutes(routes);
  registerQrcodeRoutes(routes);
  registerSmartDeviceCatalogRoutes(routes);
  registerWechatQrPageRoutes(routes);
  registerCrashReportRoutes(routes);
  registerW8ReportRoutes(routes);
  registerChannelRoutes(routes);
  registerMcpPageRoutes(routes);
  registerDomainPageRoutes(routes, accounts);
  registerHardwarePageRoutes(routes);
  registerConsoleTempHumPages(routes);
  registerCreditRoutes(routes, accounts, setup.seed);
  registerAdRoutes(routes, setup.seed);
  registerInfoRoutes(routes, accounts);
  registerPayRoutes(routes);
}

}  // namespace vn::backend
