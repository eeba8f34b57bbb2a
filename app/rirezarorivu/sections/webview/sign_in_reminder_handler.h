#pragma once

#include <QtCore/QDate>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;
class WebViewController;

// The daily sign-in reminder of the task-centre and shop pages: its switch and the day it was
// switched on live in the app's preferences; it needs the system's notification permission, and
// the page is always told the state the app kept ("updateSignInReminder" '1' or '0').
class SignInReminderHandler final {
 public:
  SignInReminderHandler() = delete;

  static constexpr char16_t kEnabledKey[] = u"IS_SIGN_IN_REMINDER_ENABLED";
  static constexpr char16_t kDateKey[] = u"SING_IN_REMINDER_DATE";

  static bool handles(const QString& event);
  // "getSignInReminder" and "setSignInReminder".
  static QCoro::Task<> handle(QJsonObject message, QWidget* context, std::shared_ptr<WebViewController> controller);
  // Tells the page the state; whether notifications are permitted.
  static QCoro::Task<bool> updateAndNotifyWeb(std::shared_ptr<WebViewController> controller);
  static QCoro::Task<> refreshOnResume(std::shared_ptr<WebViewController> controller);

  // Today's local date (tests set another).
  static void setTodayForTest(std::function<QDate()> today);
};
