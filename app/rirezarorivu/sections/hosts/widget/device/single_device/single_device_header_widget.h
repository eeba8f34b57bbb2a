#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class DeviceListViewModel;
class SingleDeviceMoreIconWidget;
class SwitchSingleDeviceWidget;
class VNHost;

// The top row of the single-host view: the switcher and the host's name lines on the left; the
// wake-up icon (online Windows hosts), the more menu and the show-type icon on the right.
class SingleDeviceHeaderWidget final : public QWidget {
  Q_OBJECT

 public:
  using HostAction = std::function<void(const std::shared_ptr<VNHost>& host)>;

  SingleDeviceHeaderWidget(DeviceListViewModel& devices, std::shared_ptr<VNHost> host, HostAction switchAction,
                           std::function<void()> refreshAction, HostAction detailsAction, QWidget* parent = nullptr);
  ~SingleDeviceHeaderWidget() override;

  static bool showWakeup(const VNHost& host);

  SwitchSingleDeviceWidget* switcher() const { return _switcher; }
  SingleDeviceMoreIconWidget* moreIcon() const { return _more; }
  QWidget* wakeupIcon() const { return _wakeup; }
  QWidget* showTypeIcon() const { return _showType; }
  QWidget* baseInfo() const { return _baseInfo; }

 private:
  DeviceListViewModel& _devices;
  std::shared_ptr<VNHost> _host;
  HostAction _switchAction;
  SwitchSingleDeviceWidget* _switcher = nullptr;
  SingleDeviceMoreIconWidget* _more = nullptr;
  QWidget* _wakeup = nullptr;
  QPointer<QWidget> _showType;
  QWidget* _baseInfo = nullptr;

  Q_DISABLE_COPY_MOVE(SingleDeviceHeaderWidget)
};
