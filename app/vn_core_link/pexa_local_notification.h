#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Desktop notifications through the session bus's notification service. Without the service the
// calls only write a debug line.
class PexaLocalNotification final {
 public:
  using PayloadHandler = std::function<void(const QString& payload)>;

  // The application name shown with each notification, and its icon (may be none).
  static QCoro::Task<> initialize(QString appName, std::optional<QString> path);
  // Numbers the notification from 1 and shows it.
  static QCoro::Task<> showNotification(QString title, QString body);

  static void addPayloadHandler(const QString& payload, PayloadHandler handler);
  // A click: calls the handler registered under exactly this payload, if any.
  static void _handleNotificationResponse(const QString& payload);

  static int notificationCounter();

 private:
  static QString& appName();
  static std::optional<QString>& iconPath();
  static QHash<QString, PayloadHandler>& handlers();
  static int& counter();
};
