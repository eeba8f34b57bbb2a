#include "hardware_detil_widget.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "hardware_bind_host_list_widget.h"
#include "hardware_firmware_upgrade_view_model.h"
#include "hardware_widget_parts.h"
#include "pending.h"
#include "socket_detail_widget.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPanelWidth = 296;

HardwareDetilWidget::PageBuilder& socketBuilder() {
  static HardwareDetilWidget::PageBuilder builder;
  return builder;
}

HardwareDetilWidget::PageBuilder& powerboardBuilder() {
  static HardwareDetilWidget::PageBuilder builder;
  return builder;
}

// Names the page that is to come and the device it is for.
QWidget* placeholder(const QString& pageName, const WakeupDeviceItem& device, std::function<void()> onBack,
                     std::function<void()> onFirstLoad, QWidget* parent) {
  vn::Pending::reached(u"HardwareDetilWidget."_s + pageName);
  auto* page = new QWidget(parent);
  page->setObjectName(u"hardwareDetailPlaceholder"_s);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(8, 8, 8, 8);
  auto* header = new QHBoxLayout;
  header->addWidget(hardware_widget_parts::backButton(std::move(onBack), page));
  header->addWidget(hardware_widget_parts::label(device.name, 18, page, QFont::Medium), 1);
  column->addLayout(header);
  column->addStretch(1);
  auto* name = hardware_widget_parts::label(pageName, 14, page);
  name->setAlignment(Qt::AlignCenter);
  name->setObjectName(u"hardwarePlaceholderPage"_s);
  column->addWidget(name);
  auto* device_ = hardware_widget_parts::label(device.name, 12, page);
  device_->setAlignment(Qt::AlignCenter);
  hardware_widget_parts::setTextRole(device_, hardware_widget_parts::TextRole::secondary);
  column->addWidget(device_);
  column->addStretch(2);
  // The real pages report their first load; the placeholder has loaded at once.
  if (onFirstLoad) onFirstLoad();
  return page;
}

}  // namespace

void HardwareDetilWidget::setSocketPageBuilder(PageBuilder builder) { socketBuilder() = std::move(builder); }
void HardwareDetilWidget::setPowerboardPageBuilder(PageBuilder builder) { powerboardBuilder() = std::move(builder); }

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
        _page = placeholder(u"PowerboardDetailWidget"_s, *_device, onBack, onFirstLoad, this);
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
  auto* socket = qobject_cast<SocketDetailWidget*>(_page);
  if (!socket || !device || pageKindFor(*device) != PageKind::socket) return false;
  _device = device;
  socket->setDevice(device);
  return true;
}

HardwareDetilWidget::~HardwareDetilWidget() = default;
