#include "single_device_desktop_online_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app_localizations.h"
#include "device_last_remote_image_widget.h"
#include "extend_screen_controlled.h"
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
                                                                 bool hideWallpaper,
                                                                 std::shared_ptr<SingleDevicePreviewState> state,
                                                                 QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _items(std::move(items)), _hoverStart(std::move(hoverStart)),
      _hoverEnd(std::move(hoverEnd)), _running(extendScreenRunning), _hideWallpaper(hideWallpaper),
      _state(state ? std::move(state) : std::make_shared<SingleDevicePreviewState>()) {
  setObjectName(u"singleDeviceDesktopOnline"_s);
  if (_running) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(2);
    column->addStretch(1);
    // The running extended screen's card, light over the host's picture.
    for (ExtendScreenControlledType type : {ExtendScreenControlledType::text, ExtendScreenControlledType::richText,
                                            ExtendScreenControlledType::button}) {
      ExtendScreenControlled::Options options;
      options.type = type;
      options.isSingleDevice = true;
      options.isStopping = SingleDeviceServices::extendScreenStopping();
      options.onStop = [] {
        if (const auto& stop = SingleDeviceServices::hooks().extendScreenStop) stop();
      };
      auto* element = new ExtendScreenControlled(std::move(options), this);
      if (type == ExtendScreenControlledType::text) element->setObjectName(u"extendScreenControlled"_s);
      column->addWidget(element);
    }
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
    const bool dimmed = picture && _state->hoveredItem.has_value() && *_state->hoveredItem != item.type;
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
  auto* tile = qobject_cast<QWidget*>(watched);
  const int index = _tiles.indexOf(tile);
  if (index >= 0 && event->type() == QEvent::Enter) setHovered(index);
  // A tile hidden with its row (the view rebuilds) was not left by the pointer: the next row takes
  // the hover over.
  if (index >= 0 && event->type() == QEvent::Leave && tile->isVisible()) setHovered(std::nullopt);
  return QWidget::eventFilter(watched, event);
}

void SingleDeviceDesktopOnlineWidget::setHovered(std::optional<int> index) {
  const std::optional<PluginItemType> before = _state->hoveredItem;
  if (index) {
    const PluginItemModel item = _items.at(*index);
    _state->hoveredItem = item.type;
    if (_hoverStart) _hoverStart(item);
  } else {
    _state->hoveredItem.reset();
    const auto left = std::find_if(_items.cbegin(), _items.cend(),
                                   [&before](const PluginItemModel& item) { return before && item.type == *before; });
    if (_hoverEnd) _hoverEnd(left != _items.cend() ? *left : PluginItemModel{});
  }
  // The dimmed flags of the other tiles follow (a tile of the connect screens takes its own).
  const bool picture = DeviceLastRemoteImageWidget::hasBackgroundImage(*_host, _hideWallpaper);
  for (int i = 0; i < _tiles.size(); ++i) {
    if (auto* tile = qobject_cast<SingleDeviceTile*>(_tiles.at(i))) {
      tile->setDimmed(picture && _state->hoveredItem.has_value() && *_state->hoveredItem != _items.at(i).type);
    }
  }
}

void SingleDeviceDesktopOnlineWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // After the enclosing layouts have placed the card too.
  if (_followPending) return;
  _followPending = true;
  const QPointer<SingleDeviceDesktopOnlineWidget> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->_followPending = false;
    self->followPointer();
  });
}

void SingleDeviceDesktopOnlineWidget::followPointer() {
  // Tiles made under a resting pointer get no enter event until it moves: once laid out, the
  // hover carried over from the last card goes to the tile under the pointer, or ends.
  if (!_state->hoveredItem && !_state->hovered) return;
  const QPoint at = mapFromGlobal(QCursor::pos());
  for (int i = 0; i < _tiles.size(); ++i) {
    if (_tiles.at(i)->geometry().contains(at)) {
      if (_state->hoveredItem != _items.at(i).type || !_state->hovered) setHovered(i);
      return;
    }
  }
  setHovered(std::nullopt);
}

void SingleDeviceDesktopOnlineWidget::onTap(const PluginItemModel& item) {
  const qint64 now = vn::toolkit::nowMs();
  if (_state->lastTapMs && now - *_state->lastTapMs <= kTapGuardMs) {
    VnLogger::info(u"[createSubWindow] not clickable"_s);
    return;
  }
  _state->lastTapMs = now;
  QCoro::Task<> connecting = SingleDeviceServices::connect(window(), _host, item, {});
  Q_UNUSED(connecting)
  if (const std::optional<QString> action = usageAction(item.type)) SingleDeviceServices::analytics(u"导航_设备"_s, *action);
}
