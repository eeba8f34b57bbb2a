#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "plug_records.h"
#include "setting_hardware_icon.h"
#include "wakeup_switch_widget.h"

class DetailTipsWidget;
struct PexaThemeExtension;
class HardwareDetailViewModel;
class SingleCountdownTicker;
class QVBoxLayout;
class WakeupDeviceItem;

namespace vn::kit {
class KitText;
}

// A line in a colour role of the theme in effect, read at paint time.
class SocketDividerLine final : public QWidget {
 public:
  SocketDividerLine(QColor PexaThemeExtension::*role, QWidget* parent = nullptr) : QWidget(parent), _role(role) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor PexaThemeExtension::*_role;
};

// "Carrier: …  |  4G signal: …" of a cellular socket.
class OperatorSignalInfoWidget final : public QWidget {
  Q_OBJECT

 public:
  OperatorSignalInfoWidget(const QString& carrier, const QString& signal, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The top of the socket page: the carrier line, the picture, the power switch with the bound host
// and the countdown ring, the countdown tip and, offline, the tip with a refresh button. Counts a
// running countdown down on screen and, when it runs out, shows the outlet as the countdown left
// it without waiting for the device.
class SocketDetailBaseInfoWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<WakeupDeviceItem> device;
    bool online = false;
    std::optional<PlugDeviceStatusInfo> deviceStatus;
    std::function<void()> afterSwitch;
    std::function<void()> refresh;
    bool isPortrait = false;
    // None: the engine's.
    HardwareDetailViewModel* detail = nullptr;
    std::optional<WakeupSwitchWidget::Services> switchServices;
  };

  explicit SocketDetailBaseInfoWidget(Options options, QWidget* parent = nullptr);
  ~SocketDetailBaseInfoWidget() override;

  // Outlet 0 of the shown status is on.
  static bool isSocketOn(const HardwareDetailViewModel* detail);
  static bool isActiveCountdown(const std::optional<PlugCntDown>& record);

  WakeupSwitchWidget* powerSwitch() const { return _switch; }
  DetailTipsWidget* countdownTip() const { return _countdownTip; }
  DetailTipsWidget* offlineTip() const { return _offlineTip; }
  OperatorSignalInfoWidget* carrierLine() const { return _carrier; }
  SettingHardwareIcon* picture() const { return _picture; }
  const SingleCountdownTicker& ticker() const { return *_cntDownTicker; }

 private:
  void rebuild();
  void refreshCountdown();
  void onExpired();
  void afterManualSwitch();
  QCoro::Task<> _cancelCntDownAfterManualSwitchIfNeeded();

  Options _options;
  QPointer<HardwareDetailViewModel> _detail;
  std::unique_ptr<SingleCountdownTicker> _cntDownTicker;
  QVBoxLayout* _column = nullptr;
  OperatorSignalInfoWidget* _carrier = nullptr;
  SettingHardwareIcon* _picture = nullptr;
  WakeupSwitchWidget* _switch = nullptr;
  DetailTipsWidget* _countdownTip = nullptr;
  QString _countdownTipText;
  DetailTipsWidget* _offlineTip = nullptr;
};
