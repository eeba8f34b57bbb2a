#pragma once

#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "k_color.h"
#include "plug_upgrade_info.h"

class QVBoxLayout;
class VNHardwareMgr;
class VNHost;
class WakeupDeviceItem;

// The power-on hardware of a Windows account host (only when the app shows smart hardware): a
// caption and a box holding the bound device with its description and, while a firmware upgrade
// can be carried out, a notice with the update link; without a device, the hint to pair one
// (this PC: with a power-on stick, and the link that detects one). The firmware is checked when
// the panel is made and whenever its host's bound device becomes another object, at most once an
// hour per serial number, and at once when the hardware manager reports a change of this very
// device.
class DeviceWakeupWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QMargins margin;
    std::function<void()> updateNow;
    bool bordered = false;
    std::optional<QColor> bgColor;  // none: the theme's card colour
    int spacing = 12;
  };

  // `hardwareMgr`: whose detail changes the panel follows; none takes the engine's.
  DeviceWakeupWidget(std::shared_ptr<VNHost> host, VNHardwareMgr* hardwareMgr = nullptr,
                     QWidget* parent = nullptr);
  DeviceWakeupWidget(std::shared_ptr<VNHost> host, Options options, VNHardwareMgr* hardwareMgr,
                     QWidget* parent = nullptr);
  ~DeviceWakeupWidget() override;

  void setHost(std::shared_ptr<VNHost> host);
  // The host is one the panel shows anything for.
  bool isShown() const;

  // The device bound to the host; none when there is none.
  std::shared_ptr<WakeupDeviceItem> hardware() const;
  bool isUpgrade() const { return _isUpgrade; }
  const std::optional<PlugUpgradeInfo>& upgradeInfo() const { return _upgradeInfo; }
  // A firmware check has started and not ended yet.
  bool isChecking() const { return _checksRunning > 0; }

  bool _isSameBoundHardware(const std::shared_ptr<WakeupDeviceItem>& item) const;
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>& item);

 Q_SIGNALS:
  // A firmware check ended (or was held back) and the panel shows its outcome.
  void upgradeChecked();

 private:
  class Listener;

  QCoro::Task<void> _checkHardwareUpgrade(bool bypassThrottle = false);
  QCoro::Task<void> checkHardwareUpgrade(bool bypassThrottle);
  void rebuild();
  QWidget* buildBox();
  void detect();

  std::shared_ptr<VNHost> _host;
  Options _options;
  std::shared_ptr<WakeupDeviceItem> _boundItem;  // as last seen, to tell another object
  std::shared_ptr<Listener> _listener;
  std::optional<PlugUpgradeInfo> _upgradeInfo;
  bool _isUpgrade = false;
  int _checksRunning = 0;
  QVBoxLayout* _layout = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceWakeupWidget)
};
