#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

// Stand-ins of the desktop's notification and screen-saver services, logging every call.
class NotificationsStandin final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  QStringList calls;
 public Q_SLOTS:
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
};

class ScreenSaverStandin final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
 public:
  QStringList calls;
 public Q_SLOTS:
  uint Inhibit(const QString& application, const QString& reason);
  void UnInhibit(uint cookie);
};

// The address of the private session bus that a test binary linking desktop_bus_standin.cpp starts
// before main (and points DBUS_SESSION_BUS_ADDRESS at); empty when dbus-daemon could not start.
const QByteArray& privateSessionBusAddress();
