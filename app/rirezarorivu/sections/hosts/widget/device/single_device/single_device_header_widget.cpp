#include "single_device_header_widget.h"

#include <QtCore/QMetaObject>
#include <QtWidgets/QHBoxLayout>

#include "device_base_info_widget.h"
#include "device_list_show_type_icon_widget.h"
#include "device_list_view_model.h"
#include "device_wakeup_icon_widget.h"
#include "single_device_more_icon_widget.h"
#include "single_device_services.h"
#include "switch_single_device_widget.h"
#include "extension_express_on_vn_host.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

SingleDeviceHeaderWidget::SingleDeviceHeaderWidget(DeviceListViewModel& devices, std::shared_ptr<VNHost> host,
                                                   HostAction switchAction, std::function<void()> refreshAction,
                                                   HostAction detailsAction, QWidget* parent)
    : QWidget(parent), _devices(devices), _host(std::move(host)), _switchAction(std::move(switchAction)) {
  setObjectName(u"singleDeviceHeader"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  _switcher = new SwitchSingleDeviceWidget(
      _devices,
      [this](const std::shared_ptr<VNHost>& chosen) {
        _devices.switchSingleHost(chosen);
        if (_switchAction) _switchAction(_devices.showSingleHost());
      },
      this);
  row->addWidget(_switcher, 0, Qt::AlignTop);
  if (_switcher->button() != nullptr) row->addSpacing(4);
  _baseInfo = new DeviceBaseInfoWidget(_host, this);
  row->addWidget(_baseInfo, 1, Qt::AlignTop);

  if (showWakeup(*_host)) {
    row->addSpacing(8);
    _wakeup = new DeviceWakeupIconWidget(_host, DeviceWakeupIconWidget::MenuPosition::rightBelow, this);
    row->addWidget(_wakeup, 0, Qt::AlignTop);
  }
  row->addSpacing(8);
  _more = new SingleDeviceMoreIconWidget(_devices, std::move(refreshAction), std::move(detailsAction), this);
  row->addWidget(_more, 0, Qt::AlignTop);
  const auto& builder = SingleDeviceServices::hooks().showTypeIcon;
  QWidget* icon = builder ? builder(this) : new DeviceListShowTypeIconWidget(DeviceListShowType::single, this);
  if (icon != nullptr) {
    _showType = icon;
    row->addSpacing(8);
    row->addWidget(icon, 0, Qt::AlignTop);
    // After the first frame, while still shown: the icon's own first-use guide.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (auto* typeIcon = qobject_cast<DeviceListShowTypeIconWidget*>(_showType.data())) typeIcon->checkShowGuide();
        },
        Qt::QueuedConnection);
  }
}

SingleDeviceHeaderWidget::~SingleDeviceHeaderWidget() = default;

bool SingleDeviceHeaderWidget::showWakeup(const VNHost& host) {
  return ExtensionExpressOnVNHost::platform(host) == SystemType::windows && host.isOnline();
}
