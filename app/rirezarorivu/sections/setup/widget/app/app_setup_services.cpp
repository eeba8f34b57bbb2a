#include "app_setup_services.h"

#include <QtWidgets/QWidget>

#include "install_settings.h"
#include "login_view_model.h"
#include "pexa_router.h"
#include "pexa_theme_mode.h"
#include "text/kit_url_opener.h"
#include "theme_config.h"
#include "vn_logger.h"
#include "vn_single_point_mgr.h"

using namespace Qt::Literals::StringLiterals;

AppSetupServices AppSetupServices::defaults() {
  AppSetupServices services;
  services.push = [](QWidget* context, const QString& route) {
    QCoro::connect(PexaRouter::pushNamed(context, route, {}, false, true), context, [](const QVariant&) {});
  };
  services.signedIn = [] { return LoginViewModel::isLoginSuccessState(); };
  services.grantQuantity = []() -> std::optional<qint64> {
    const auto& status = VNSinglePointMgr::share().status();
    if (!status) return std::nullopt;
    return status->grantQuantity;
  };
  services.darkTheme = [] { return PexaThemeConfig::currentThemeMode() == PexaThemeMode::dark; };
  services.openBrowser = [](const QUrl& address) {
    if (!address.isValid() || address.isEmpty()) {
      VnLogger::warning(u"[app_setup] [openBrowser] no address configured"_s);
      return;
    }
    vn::kit::openInBrowser(address.toString());
  };
  return services;
}

AppSetupServices& AppSetupServices::current() {
  static AppSetupServices services = defaults();
  return services;
}

QString AppSetupServices::address(const QString& key) { return vn::platform::installSetting(u"app_settings"_s, key); }
