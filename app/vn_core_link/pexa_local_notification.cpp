#include "pexa_local_notification.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusPendingReply>

#include <qcoro/qcorodbuspendingcall.h>

#include <utility>

#include "desktop_entry.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QString& PexaLocalNotification::appName() {
  static QString name;
  return name;
}

std::optional<QString>& PexaLocalNotification::iconPath() {
  static std::optional<QString> path;
  return path;
}

QHash<QString, PexaLocalNotification::PayloadHandler>& PexaLocalNotification::handlers() {
  static QHash<QString, PayloadHandler> map;
  return map;
}

int& PexaLocalNotification::counter() {
  static int value = 0;
  return value;
}

int PexaLocalNotification::notificationCounter() { return counter(); }

QCoro::Task<> PexaLocalNotification::initialize(QString name, std::optional<QString> path) {
  appName() = std::move(name);
  iconPath() = std::move(path);
  co_return;
}

QCoro::Task<> PexaLocalNotification::showNotification(QString title, QString body) {
  const int id = ++counter();
  QDBusMessage message = QDBusMessage::createMethodCall(
      u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s, u"org.freedesktop.Notifications"_s,
      u"Notify"_s);
  const QVariantMap hints{{u"desktop-entry"_s, vn::platform::desktopEntryId()}};
  message << appName() << quint32(0) << iconPath().value_or(QString()) << title << body << QStringList() << hints
          << qint32(-1);
  QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(message);
  co_await call;
  if (call.isError()) {
    VnLogger::debug(u"[pexa_local_notification] [showNotification] notification "_s + QString::number(id) +
                    u" not shown: "_s + call.error().message());
  }
}

void PexaLocalNotification::addPayloadHandler(const QString& payload, PayloadHandler handler) {
  handlers().insert(payload, std::move(handler));
}

void PexaLocalNotification::_handleNotificationResponse(const QString& payload) {
  if (payload.isEmpty()) {
    return;
  }
  const auto found = handlers().constFind(payload);
  if (found != handlers().constEnd() && found.value()) {
    found.value()(payload);
  }
}
