#include "sign_in_reminder_handler.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "app_permission_model.h"
#include "global.h"
#include "l10n.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "shared_preferences_utils.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::function<QDate()>& today() {
  static std::function<QDate()> clock;
  return clock;
}

QString enabledKey() { return QString::fromUtf16(SignInReminderHandler::kEnabledKey); }
QString dateKey() { return QString::fromUtf16(SignInReminderHandler::kDateKey); }

void notifyWeb(const std::shared_ptr<WebViewController>& controller, bool on) {
  WebViewUtils::sendJsEvent(controller, u"updateSignInReminder"_s, on ? u"'1'"_s : u"'0'"_s);
}

QCoro::Task<bool> readEnabled() {
  try {
    const QString key = enabledKey();
    const QVariant stored = co_await SharedPreferencesUtils::getData(key, false);
    co_return stored.typeId() == QMetaType::Bool ? stored.toBool() : stored.toString() == u"true"_s;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[sign_in_reminder_handler] [readEnabled] "_s + QString::fromUtf8(error.what()));
  }
  co_return false;
}

QCoro::Task<> store(bool enabled) {
  try {
    const QString key = enabledKey();
    const QVariant value = enabled;
    co_await SharedPreferencesUtils::setData(key, value);
    const QString date = dateKey();
    if (enabled) {
      const QDate day = today() ? today()() : QDate::currentDate();
      const QVariant text = day.toString(u"yyyy-MM-dd"_s);
      co_await SharedPreferencesUtils::setData(date, text);
    } else {
      co_await SharedPreferencesUtils::deleteData(date);
    }
  } catch (const std::exception& error) {
    VnLogger::warning(u"[sign_in_reminder_handler] [store] "_s + QString::fromUtf8(error.what()));
  }
}

void showPermissionDialog(QWidget* context) {
  QPointer<QWidget> where(context != nullptr ? context : Global::appContextOrNull());
  if (!where) return;
  const AppLocalizations& texts = l10n();
  RouterDialog::ModalDialogOptions options;
  options.title = texts.app_name();
  options.content = texts.signInReminderPermissionMsg();
  options.showCloseButton = false;
  options.cancelText = texts.cancel();
  options.sureText = texts.goToSettings();
  options.cancelCallback = [](QWidget* dialogContext) { PexaRouter::pop(dialogContext); };
  options.sureCallback = [](QWidget* dialogContext) {
    PexaRouter::pop(dialogContext);
    []() -> QCoro::Task<> {
      const bool opened = co_await AppPermissionViewModel::openNotificationSettings();
      VnLogger::info(u"[sign_in_reminder_handler] [openNotificationSettings] opened: "_s +
                     (opened ? u"true"_s : u"false"_s));
    }();
  };
  [](QPointer<QWidget> at, RouterDialog::ModalDialogOptions values) -> QCoro::Task<> {
    try {
      if (at) co_await RouterDialog::showModalDialog(at.data(), std::move(values));
    } catch (const std::exception& error) {
      VnLogger::error(u"[sign_in_reminder_handler] [showPermissionDialog] "_s + QString::fromUtf8(error.what()));
    }
  }(where, std::move(options));
}

}  // namespace

bool SignInReminderHandler::handles(const QString& event) {
  return event == u"getSignInReminder"_s || event == u"setSignInReminder"_s;
}

QCoro::Task<bool> SignInReminderHandler::updateAndNotifyWeb(std::shared_ptr<WebViewController> controller) {
  const bool enabled = co_await readEnabled();
  const AppPermissionStatus status = co_await AppPermissionViewModel::getNotificationStatus();
  const bool granted = status == AppPermissionStatus::granted;
  notifyWeb(controller, enabled && granted);
  co_return granted;
}

QCoro::Task<> SignInReminderHandler::refreshOnResume(std::shared_ptr<WebViewController> controller) {
  if (!controller) co_return;
  co_await updateAndNotifyWeb(controller);
}

QCoro::Task<> SignInReminderHandler::handle(QJsonObject message, QWidget* context,
                                            std::shared_ptr<WebViewController> controller) {
  QPointer<QWidget> where(context);
  const QString event = message.value(u"event"_s).toString();
  if (event == u"getSignInReminder"_s) {
    co_await updateAndNotifyWeb(controller);
    co_return;
  }
  if (event != u"setSignInReminder"_s) co_return;
  const QJsonValue enabled = message.value(u"data"_s).toObject().value(u"enabled"_s);
  if (enabled.toVariant().toString() != u"1"_s) {
    co_await store(false);
    notifyWeb(controller, false);
    co_return;
  }
  const AppPermissionStatus status = co_await AppPermissionViewModel::getNotificationStatus();
  bool granted = status == AppPermissionStatus::granted;
  if (!granted) {
    const AppPermissionStatus asked = co_await AppPermissionViewModel::requestEnableNotification();
    granted = asked == AppPermissionStatus::granted;
  }
  co_await store(granted);
  notifyWeb(controller, granted);
  if (!granted && where) showPermissionDialog(where.data());
}

void SignInReminderHandler::setTodayForTest(std::function<QDate()> clock) { today() = std::move(clock); }
