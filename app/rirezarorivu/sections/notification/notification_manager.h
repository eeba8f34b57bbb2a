#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// The desktop notifications of the main window, over the core bridge's notification service.
class NotificationManager final {
 public:
  static NotificationManager& instance();

  // Copies the app icon into the user's runtime folder and names the application to the desktop's
  // notification service. Never fails: errors are logged and the start goes on.
  QCoro::Task<> initialize();
  QCoro::Task<> showNotification(QString title, QString body);
  // Nothing on this platform.
  QCoro::Task<> showPersonalCreditNotification();

  // The asset copied by initialize(), relative to the assets root.
  static constexpr char16_t kIconAsset[] = u"assets/images/app_unlock.ico";
  // Where initialize() puts the icon; empty when there is no runtime folder.
  static QString iconFilePath();

 private:
  NotificationManager() = default;
};
