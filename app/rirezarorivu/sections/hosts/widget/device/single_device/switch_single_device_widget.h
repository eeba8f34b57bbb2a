#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class DeviceListViewModel;
class SingleDeviceIconButton;
class VNHost;

// The host switcher of the single-host header: with two shown hosts a tap shows the next one, with
// three or more it opens a menu of the ten newest (and a link back to the list form past ten).
// Hidden while the device list says there is nothing to switch to.
class SwitchSingleDeviceWidget final : public QWidget {
  Q_OBJECT

 public:
  // Called with the chosen host, or with none for the next host.
  using SwitchAction = std::function<void(const std::shared_ptr<VNHost>& host)>;
  static constexpr int kGlyph = 59119;
  static constexpr int kMenuWidth = 220;
  static constexpr int kMaxListed = 10;

  SwitchSingleDeviceWidget(DeviceListViewModel& devices, SwitchAction action, QWidget* parent = nullptr);
  ~SwitchSingleDeviceWidget() override;

  // None while the switcher is hidden.
  SingleDeviceIconButton* button() const { return _button; }
  void _switchDevice();
  void _onTapMoreDevice();

 private:
  void _buildPopMenu();

  DeviceListViewModel& _devices;
  SwitchAction _action;
  SingleDeviceIconButton* _button = nullptr;

  Q_DISABLE_COPY_MOVE(SwitchSingleDeviceWidget)
};
