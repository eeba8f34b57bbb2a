#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QStringList>

#include "device_widget_open.h"
#include "host_list_services.h"

// What the probe's view models reach outside the cache, set by its commands: this PC's binding
// as the account knows it, the feature switch, the account's grant duty, the push channel, the
// device-list preference; dialogs, toasts and analytics are recorded (a dialog is answered as
// the "setup" command says) instead of shown.
class HostListProbeServices final : public HostListServices {
 public:
  bool showUnattendedFeature() override { return unattended; }
  std::optional<QString> accountLocalRemoteId() override { return mapEntry; }
  QCoro::Task<QString> localHostName() override;
  bool singlePointOpen() override { return singlePoint; }
  void publishHostDetailExpand() override { events.append(QStringLiteral("HostDetailExpandEvent")); }
  bool needMobGrant() override { return needGrant; }
  bool isPersonalAccount() override { return personal; }
  bool pushChannelConnected() override { return pushUp; }
  void showLoading(QWidget*) override { events.append(QStringLiteral("loading")); }
  void dismissLoading() override { events.append(QStringLiteral("dismiss")); }
  void toast(QWidget*, const QString& text) override { events.append(QStringLiteral("toast:") + text); }
  QCoro::Task<> showLockedAlert(QWidget* context, AlertBuilder build) override;
  void track(const QString& page, const QString& action, const QString& value) override {
    events.append(QStringLiteral("track:") + page + u'|' + action + u'|' + value);
  }
  QCoro::Task<std::optional<bool>> deviceListIsListStyle() override { co_return listStyle; }
  QCoro::Task<> setDeviceListIsListStyle(bool value) override {
    listStyle = value;
    co_return;
  }

  bool unattended = true;
  std::optional<QString> mapEntry;
  std::optional<QString> hostName;  // none: the device name
  bool singlePoint = true;
  bool needGrant = false;
  bool personal = true;
  bool pushUp = true;
  // "sure", "cancel" or "" (left open) for the next dialogs.
  QString alertAnswer;
  std::optional<bool> listStyle;
  QStringList events;
  QJsonArray alerts;
};

// The checks before a session in the probe: the platform and feature checks and the single-point
// check answer as the landed ones do, the opener and the refusal dialog are recorded.
class HostListProbeOpenServices final : public DeviceOpenServices {
 public:
  QString ownFastcode() override { return own.isEmpty() ? DeviceOpenServices::ownFastcode() : own; }
  std::shared_ptr<VNHost> hostByFastcode(const QString&) override { return nullptr; }
  QCoro::Task<bool> singlePointCheck(QWidget*) override { co_return true; }
  void openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType type) override;
  void showConnectSelfAlert(QWidget*) override { events.append(QStringLiteral("connectSelfAlert")); }
  void consolePrint(const QString& line) override { events.append(QStringLiteral("console:") + line); }

  QString own;
  QStringList events;
};
