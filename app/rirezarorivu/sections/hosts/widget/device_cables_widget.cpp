#include "device_cables_widget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "device_list_view_model.h"
#include "extension_w7pro_on_vn_host.h"
#include "host_panel_rows.h"
#include "l10n.h"
#include "provider_scope.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

DeviceCablesWidget::DeviceCablesWidget(std::shared_ptr<VNHost> host, bool isPluginPanel,
                                       DeviceListViewModel* devices, QWidget* parent)
    : QWidget(parent),
      _host(std::move(host)),
      _isPluginPanel(isPluginPanel),
      _devices(devices ? devices : ProviderScope::maybeRead<DeviceListViewModel>()),
      _layout(new QVBoxLayout(this)) {
  setObjectName(u"DeviceCablesWidget"_s);
  _layout->setContentsMargins(0, 0, 0, 0);
  if (_devices) {
    connect(_devices, &DeviceListViewModel::changed, this, &DeviceCablesWidget::onDevicesChanged);
    // A refresh made before the panel existed is served by its first load.
    if (_devices->deviceListRefreshNotice()) _devices->setDeviceListRefreshNotice(false);
  }
  reload();
}

DeviceCablesWidget::~DeviceCablesWidget() = default;

void DeviceCablesWidget::setHost(std::shared_ptr<VNHost> host, bool isPluginPanel) {
  if (host == _host && isPluginPanel == _isPluginPanel) return;
  _host = std::move(host);
  _isPluginPanel = isPluginPanel;
  reload();
}

void DeviceCablesWidget::onDevicesChanged() {
  if (!_devices || !_devices->deviceListRefreshNotice()) return;
  // Cleared first: the setter notifies again, and that notification must find nothing to do.
  _devices->setDeviceListRefreshNotice(false);
  reload();
}

void DeviceCablesWidget::reload() {
  _shown.reset();
  rebuild();
  runLoad(++_generation);
}

QCoro::Task<CableConfiguration> DeviceCablesWidget::_getCableConfiguration() {
  const std::shared_ptr<VNHost> host = _host;
  const bool isPluginPanel = _isPluginPanel;
  // Its outcome is not checked: a failed read leaves the last status, which still shows.
  QCoro::Task<bool> status = ExtensionW7proOnVNHost::loadWakeUpStatusApi(host);
  co_await std::move(status);
  co_return CableConfiguration::forHost(*host, isPluginPanel);
}

QCoro::Task<void> DeviceCablesWidget::runLoad(quint64 generation) {
  const QPointer<DeviceCablesWidget> self(this);
  if (!_host) co_return;
  QCoro::Task<CableConfiguration> loading = _getCableConfiguration();
  const CableConfiguration configuration = co_await std::move(loading);
  // Gone, or another load started meanwhile: this answer belongs to nobody.
  if (!self || generation != _generation) co_return;
  _shown = configuration;
  rebuild();
  Q_EMIT configurationShown();
}

void DeviceCablesWidget::rebuild() {
  host_panel_rows::clear(_layout);
  if (!_shown || _shown->connectCables.isEmpty()) return;
  auto* heading = new QLabel(getLocalizations(this).deviceCablesDescription(), this);
  heading->setObjectName(u"cablesHeading"_s);
  heading->setWordWrap(true);
  _layout->addWidget(heading);
  _layout->addWidget(host_panel_rows::cableRow(u"connectRow"_s, _shown->connectCables, this));
  if (!_shown->outputCables.isEmpty()) {
    _layout->addWidget(host_panel_rows::cableRow(u"outputRow"_s, _shown->outputCables, this));
    _layout->addWidget(
        host_panel_rows::cableRow(u"extraOutputRow"_s, _shown->extraOutputCables, this));
  }
}
