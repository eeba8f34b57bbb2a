#include "device_app_list_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include "app_list_mixin.h"
#include "app_localizations.h"
#include "extension_quick_apps_on_vn_host.h"
#include "host_panel_rows.h"
#include "l10n.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

AppListPanel::AppListPanel(std::shared_ptr<VNHost> host, const QString& name, QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _layout(new QVBoxLayout(this)) {
  setObjectName(name);
  _layout->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

AppListPanel::~AppListPanel() = default;

bool AppListPanel::isNoNeedRequestData() const {
  return !_host || AppListMixin::isAppMergeNoNeedRequestData(*_host);
}

QCoro::Task<void> AppListPanel::_loadApps(bool force) {
  if (isNoNeedRequestData()) co_return;
  const QPointer<AppListPanel> self(this);
  const std::shared_ptr<VNHost> host = _host;
  QCoro::Task<bool> loading = ExtensionQuickAppsOnVNHost::loadQuickAppsIfNeeded(host, force);
  co_await std::move(loading);
  if (!self) co_return;
  rebuild();
  Q_EMIT appsShown();
}

void AppListPanel::rebuild() {
  host_panel_rows::clear(_layout);
  if (!_host) return;
  _layout->addWidget(
      host_panel_rows::textRow(u"appsHeading"_s, {getLocalizations(this).allApps()}, this));
  for (const VNHostQuickApp& app : _host->quickAppList()) {
    _layout->addWidget(host_panel_rows::textRow(u"appRow"_s, {app.appName.value_or(QString())}, this));
  }
}

DeviceAppListWidget::DeviceAppListWidget(std::shared_ptr<VNHost> host, QWidget* parent)
    : AppListPanel(std::move(host), u"DeviceAppListWidget"_s, parent) {
  _loadApps(true);
}

void DeviceAppListWidget::setHost(std::shared_ptr<VNHost> host) {
  // Another object of the same remote id may carry an older list: it is asked again too.
  const bool reload = host != _host;
  _host = std::move(host);
  rebuild();
  if (reload) _loadApps(true);
}

DeviceAppsSortWidget::DeviceAppsSortWidget(std::shared_ptr<VNHost> host, bool isPluginPanel,
                                           QWidget* parent)
    : AppListPanel(std::move(host), u"DeviceAppsSortWidget"_s, parent),
      _isPluginPanel(isPluginPanel) {}

void DeviceAppsSortWidget::setHost(std::shared_ptr<VNHost> host) {
  const bool otherId = !_host || !host || host->remoteId() != _host->remoteId();
  _host = std::move(host);
  rebuild();
  if (otherId) _loadApps(!_isPluginPanel);
}
