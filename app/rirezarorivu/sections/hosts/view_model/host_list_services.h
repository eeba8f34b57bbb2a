#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "dialog/pexa_alert_dialog.h"

class QWidget;
class VNHost;

// What the host list's view models reach beyond the host cache: this PC's binding, the account,
// the push channel, overlays and dialogs, analytics, the device-list preference and the host
// details. The defaults reach the landed account manager, service link, push channel, UI kit
// and configuration; tests and tools install their own.
class HostListServices {
 public:
  virtual ~HostListServices() = default;

  // This PC.
  // The unattended-access features are shown (the "vn_unattended" switch, on when missing).
  virtual bool showUnattendedFeature();
  // This PC's remote id under the signed-in account (the local remote-id map's entry).
  virtual std::optional<QString> accountLocalRemoteId();
  // The remote id of the local service's sign-in information; "-1" or none while unbound.
  virtual std::optional<QString> serviceRemoteId();
  // The account's saved local host name, else the device name.
  virtual QCoro::Task<QString> localHostName();
  // The single-point model's open flag.
  virtual bool singlePointOpen();
  virtual void publishHostDetailExpand();

  // The account and the push channel.
  virtual bool isMobile(const std::shared_ptr<VNHost>& host);
  virtual bool needMobGrant();
  virtual bool isPersonalAccount();
  virtual bool pushChannelConnected();

  // Overlays and dialogs. `context` none: the application's page.
  virtual void showLoading(QWidget* context);
  virtual void dismissLoading();
  virtual void toast(QWidget* context, const QString& text);
  // A locked alert page; `build` makes its options with an action that closes it. Completes
  // when the page is closed.
  using AlertBuilder = std::function<PexaAlertDialog::Options(std::function<void()> pop)>;
  virtual QCoro::Task<> showLockedAlert(QWidget* context, AlertBuilder build);
  virtual void track(const QString& page, const QString& action, const QString& value);

  // The device list.
  virtual QCoro::Task<std::optional<bool>> deviceListIsListStyle();
  virtual QCoro::Task<> setDeviceListIsListStyle(bool value);
  virtual QCoro::Task<> loadDetail(std::shared_ptr<VNHost> host);
  virtual qint64 nowMs();

  static HostListServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<HostListServices> services);
};
