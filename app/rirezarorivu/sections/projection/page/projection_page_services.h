#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// What the casting page asks of other subsystems; tests install their own. The defaults are the
// real owners (analytics, the shell helper's display list, the service configuration and link,
// the home page's verification code, the casting windows, the extended-screen model).
class ProjectionPageServices {
 public:
  virtual ~ProjectionPageServices() = default;

  static ProjectionPageServices& instance();
  static void install(std::shared_ptr<ProjectionPageServices> services);

  virtual void track(const QString& clientPage, const QString& action);
  // The displays as the shell helper lists them; throws when the call fails.
  virtual QCoro::Task<QList<QVariantMap>> getMonitorInfo();
  // False when the service refused or dropped the value.
  virtual bool setConfigToService(const QString& key, const QString& section, const QString& value);
  virtual bool isServiceConnected();
  // This PC's verification code as the home page shows it.
  virtual QString verificationCode();
  virtual bool stopPlugin(int index);
  virtual QCoro::Task<> createProjectionIndexBadgeWindow();
  virtual QCoro::Task<> closeProjectionIndexWindow(QString abstractKey);
  // Starts the extended-screen QR code and its renewal; throws when it cannot.
  virtual QCoro::Task<> generateExtendScreenQrCode();
  // Whether this PC can serve a phone or tablet as its extended screen.
  virtual bool supportLocalEScreen();
};
