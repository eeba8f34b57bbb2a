#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "host_detail_item_view_model.h"

class QPushButton;
class VNHost;

// The detail panel of a host of the account: its cards, what it reports (not for a partner-ID
// host), "Revoke" while it holds a mobile grant and the remove button ("Unbind this device" for
// this PC while bound, "Delete device" for any other host).
class DeviceDetailWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    // DeviceItemUtils.canEditRemark(host, the group is history).
    std::function<bool(const std::shared_ptr<VNHost>&, bool history)> canEditRemark;
    // The configuration's bindDevicelist flag.
    std::function<bool()> bindDevicelist;
    std::function<void(QWidget*, std::shared_ptr<VNHost>)> mobileGrant;
    std::function<void(QWidget*, std::shared_ptr<VNHost>)> unbindLocalHost;
    std::function<void(QWidget*, std::shared_ptr<VNHost>)> deleteHost;
    // The notices the panel redraws on: the configuration's (the remove button) and the host
    // list's (the revoke button); each answer keeps its subscription alive.
    std::function<std::shared_ptr<void>(std::function<void()>)> onConfigChanged;
    std::function<std::shared_ptr<void>(std::function<void()>)> onHostListChanged;
  };
  static Hooks& hooks();

  DeviceDetailWidget(std::shared_ptr<VNHost> host, bool historyGroup,
                     std::function<void(const HostDetailItemViewModel&)> editCallback, QWidget* parent = nullptr);
  ~DeviceDetailWidget() override;

  // Rebuilt from the host record: after an edit, a grant change or a binding change.
  void redraw();

 private:
  std::shared_ptr<VNHost> _host;
  bool _history;
  std::function<void(const HostDetailItemViewModel&)> _editCallback;
  std::shared_ptr<void> _configWatch;
  std::shared_ptr<void> _hostListWatch;

  Q_DISABLE_COPY_MOVE(DeviceDetailWidget)
};

// The KVM settings section: the MAC-address card, editable, handed to the embedding panel.
class DeviceDetailSettingWidget final : public QWidget {
  Q_OBJECT

 public:
  DeviceDetailSettingWidget(std::shared_ptr<VNHost> host,
                            std::function<void(const HostDetailItemViewModel&)> editCallback,
                            QWidget* parent = nullptr);
  ~DeviceDetailSettingWidget() override;

  void redraw();

 private:
  std::shared_ptr<VNHost> _host;
  std::function<void(const HostDetailItemViewModel&)> _editCallback;

  Q_DISABLE_COPY_MOVE(DeviceDetailSettingWidget)
};

// This PC's panel: "Local Settings", the unattended row, the product entries while this PC is
// bound under a real remote id, the power-on hardware panel, its cards (the partner ID copyable,
// nothing editable) and, unless it is a partner-ID host, what it reports. Redrawn on every change
// of the configuration, so binding shows without reopening.
class SelfDeviceDetailWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<void(const QString& page, const QString& action)> track;
    // NavigatorNotifier.changeTab(setup, thisHost).
    std::function<void(QWidget*)> openThisHostSettings;
    // The configuration's bindDevicelist flag.
    std::function<bool()> bindDevicelist;
    std::function<std::shared_ptr<void>(std::function<void()>)> onConfigChanged;
    // PexaProductLocalEntrySection for the host; default: the empty section (the partner
    // products' entries are not part of this program yet).
    std::function<QWidget*(std::shared_ptr<VNHost>, QWidget* parent)> productLocalEntrySection;
    // The power-on hardware panel (DeviceWakeupWidget) for the host.
    std::function<QWidget*(std::shared_ptr<VNHost>, QWidget* parent)> wakeupPanel;
  };
  static Hooks& hooks();

  explicit SelfDeviceDetailWidget(std::shared_ptr<VNHost> host, QWidget* parent = nullptr);
  ~SelfDeviceDetailWidget() override;

  void redraw();

 private:
  std::shared_ptr<VNHost> _host;
  std::shared_ptr<void> _configWatch;

  Q_DISABLE_COPY_MOVE(SelfDeviceDetailWidget)
};
