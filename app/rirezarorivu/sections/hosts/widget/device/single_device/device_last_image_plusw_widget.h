#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

#include "plugin_item.h"
#include "single_device_preview_state.h"

class DeviceLastRemoteImageWidget;
class QGridLayout;
class VNHost;

// The desktop preview card of the single-host view: the host's last picture (or a gradient) with
// the large tiles of an online host or the offline panel, and the take-over bar over it while the
// host is connected. Hovering a tile sharpens the picture. Without a state of the view's the card
// keeps its own.
class DeviceLastImagePluswWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRadius = 8;

  DeviceLastImagePluswWidget(std::shared_ptr<VNHost> host, QList<PluginItemType> itemTypes, int height,
                             bool extendScreenRunning, int marginTop, QWidget* parent = nullptr,
                             std::shared_ptr<SingleDevicePreviewState> state = nullptr);
  ~DeviceLastImagePluswWidget() override;

  // The items of `host` that a card of these types shows, in the order of the host's list.
  static QList<PluginItemModel> pluginList(const VNHost& host, const QList<PluginItemType>& itemTypes);

  // False when an online-style host has no item to show: the card takes no room.
  bool isShown() const { return _shown; }
  bool hovered() const { return _state->hovered; }
  DeviceLastRemoteImageWidget* image() const { return _image; }
  QWidget* tilesLayer() const { return _tilesLayer; }
  QWidget* takeoverLayer() const { return _takeover; }
  QWidget* card() const { return _card; }

 private Q_SLOTS:
  // The take-over bar follows the host's connected flag.
  void updateTakeover();

 private:
  void buildImageLayer();
  // The image layer again, when the hide-wallpaper setting changed.
  void wallpaperSettingChanged();

  std::shared_ptr<VNHost> _host;
  QList<PluginItemModel> _items;
  bool _running;
  bool _hideWallpaper = false;
  std::shared_ptr<void> _wallpaperWatch;
  bool _shown = true;
  // Shared with the single-host view, which keeps it across its rebuilds.
  std::shared_ptr<SingleDevicePreviewState> _state;
  QWidget* _card = nullptr;
  QGridLayout* _layers = nullptr;
  DeviceLastRemoteImageWidget* _image = nullptr;
  QWidget* _tilesLayer = nullptr;
  QPointer<QWidget> _takeover;

  Q_DISABLE_COPY_MOVE(DeviceLastImagePluswWidget)
};
