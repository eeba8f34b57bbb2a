#include "single_device_plugs_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGridLayout>

#include <cmath>

#include "single_device_services.h"
#include "single_device_tile.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

SingleDevicePlugsWidget::Shape SingleDevicePlugsWidget::shape(int count, double width) {
  if (count <= 0) return {};
  if (count > 5 || count == 1) return {5, 1.46};
  return {count, (width - kColumnGap * (count - 1)) / count / 64};
}

SingleDevicePlugsWidget::SingleDevicePlugsWidget(std::shared_ptr<VNHost> host, QList<PluginItemModel> items,
                                                 ExtendScreenTap extendScreenTap, bool running, int width,
                                                 QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _items(std::move(items)),
      _extendScreenTap(std::move(extendScreenTap)), _running(running) {
  setObjectName(u"singleDevicePlugs"_s);
  const auto& partnerBuilder = SingleDeviceServices::hooks().productTiles;
  const QList<QWidget*> partners = partnerBuilder ? partnerBuilder(this, _host) : QList<QWidget*>{};
  const int count = static_cast<int>(_items.size() + partners.size());
  _shape = shape(count, width);
  if (count == 0) {
    setFixedSize(0, 0);
    return;
  }
  setFixedWidth(width);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(kColumnGap);
  grid->setVerticalSpacing(kRowGap);
  const double tileWidth = (width - kColumnGap * (_shape.columns - 1)) / static_cast<double>(_shape.columns);
  const int tileHeight = static_cast<int>(std::lround(tileWidth / _shape.ratio));
  const QPointer<SingleDevicePlugsWidget> self(this);
  QList<QWidget*> all;
  for (const PluginItemModel& item : std::as_const(_items)) {
    auto tap = [self, item] {
      if (self) self->_clickPlugItem(item);
    };
    const auto& builder = SingleDeviceServices::hooks().plugTile;
    all.append(builder ? builder(this, item, _running, tap)
                       : new SingleDeviceTile(SingleDeviceTile::Look::grid, item.title, false, false, tap, this));
    all.last()->setProperty("pluginItemType", static_cast<int>(item.type));
  }
  all.append(partners);
  for (int i = 0; i < all.size(); ++i) {
    QWidget* tile = all.at(i);
    tile->setParent(this);
    tile->setFixedSize(static_cast<int>(std::floor(tileWidth)), tileHeight);
    grid->addWidget(tile, i / _shape.columns, i % _shape.columns, Qt::AlignLeft | Qt::AlignTop);
  }
  for (int c = 0; c < _shape.columns; ++c) grid->setColumnMinimumWidth(c, static_cast<int>(std::floor(tileWidth)));
  _tiles = all;
}

SingleDevicePlugsWidget::~SingleDevicePlugsWidget() = default;

void SingleDevicePlugsWidget::_clickPlugItem(const PluginItemModel& item) {
  if (item.type == PluginItemType::extendScreen) {
    if (_extendScreenTap) _extendScreenTap(item, _host, _running);
    return;
  }
  const QPointer<QWidget> context(window());
  const std::shared_ptr<VNHost> host = _host;
  // Port forwarding opens its settings here and connects nothing from the grid.
  std::function<bool()> gate = [context, item, host] {
    if (item.type != PluginItemType::portforward) return true;
    if (const auto& show = SingleDeviceServices::hooks().showPortForwardSettings) {
      show(context, item, host);
    } else {
      VnLogger::info(u"[single_device_plugs_widget] [_clickPlugItem] port-forward settings not available"_s);
    }
    return false;
  };
  QCoro::Task<> connecting = SingleDeviceServices::connect(context, host, item, std::move(gate));
  Q_UNUSED(connecting)
  if (const std::optional<QString> action = usageAction(item.type)) SingleDeviceServices::analytics(u"导航_设备"_s, *action);
}
