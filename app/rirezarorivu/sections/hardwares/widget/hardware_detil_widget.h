#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "hardware_firmware_upgrade_view_model.h"
class WakeupDeviceItem;

// The one entry to a device's detail: the socket or power-strip page for the smart-plug family
// (under a firmware-upgrade view model of its own), the bound-host list for the box family, an
// empty area for any other type. 296 wide in the hardware page's side panel, full width as a
// page of its own.
class HardwareDetilWidget final : public QWidget {
  Q_OBJECT

 public:
  enum class PageKind { none, socket, powerboard, bindHostList };

  HardwareDetilWidget(std::shared_ptr<WakeupDeviceItem> device, bool isPortrait,
                      std::function<void(QWidget* context)> onClose, bool openedBySn = false,
                      std::function<void()> onFirstLoad = {}, QWidget* parent = nullptr);
  ~HardwareDetilWidget() override;

  static PageKind pageKindFor(const WakeupDeviceItem& device);
  // The side panel's width beside a list page `pageWidth` wide: 296 in the usual windows, growing
  // with a larger (maximised) one up to 480, so its labels are not cut to a phone's width there.
  static constexpr int kPanelWidth = 296;
  static constexpr int kWidestPanel = 480;
  static int landscapeWidthFor(int pageWidth);
  // Hands another record to the page shown, when that page takes one (a socket page keeps a
  // stacked sub-page open across a device change); false when the host must be rebuilt.
  bool setDevice(const std::shared_ptr<WakeupDeviceItem>& device);
  PageKind pageKind() const { return _kind; }
  QWidget* page() const { return _page; }
  HardwareFirmwareUpgradeViewModel* firmwareUpgradeViewModel() const { return _firmware; }

  // Replaces the page the host builds for that kind (the power-strip page lands later; until then
  // a placeholder stands in its place).
  using PageBuilder = std::function<QWidget*(const std::shared_ptr<WakeupDeviceItem>& device, bool isPortrait,
                                             std::function<void()> onBack, bool openedBySn,
                                             std::function<void()> onFirstLoad, QWidget* parent)>;
  static void setSocketPageBuilder(PageBuilder builder);
  static void setPowerboardPageBuilder(PageBuilder builder);

 private:
  std::shared_ptr<WakeupDeviceItem> _device;
  PageKind _kind = PageKind::none;
  QWidget* _page = nullptr;
  QPointer<HardwareFirmwareUpgradeViewModel> _firmware;

  Q_DISABLE_COPY_MOVE(HardwareDetilWidget)
};
