// CreditAppAuthUtilsMixin: whether a controller has a desktop session on this PC, the picture of
// the authorisation QR code and the way to the controller-grant page.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>

#include <exception>
#include <stdexcept>
#include <variant>

#include "credit_app_auth_model.h"
#include "destination_handler_type.h"
#include "multi_window.h"
#include "navigator_notifier.h"
#include "provider_scope.h"
#include "single_point_mgr_model.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The property that lists the sessions controlling this PC.
constexpr int32_t kControlledSessionsProperty = 5;

std::optional<QString> readControlledSessions() {
  const std::optional<ServicePropertyValue> value = VNRpcclientMgr::share().getServiceProperty(kControlledSessionsProperty);
  if (!value) return std::nullopt;
  if (const QString* text = std::get_if<QString>(&*value)) return *text;
  return std::nullopt;
}

QCoro::Task<> showMainWindowWithFocus() {
  if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
    // Showing the main window raises and activates it, which gives it the focus.
    QCoro::Task<> showing = vn::toolkit::WindowController(*host, 0).show();
    co_await std::move(showing);
  }
}

void showControllerGrantPageOnDeviceTab(int grantMode) {
  if (auto* navigator = ProviderScope::maybeRead<NavigatorNotifier>()) navigator->_changeTab(DestinationHandlerType::device);
  if (auto* singlePoint = ProviderScope::maybeRead<SinglePointMgrModel>()) singlePoint->setShowGrantview(true, grantMode);
}

}  // namespace

bool CreditAppAuthModel::_listsDesktopSession(const std::optional<QString>& sessions) {
  if (!sessions || sessions->trimmed().isEmpty() || sessions->trimmed() == u"null"_s) return false;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(sessions->toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) throw std::invalid_argument(error.errorString().toStdString());
  if (!document.isArray()) return false;
  for (const QJsonValue& element : document.array()) {
    if (!element.isObject()) continue;
    const QJsonValue plugin = element.toObject().value(u"plugin"_s);
    const QString name = plugin.isString() ? plugin.toString() : plugin.toVariant().toString();
    if (name == u"desktop"_s || name == u"rdp"_s) return true;
  }
  return false;
}

bool CreditAppAuthModel::isControlledDesktop() const {
  const std::optional<QString> sessions = _services.controlledSessions ? _services.controlledSessions()
                                                                         : readControlledSessions();
  try {
    return _listsDesktopSession(sessions);
  } catch (const std::exception& error) {
    // The window that asks must get an answer: a property it cannot read counts as no session.
    VnLogger::warning(u"[credit_app_auth_model] [isControlledDesktop] error: "_s + QString::fromUtf8(error.what()));
    return false;
  }
}

QCoro::Task<> CreditAppAuthModel::openCreditControlAuthPage() {
  try {
    QCoro::Task<> showing = _services.showMainWindow ? _services.showMainWindow() : showMainWindowWithFocus();
    co_await std::move(showing);
    // The window manager needs a moment to hand the focus over before the page changes.
    QCoro::Task<> settling = vn::toolkit::sleepFor(50);
    co_await std::move(settling);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[credit_app_auth_model] openCreditControlAuthPage: "_s + QString::fromUtf8(error.what()));
  }
  if (hideListCallback) hideListCallback();
  if (_services.showControllerGrantPage) {
    _services.showControllerGrantPage(kControllerGrantMode);
  } else {
    showControllerGrantPageOnDeviceTab(kControllerGrantMode);
  }
}
