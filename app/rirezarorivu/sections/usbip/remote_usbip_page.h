#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "usbip_device_view_data.h"

class QLabel;
class QVBoxLayout;
class RemoteUsbipVM;

// The USB-over-IP page of the helper's window: this PC's USB devices with their speeds and a
// switch that redirects a device to the host or ends it. Rows come from RemoteUsbipVM; the user's
// switch only writes the request into the local service, which the view model then carries out.
class RemoteUsbipPage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kNameWidth = 411;
  static constexpr int kSpeedWidth = 96;
  static constexpr int kStatusGap = 20;
  static constexpr int kStatusWidth = 90;
  static constexpr int kRowHeight = 60;
  static constexpr int kErrorToastMs = 1000;

  // What the page reaches outside the view model; tests replace single members.
  struct Services {
    std::function<void(const QString& page, const QString& action, const QString& value)> sendEvent;
    std::function<void(QWidget* window)> hideWindow;
    std::function<void(QWidget* window)> destroyWindow;
    static std::shared_ptr<Services> installed();
    // nullptr puts the standard services back.
    static void install(std::shared_ptr<Services> services);
  };

  explicit RemoteUsbipPage(const QString& remoteId, QWidget* parent = nullptr);
  ~RemoteUsbipPage() override;

  const std::shared_ptr<RemoteUsbipVM>& viewModel() const { return _vm; }

  // " 1.50 KB/s" for 1536 bytes per second at unit 1; "-" for 0.
  static QString _formatSpeed(qint64 bytesPerSecond, int unitIndex);
  int upUnit(const QString& busId) const { return _upUnits.value(busId, 1); }
  int downUnit(const QString& busId) const { return _downUnits.value(busId, 1); }

  // The user's switch on a row.
  void toggleDevice(const UsbipDeviceViewData& row, bool on);
  // Taps on a row's speed cell.
  void tapUpSpeed(const QString& busId);
  void tapDownSpeed(const QString& busId);

 Q_SIGNALS:
  // The error toast was shown (once per failed request).
  void errorToastShown();

 private:
  struct PendingAction {
    UsbipDeviceStatus target = UsbipDeviceStatus::none;
    bool seen = false;
  };

  void rebuild();
  void checkPendingActions();
  void showErrorToast();
  QWidget* buildRow(const UsbipDeviceViewData& row, QWidget* parent);
  QWidget* buildStatusCell(const UsbipDeviceViewData& row, QWidget* parent);

  QString _remoteId;
  std::shared_ptr<Services> _services;
  std::shared_ptr<RemoteUsbipVM> _vm;
  QHash<QString, int> _upUnits;
  QHash<QString, int> _downUnits;
  QHash<QString, PendingAction> _pending;
  QWidget* _rowsHost = nullptr;
  QVBoxLayout* _rowsLayout = nullptr;

  Q_DISABLE_COPY_MOVE(RemoteUsbipPage)
};
