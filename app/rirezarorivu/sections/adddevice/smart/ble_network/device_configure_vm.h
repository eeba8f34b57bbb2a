#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "scanned_smart_device.h"

// What the network configuration page shows: the form, the connecting view (running, or stopped
// after the time-out) and the success page.
enum class DeviceConfigureStatus { none, connecting, failed, success };

// "DeviceConfigureStatus.none" and the like.
QString toString(DeviceConfigureStatus value);

// The Wi-Fi configuration of a device connected over Bluetooth. The app has no source of Wi-Fi
// details and never allows connecting: the confirm button stays disabled and no credentials
// reach the device.
class DeviceConfigureVM final : public QObject {
  Q_OBJECT

 public:
  explicit DeviceConfigureVM(ScannedSmartDevice device, QObject* parent = nullptr);
  ~DeviceConfigureVM() override;

  const ScannedSmartDevice& device() const { return _device; }
  bool disposed() const { return _disposed; }
  bool loading() const { return _loading; }
  const QString& ssid() const { return _ssid; }
  bool wifiFlag() const { return _wifiFlag; }
  bool canConnect() const { return _canConnect; }
  DeviceConfigureStatus status() const { return _status; }

  // The password field's text; every edit re-runs the connect check.
  const QString& password() const { return _password; }
  void setPassword(const QString& text);

  bool obscurePassword() const { return _obscurePassword; }
  void setObscurePassword(bool value);

  QCoro::Task<> loadWifiInfo();
  QCoro::Task<bool> rename(QString newName);
  void setTimeoutError();
  // Back from the error dialog to the form (the typed password stays).
  void returnToForm();
  void showErrorDialog();
  void dispose();

 Q_SIGNALS:
  void changed();
  void canConnectChanged(bool value);
  // The field's text was replaced by the view model (a details load).
  void passwordReplaced(const QString& text);

 private:
  void _checkCanConnect();
  void _setError();
  void _reset();
  void notify();

  ScannedSmartDevice _device;
  bool _disposed = false;
  QString _password;
  bool _loading = true;
  QString _ssid;
  bool _obscurePassword = true;
  bool _wifiFlag = false;
  bool _canConnect = false;
  DeviceConfigureStatus _status = DeviceConfigureStatus::none;
  QString _scratch;
};
