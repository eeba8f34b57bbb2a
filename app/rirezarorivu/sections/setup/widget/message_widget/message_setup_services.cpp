#include "message_setup_services.h"

#include <QtWidgets/QWidget>

#include <memory>

#include "global.h"
#include "login_state.h"
#include "text/kit_url_opener.h"
#include "shell_events.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_event_bus.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "vn_wechat_mgr.h"
#include "wechat_notify_request.h"

using namespace Qt::Literals::StringLiterals;

MessageSetupServices MessageSetupServices::defaults() {
  MessageSetupServices services;
  services.signedIn = [] { return VNAccountMgr::share().state() == LoginState::success; };
  services.productGroup = []() -> QString {
    const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
    return account ? account->serviceProductGroup() : QString();
  };
  services.international = [] { return Global::isInternational(); };
  services.wechatBound = [] { return VNWechatMgr::share().isBound(); };
  services.requestLogin = [](QWidget* context) {
    VNEventBus::publish(LoginRequestEvent(context, LoginMode::login, std::nullopt, false));
  };
  services.requestWechatBinding = [](QWidget* context) {
    VNEventBus::publish(WechatBindingRequest(context, u"设备安全通知"_s, true, true));
  };
  services.sendWechatNotify = [](bool enable) -> QCoro::Task<> {
    auto request = std::make_shared<WechatNotifyRequest>(enable);
    auto firing = VNHttp::share().fire(request);
    co_await std::move(firing);
  };
  services.openBrowser = [](const QUrl& address) {
    if (!address.isValid() || address.isEmpty()) {
      VnLogger::warning(u"[message_widget] [openBrowser] no address configured"_s);
      return;
    }
    vn::kit::openInBrowser(address.toString());
  };
  return services;
}

MessageSetupServices& MessageSetupServices::current() {
  static MessageSetupServices services = defaults();
  return services;
}

bool MessageSetupServices::personalAtHome() {
  const MessageSetupServices& services = current();
  return services.productGroup() == u"personal"_s && !services.international();
}
