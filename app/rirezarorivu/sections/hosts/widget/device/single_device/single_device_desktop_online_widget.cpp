#include "single_device_desktop_online_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "device_last_remote_image_widget.h"
#include "l10n.h"
#include "single_device_services.h"
#include "single_device_tile.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

SingleDeviceDesktopOnlineWidget::SingleDeviceDesktopOnlineWidget(std::shared_ptr<VNHost> host,
                                                                 QList<PluginItemModel> items, ItemAction hoverStart,
                                                                 ItemAction hoverEnd, bool extendScreenRunning,
                                                                 bool hideWallpaper, QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _items(std::move(items)), _hoverStart(std::move(hoverStart)),
      _hoverEnd(std::move(hoverEnd)), _running(extendScreenRunning), _hideWallpaper(hideWallpaper) {
  setObjectName(u"singleDeviceDesktopOnline"_s);
  if (_running) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(2);
    column->addStretch(1);
    auto* status = new QLabel(getLocalizations(this).extendedScreenBeControlled(), this);
    status->setObjectName(u"extendScreenControlled"_s);
    status->setAlignment(Qt::AlignCenter);
    status->setStyleSheet(u"color: white; font-size: 16px;"_s);
    column->addWidget(status);
    column->addStretch(1);
    return;
  }
  _row = new QHBoxLayout(this);
  _row->setContentsMargins(24, 24, 24, 24);
  _row->setSpacing(16);
  buildTiles();
}

SingleDeviceDesktopOnlineWidget::~SingleDeviceDesktopOnlineWidget() = default;

void SingleDeviceDesktopOnlineWidget::buildTiles() {
  for (QWidget* tile : std::as_const(_tiles)) tile->deleteLater();
  _tiles.clear();
  const bool picture = DeviceLastRemoteImageWidget::hasBackgroundImage(*_host, _hideWallpaper);
  const QPointer<SingleDeviceDesktopOnlineWidget> self(this);
  for (const PluginItemModel& item : std::as_const(_items)) {
    const bool dimmed = picture && _hovered.has_value() && *_hovered != item.type;
    auto tap = [self, item] {
      if (self) self->onTap(item);
    };
    const auto& builder = SingleDeviceServices::hooks().desktopTile;
    QWidget* tile = builder ? builder(this, item, dimmed, tap)
                            : new SingleDeviceTile(SingleDeviceTile::Look::preview, item.title, dimmed, false, tap, this);
    tile->setProperty("pluginItemType", static_cast<int>(item.type));
    tile->installEventFilter(this);
    _row->addWidget(tile, 1);
    _tiles.append(tile);
  }
}

bool SingleDeviceDesktopOnlineWidget::eventFilter(QObject* watched, QEvent* event) {
  const int index = _tiles.indexOf(qobject_cast<QWidget*>(watched));
  if (index >= 0 && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    const PluginItemModel item = _items.at(index);
    if (event->type() == QEvent::Enter) {
      _hovered = item.type;
      if (_hoverStart) _hoverStart(item);
    } else {
      _hovered.reset();
      if (_hoverEnd) _hoverEnd(item);
    }
    // The dimmed flags of the other tiles follow (a tile of the connect screens takes its own).
    const bool picture = DeviceLastRemoteImageWidget::hasBackgroundImage(*_host, _hideWallpaper);
    for (int i = 0; i < _tiles.size(); ++i) {
      if (auto* tile = qobject_cast<SingleDeviceTile*>(_tiles.at(i))) {
        tile->setDimmed(picture && _hovered.has_value() && *_hovered != _items.at(i).type);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SingleDeviceDesktopOnlineWidget::onTap(const PluginItemModel& item) {
  const qint64 now = vn::toolkit::nowMs();
  if (_lastTapMs && now - *_lastTapMs <= kTapGuardMs) {
    VnLogger::info(u"[createSubWindow] not clickable"_s);
    return;
  }
  _lastTapMs = now;
  QCoro::Task<> connecting = SingleDeviceServices::connect(window(), _host, item, {});
  Q_UNUSED(connecting)
  if (const std::optional<QString> action = usageAction(item.type)) SingleDeviceServices::analytics(u"导航_设备"_s, *action);
}
