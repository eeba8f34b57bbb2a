#include "hardware_detil_widget.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "hardware_bind_host_list_widget.h"
#include "hardware_firmware_upgrade_view_model.h"
#include "hardware_widget_parts.h"
#include "pending.h"
#include "powerboard_detail_widget.h"
#include "socket_detail_widget.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

HardwareDetilWidget::PageBuilder& socketBuilder() {
  static HardwareDetilWidget::PageBuilder builder;
  return builder;
}

HardwareDetilWidget::PageBuilder& powerboardBuilder() {
  static HardwareDetilWidget::PageBuilder builder;
  return builder;
}

}  // namespace

void HardwareDetilWidget::setSocketPageBuilder(PageBuilder builder) { socketBuilder() = std::move(builder); }
void HardwareDetilWidget::setPowerboardPageBuilder(PageBuilder builder) { powerboardBuilder() = std::move(builder); }

int HardwareDetilWidget::landscapeWidthFor(int pageWidth) {
  // A quarter of the page: the usual windows keep the narrow panel, and the list keeps three
  // quarters of a larger one.
  return std::clamp(pageWidth / 4, kPanelWidth, kWidestPanel);
}

HardwareDetilWidget::PageKind HardwareDetilWidget::pageKindFor(const WakeupDeviceItem& device) {
  if (device.type == 5) return WakeupDeviceItemExtension::isPowerboard(device) ? PageKind::powerboard : PageKind::socket;
  if (device.type == 0 || device.type == 6 || device.type == 7 || device.type == 8 || device.type == 9) {
    return PageKind::bindHostList;
  }
  return PageKind::none;
}

HardwareDetilWidget::HardwareDetilWidget(std::shared_ptr<WakeupDeviceItem> device, bool isPortrait,
                                         std::function<void(QWidget* context)> onClose, bool openedBySn,
                                         std::function<void()> onFirstLoad, QWidget* parent)
    : QWidget(parent), _device(std::move(device)) {
  setObjectName(u"hardwareDetailHost"_s);
  if (!isPortrait) setFixedWidth(kPanelWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (!_device) return;
  _kind = pageKindFor(*_device);
  auto onBack = [this, onClose] {
    if (onClose) onClose(this);
  };
  switch (_kind) {
    case PageKind::socket:
    case PageKind::powerboard: {
      _firmware = new HardwareFirmwareUpgradeViewModel(this);
      const PageBuilder& builder = _kind == PageKind::socket ? socketBuilder() : powerboardBuilder();
      if (builder) {
        _page = builder(_device, isPortrait, onBack, openedBySn, onFirstLoad, this);
      } else if (_kind == PageKind::socket) {
        _page = new SocketDetailWidget({.device = _device,
                                        .onBack = onBack,
                                        .isPortrait = isPortrait,
                                        .openedBySn = openedBySn,
                                        .onFirstLoad = onFirstLoad,
                                        .detail = nullptr,
                                        .switchServices = std::nullopt,
                                        .cntDownOps = PlugCntDownOpsMixin::defaultOps(),
                                        .buildAllStackPages = false},
                                       this);
      } else {
        _page = new PowerboardDetailWidget({.device = _device,
                                            .onBack = onBack,
                                            .isPortrait = isPortrait,
                                            .openedBySn = openedBySn,
                                            .onFirstLoad = onFirstLoad,
                                            .detail = nullptr,
                                            .switchServices = std::nullopt,
                                            .cntDownOps = PlugCntDownOpsMixin::defaultOps(),
                                            .fetchStatus = {},
                                            .saveRemark = {}},
                                           this);
      }
      break;
    }
    case PageKind::bindHostList:
      _page = new HardwareBindHostListWidget(_device, onClose, isPortrait, this);
      break;
    case PageKind::none:
      _page = new QWidget(this);
      break;
  }
  layout->addWidget(_page);
}

bool HardwareDetilWidget::setDevice(const std::shared_ptr<WakeupDeviceItem>& device) {
  if (auto* strip = qobject_cast<PowerboardDetailWidget*>(_page)) {
    if (!device || pageKindFor(*device) != PageKind::powerboard) return false;
    _device = device;
    strip->setDevice(device);
    return true;
  }
  auto* socket = qobject_cast<SocketDetailWidget*>(_page);
  if (!socket || !device || pageKindFor(*device) != PageKind::socket) return false;
  _device = device;
  socket->setDevice(device);
  return true;
}

HardwareDetilWidget::~HardwareDetilWidget() = default;
