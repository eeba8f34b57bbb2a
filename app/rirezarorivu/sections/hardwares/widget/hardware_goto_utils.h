#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <memory>

#include <qcoro/qcorotask.h>

class HardwareViewModel;
class QWidget;
class WakeupDeviceItem;

// Takes the user from anywhere in the main window to one device by its serial number: finds it
// (reloading the list once when needed), selects it and switches to the hardware tab, whose page
// shows it beside the list.
class HardwareGotoUtils final {
 public:
  HardwareGotoUtils() = delete;

  static QCoro::Task<> navigateToHardwareDetailBySn(QWidget* context, QString sn);
  // Always the socket tab; "sn" only when one is given.
  static QCoro::Task<> navigateToHardwareListTab(QWidget* context, QString sn);
  static QVariantMap routeArguments(const QString& sn);
  static std::shared_ptr<WakeupDeviceItem> wakeupItemForSn(const HardwareViewModel& viewModel, const QString& sn);

  // A hardware hit of the host search: the hardware tab, loaded, on the device's tab and page,
  // with the device selected; its own page on top when the window is not wider than tall.
  static QCoro::Task<> openSearchHit(QWidget* context, std::shared_ptr<WakeupDeviceItem> device);
};
