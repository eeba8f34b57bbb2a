/*
 * Stacks a preview card in a single grid cell: the last remote image at the bottom, the tiles or
 * the offline view above it, and a takeover bar on top while the host is connected. The tiles
 * report hovering through callbacks that switch the image's blur, and the shared preview state
 * remembers it when the layers are rebuilt. A change of the wallpaper setting rebuilds the two
 * lower layers, while the home notifier's signal adds or removes the bar. An online host without
 * matching items gets no card at all.
 */
#include "device_last_image_plusw_widget.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

#include "device_last_remote_image_widget.h"
#include "kit/kit_theme.h"
#include "single_device_desktop_online_widget.h"
#include "single_device_destop_offline_widget.h"
#include "single_device_services.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The card face: the theme's card colour, corners of 8, its children clipped to them.
class CardFace final : public QWidget {
 public:
  explicit CardFace(QWidget* parent) : QWidget(parent) { setObjectName(u"desktopPreviewCard"_s); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vn::kit::theme(this).bg1);
    painter.drawRoundedRect(QRectF(rect()), DeviceLastImagePluswWidget::kRadius, DeviceLastImagePluswWidget::kRadius);
  }
  // The rounded painting above covers just the card's own face, so a mask is needed to cut the
  // children at the corners. It has to be made anew for each size.
  void resizeEvent(QResizeEvent*) override {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), DeviceLastImagePluswWidget::kRadius, DeviceLastImagePluswWidget::kRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
  }
};

}  // namespace

// The host must not be null, as it is dereferenced while the members are set. The items are read
// through _host because the parameter has already been moved from. Without a state from the
// caller, the widget makes its own.
DeviceLastImagePluswWidget::DeviceLastImagePluswWidget(std::shared_ptr<VNHost> host, QList<PluginItemType> itemTypes,
                                                       int height, bool extendScreenRunning, int marginTop,
                                                       QWidget* parent,
                                                       std::shared_ptr<SingleDevicePreviewState> state)
    : QWidget(parent), _host(std::move(host)), _items(pluginList(*_host, itemTypes)), _running(extendScreenRunning),
      _state(state ? std::move(state) : std::make_shared<SingleDevicePreviewState>()) {
  setObjectName(u"deviceLastImagePlusw"_s);
  const bool online = DeviceLastRemoteImageWidget::onlineStyle(*_host);
  // Nothing to show: the widget shrinks to a height of 0 and stops before any card, setting watch
  // or signal connection is made.
  if (online && _items.isEmpty()) {
    _shown = false;
    setFixedHeight(0);
    return;
  }
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, marginTop, 0, 0);
  _card = new CardFace(this);
  _card->setFixedHeight(height);
  outer->addWidget(_card);
  _layers = new QGridLayout(_card);
  _layers->setContentsMargins(0, 0, 0, 0);
  buildImageLayer();
  // The guarded pointer turns null when the widget is destroyed, so a late notice of the setting
  // is ignored.
  const QPointer<DeviceLastImagePluswWidget> self(this);
  _wallpaperWatch = SingleDeviceServices::watchHideWallpaper([self] {
    if (self) self->wallpaperSettingChanged();
  });
  if (QObject* notifier = SingleDeviceServices::hooks().homeNotifier ? SingleDeviceServices::hooks().homeNotifier()
                                                                     : nullptr) {
    // The notifier is known only as a QObject, so the connection is made by name, and
    // updateTakeover has to stay declared as a slot for it to work.
    connect(notifier, SIGNAL(changed()), this, SLOT(updateTakeover()));
  }
  updateTakeover();
}

DeviceLastImagePluswWidget::~DeviceLastImagePluswWidget() = default;

// The result keeps the order in which the service lists the plugins, not the order of itemTypes.
// Control plugins are asked for on desktops and on hosts that carry fcStateInfo.
QList<PluginItemModel> DeviceLastImagePluswWidget::pluginList(const VNHost& host,
                                                              const QList<PluginItemType>& itemTypes) {
  const bool withControl = host.desktop() || host.fcStateInfo.has_value();
  QList<PluginItemModel> items;
  for (const PluginItemModel& item : SingleDeviceServices::plugins(host, withControl)) {
    if (itemTypes.contains(item.type)) items.append(item);
  }
  return items;
}

// Leaves the layers alone when the setting still equals the value they were built with.
void DeviceLastImagePluswWidget::wallpaperSettingChanged() {
  if (SingleDeviceServices::hideWallpaper() == _hideWallpaper || _card == nullptr) return;
  for (QWidget* layer : {static_cast<QWidget*>(_image), _tilesLayer}) {
    _layers->removeWidget(layer);
    // Deletion waits for the event loop, so the old layer is hidden at once to keep it from
    // showing together with the new one.
    layer->hide();
    layer->deleteLater();
  }
  buildImageLayer();
  // The new layers were created after the bar and would cover it.
  if (_takeover) _takeover->raise();
}

void DeviceLastImagePluswWidget::buildImageLayer() {
  const bool hideWallpaper = SingleDeviceServices::hideWallpaper();
  _hideWallpaper = hideWallpaper;
  // The image starts blurred unless the shared state says a tile is hovered, so a rebuild in the
  // middle of hovering keeps it sharp.
  _image = new DeviceLastRemoteImageWidget(_host, !_state->hovered, hideWallpaper, _card);
  _layers->addWidget(_image, 0, 0);
  if (DeviceLastRemoteImageWidget::onlineStyle(*_host)) {
    // The callbacks look up _image when they run, so they act on the image that is current then.
    _tilesLayer = new SingleDeviceDesktopOnlineWidget(
        _host, _items,
        [this](const PluginItemModel&) {
          _state->hovered = true;
          _image->setBlur(false);
        },
        [this](const PluginItemModel&) {
          _state->hovered = false;
          _image->setBlur(true);
        },
        _running, hideWallpaper, _state, _card);
  } else {
    _tilesLayer = new SingleDeviceDestopOfflineWidget(_host, _card);
  }
  _layers->addWidget(_tilesLayer, 0, 0);
}

// Compares the connection with whether a bar exists, so repeated signals without a change do
// nothing. If the hook is unset or returns null, no bar is kept and the next call on a connected
// host asks again.
void DeviceLastImagePluswWidget::updateTakeover() {
  const bool connected = _host->isConnected;
  if (connected == bool(_takeover)) return;
  if (!connected) {
    delete _takeover;
    return;
  }
  const auto& builder = SingleDeviceServices::hooks().takeoverBar;
  QWidget* bar = builder ? builder(_card, _host) : nullptr;
  if (bar == nullptr) return;
  _takeover = bar;
  _layers->addWidget(bar, 0, 0, Qt::AlignTop);
}
