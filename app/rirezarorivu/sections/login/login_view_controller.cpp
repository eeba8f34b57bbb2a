#include "login_view_controller.h"

#include <exception>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

LoginViewController::LoginViewController(QString channelName, QObject* parent)
    : QObject(parent), _channel(std::move(channelName)) {}

QCoro::Task<> LoginViewController::agreementAndLogin() { co_await invoke(u"agreementAndLogin"_s, true); }

QCoro::Task<> LoginViewController::setAgreementStatus(bool agreed) {
  co_await invoke(u"setAgreementStatus"_s, agreed);
}

QCoro::Task<> LoginViewController::getQuickLoginAnonymousPhone() {
  co_await invoke(u"getQuickLoginAnonymousPhone"_s, true);
}

QCoro::Task<> LoginViewController::invoke(QString method, QVariant argument) {
  try {
    co_await _channel.invokeMethod(method, argument);
  } catch (const std::exception& error) {
    // The native view is outside this program; a missing one must not end the sign-in page.
    VnLogger::warning(u"[login_view_controller] ["_s + method + u"] "_s + QString::fromUtf8(error.what()));
  }
}
