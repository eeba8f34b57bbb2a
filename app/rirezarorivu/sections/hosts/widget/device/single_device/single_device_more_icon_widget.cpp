#include "single_device_more_icon_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>

#include "app_localizations.h"
#include "device_list_view_model.h"
#include "l10n.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "single_device_icon_button.h"
#include "single_device_services.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

QStringList SingleDeviceMoreIconWidget::addTabs() { return {u"pcDevice"_s, u"mobileDevice"_s}; }

SingleDeviceMoreIconWidget::SingleDeviceMoreIconWidget(
    DeviceListViewModel& devices, std::function<void()> refreshAction,
    std::function<void(const std::shared_ptr<VNHost>& host)> detailsAction, QWidget* parent)
    : QWidget(parent), _devices(devices), _refreshAction(std::move(refreshAction)),
      _detailsAction(std::move(detailsAction)) {
  setObjectName(u"singleDeviceMore"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  _button = new SingleDeviceIconButton(
      {.glyph = kGlyph, .glyphSize = 16, .tooltip = getLocalizations(this).commonMore(), .onTap = [this] {
         openMenu();
       }},
      this);
  row->addWidget(_button);
}

SingleDeviceMoreIconWidget::~SingleDeviceMoreIconWidget() = default;

void SingleDeviceMoreIconWidget::openMenu() {
  const AppLocalizations& texts = getLocalizations(this);
  QList<PexaPopMenuItem<>> items{{.id = u"refresh"_s, .title = texts.commonRefresh()},
                                 {.id = u"details"_s, .title = texts.deviceDetail()},
                                 {.id = u"addPCDevice"_s, .title = texts.addPCDevice()},
                                 {.id = u"addMobileDevice"_s, .title = texts.addMobileDevice()}};
  const QPointer<SingleDeviceMoreIconWidget> self(this);
  PexaPopMenuShowOptions<> options;
  options.items = std::move(items);
  options.callback = [self](int, const PexaPopMenuItem<>& item) {
    if (!self) return;
    if (item.id == u"refresh"_s) {
      self->_handleRefresh();
    } else if (item.id == u"details"_s) {
      self->_handleViewDetail();
    } else {
      self->_handleAddDevice(item.id);
    }
  };
  PexaPopMenuMgr::showMenu(window(), _button, std::move(options));
}

void SingleDeviceMoreIconWidget::_handleRefresh() {
  if (_refreshAction) _refreshAction();
}

void SingleDeviceMoreIconWidget::_handleViewDetail() {
  if (_detailsAction) _detailsAction(_devices.showSingleHost());
}

void SingleDeviceMoreIconWidget::_handleAddDevice(const QString& key) {
  QCoro::Task<QVariant> pushed =
      SingleDeviceServices::addDevice(this, addTabs(), key == u"addPCDevice"_s ? 0 : 1);
  Q_UNUSED(pushed)
}
