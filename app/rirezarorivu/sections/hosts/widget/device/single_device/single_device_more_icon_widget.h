#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class DeviceListViewModel;
class SingleDeviceIconButton;
class VNHost;

// The more menu of the single-host header: refresh, the shown host's details, and adding a PC or
// a mobile device on the add-device page.
class SingleDeviceMoreIconWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGlyph = 59225;
  // The add-device page's tabs opened from here.
  static QStringList addTabs();

  SingleDeviceMoreIconWidget(DeviceListViewModel& devices, std::function<void()> refreshAction,
                             std::function<void(const std::shared_ptr<VNHost>& host)> detailsAction,
                             QWidget* parent = nullptr);
  ~SingleDeviceMoreIconWidget() override;

  SingleDeviceIconButton* button() const { return _button; }
  void openMenu();
  void _handleRefresh();
  void _handleViewDetail();
  void _handleAddDevice(const QString& key);

 private:
  DeviceListViewModel& _devices;
  std::function<void()> _refreshAction;
  std::function<void(const std::shared_ptr<VNHost>& host)> _detailsAction;
  SingleDeviceIconButton* _button = nullptr;

  Q_DISABLE_COPY_MOVE(SingleDeviceMoreIconWidget)
};
