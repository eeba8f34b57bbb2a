#include "device_cables_widget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "cables_info_widget.h"
#include "device_list_refresh_notice.h"
#include "extension_w7pro_on_vn_host.h"
#include "host_panel_rows.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "provider_scope.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A full-width box in the card colour with the theme's border and 8-px corners.
class CableSectionBox final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& colors = vn::kit::theme(this);
    painter.setPen(QPen(colors.border2, 1));
    painter.setBrush(colors.bg1);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
};

DeviceCablesWidget::ConfigurationLoader& installedLoader() {
  static DeviceCablesWidget::ConfigurationLoader loader;
  return loader;
}

QVBoxLayout* sectionLayout(QWidget* box) {
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(16, 8, 16, 8);
  layout->setSpacing(0);
  return layout;
}

}  // namespace

DeviceCablesWidget::DeviceCablesWidget(std::shared_ptr<VNHost> host, bool isWide,
                                       DeviceListRefreshNotice* notice, QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _isWide(isWide), _layout(new QVBoxLayout(this)) {
  setObjectName(u"DeviceCablesWidget"_s);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  _notice = notice ? notice : ProviderScope::maybeRead<DeviceListRefreshNotice>();
  if (!_notice) {
    _ownNotice = std::make_unique<InMemoryDeviceListRefreshNotice>();
    _notice = _ownNotice.get();
  }
  connect(_notice, &DeviceListRefreshNotice::changed, this, &DeviceCablesWidget::onNoticeChanged);
  // A refresh made before the panel existed is served by its first load.
  if (_notice->deviceListRefreshNotice()) _notice->clearDeviceListRefreshNotice();
  reload();
}

DeviceCablesWidget::~DeviceCablesWidget() = default;

void DeviceCablesWidget::setHost(std::shared_ptr<VNHost> host, bool isWide) {
  if (host == _host && isWide == _isWide) return;
  _host = std::move(host);
  _isWide = isWide;
  reload();
}

void DeviceCablesWidget::onNoticeChanged() {
  if (!_notice || !_notice->deviceListRefreshNotice()) return;
  // Cleared first: the holder notifies again, and that notification must find nothing to do.
  _notice->clearDeviceListRefreshNotice();
  reload();
}

void DeviceCablesWidget::reload() {
  _shown.reset();
  rebuild();
  runLoad(++_generation);
}

void DeviceCablesWidget::setConfigurationLoader(ConfigurationLoader loader) {
  installedLoader() = std::move(loader);
}

QCoro::Task<std::optional<CableConfiguration>> DeviceCablesWidget::_getCableConfiguration() {
  const std::shared_ptr<VNHost> host = _host;
  const bool isWide = _isWide;
  if (const ConfigurationLoader loader = installedLoader()) co_return co_await loader(host, isWide);
  QCoro::Task<bool> status = ExtensionW7proOnVNHost::loadWakeUpStatusApi(host);
  // Without a fresh status the panel would show ports as they were, as if they were now.
  if (!co_await std::move(status)) co_return std::nullopt;
  co_return CableConfiguration::forHost(*host, isWide);
}

QCoro::Task<void> DeviceCablesWidget::runLoad(quint64 generation) {
  const QPointer<DeviceCablesWidget> self(this);
  if (!_host) co_return;
  _loading = true;
  QCoro::Task<std::optional<CableConfiguration>> loading = _getCableConfiguration();
  const std::optional<CableConfiguration> configuration = co_await std::move(loading);
  // Gone, or another load started meanwhile: this answer belongs to nobody.
  if (!self || generation != _generation) co_return;
  _loading = false;
  _shown = configuration;
  rebuild();
  Q_EMIT configurationShown();
}

QWidget* DeviceCablesWidget::_buildCableRow(const QString& name,
                                            const CableConfiguration::Groups& groups,
                                            QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(name);
  auto* columns = new QHBoxLayout(row);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  for (const QList<VNHardwareCable>& group : groups) {
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    for (const VNHardwareCable& cable : group) {
      column->addWidget(new CablesInfoWidget(cable.isConnected, cable.name, _isWide, row));
    }
    column->addStretch(1);
    columns->addLayout(column);
  }
  columns->addStretch(1);
  return row;
}

QWidget* DeviceCablesWidget::_buildCableSection() {
  auto* box = new CableSectionBox(this);
  box->setObjectName(u"cableSection"_s);
  QVBoxLayout* layout = sectionLayout(box);
  auto* hint = new QLabel(getLocalizations(this).deviceCablesDescription(), box);
  hint->setObjectName(u"cablesHeading"_s);
  hint->setWordWrap(true);
  hint->setFont(vn::kit::font(this, _isWide ? 14 : 12));
  QPalette palette = hint->palette();
  palette.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
  hint->setPalette(palette);
  layout->addWidget(hint);
  layout->addSpacing(8);
  layout->addWidget(_buildCableRow(u"hostSideRow"_s, _shown->connectCables, box));
  return box;
}

QWidget* DeviceCablesWidget::_buildOutputSection() {
  auto* box = new CableSectionBox(this);
  box->setObjectName(u"outputSection"_s);
  QVBoxLayout* layout = sectionLayout(box);
  layout->addWidget(_buildCableRow(u"outputFirstRow"_s, _shown->outputCables, box));
  layout->addWidget(_buildCableRow(u"outputSecondRow"_s, _shown->extraOutputCables, box));
  return box;
}

void DeviceCablesWidget::rebuild() {
  host_panel_rows::clear(_layout);
  if (!_shown || _shown->connectCables.isEmpty()) return;
  _layout->addWidget(_buildCableSection());
  if (!_shown->outputCables.isEmpty()) {
    _layout->addSpacing(8);
    _layout->addWidget(_buildOutputSection());
  }
  if (_isWide) _layout->addSpacing(12);
}
