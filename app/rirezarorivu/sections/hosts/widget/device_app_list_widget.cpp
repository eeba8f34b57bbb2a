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

namespace {

QStringList appNames(const VNHost& host) {
  QStringList names;
  for (const VNHostQuickApp& app : host.quickAppList()) names.append(app.appName.value_or(QString()));
  return names;
}

void showApps(QVBoxLayout* layout, QWidget* panel, const std::shared_ptr<VNHost>& host,
              const QString& heading) {
  host_panel_rows::clear(layout);
  if (!host) return;
  layout->addWidget(host_panel_rows::textRow(u"appsHeading"_s, {heading}, panel));
  for (const QString& name : appNames(*host)) {
    layout->addWidget(host_panel_rows::textRow(u"appRow"_s, {name}, panel));
  }
}

}  // namespace

DeviceAppListWidget::DeviceAppListWidget(std::shared_ptr<VNHost> host, QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _layout(new QVBoxLayout(this)) {
  setObjectName(u"DeviceAppListWidget"_s);
  _layout->setContentsMargins(0, 0, 0, 0);
  rebuild();
  _loadApps();
}

DeviceAppListWidget::~DeviceAppListWidget() = default;

bool DeviceAppListWidget::isNoNeedRequestData() const {
  return !_host || AppListMixin::isAppMergeNoNeedRequestData(*_host);
}

void DeviceAppListWidget::setHost(std::shared_ptr<VNHost> host) {
  // Another object of the same remote id may carry an older list: it is asked again too.
  const bool reload = host != _host;
  _host = std::move(host);
  rebuild();
  if (reload) _loadApps();
}

QCoro::Task<void> DeviceAppListWidget::_loadApps() {
  if (isNoNeedRequestData()) co_return;
  const QPointer<DeviceAppListWidget> self(this);
  const std::shared_ptr<VNHost> host = _host;
  QCoro::Task<bool> loading = ExtensionQuickAppsOnVNHost::loadQuickAppsIfNeeded(host, true);
  co_await std::move(loading);
  if (!self) co_return;
  rebuild();
  Q_EMIT appsShown();
}

void DeviceAppListWidget::rebuild() {
  showApps(_layout, this, _host, getLocalizations(this).allApps());
}

DeviceAppsSortWidget::DeviceAppsSortWidget(std::shared_ptr<VNHost> host, bool isPluginPanel,
                                           QWidget* parent)
    : QWidget(parent),
      _host(std::move(host)),
      _isPluginPanel(isPluginPanel),
      _layout(new QVBoxLayout(this)) {
  setObjectName(u"DeviceAppsSortWidget"_s);
  _layout->setContentsMargins(0, 0, 0, 0);
  rebuild();
}

DeviceAppsSortWidget::~DeviceAppsSortWidget() = default;

bool DeviceAppsSortWidget::isNoNeedRequestData() const {
  return !_host || AppListMixin::isAppMergeNoNeedRequestData(*_host);
}

void DeviceAppsSortWidget::setHost(std::shared_ptr<VNHost> host) {
  const bool otherId = !_host || !host || host->remoteId() != _host->remoteId();
  _host = std::move(host);
  rebuild();
  if (otherId) _loadApps();
}

QCoro::Task<void> DeviceAppsSortWidget::_loadApps() {
  if (isNoNeedRequestData()) co_return;
  const QPointer<DeviceAppsSortWidget> self(this);
  const std::shared_ptr<VNHost> host = _host;
  QCoro::Task<bool> loading =
      ExtensionQuickAppsOnVNHost::loadQuickAppsIfNeeded(host, !_isPluginPanel);
  co_await std::move(loading);
  if (!self) co_return;
  rebuild();
  Q_EMIT appsShown();
}

void DeviceAppsSortWidget::rebuild() {
  showApps(_layout, this, _host, getLocalizations(this).allApps());
}
