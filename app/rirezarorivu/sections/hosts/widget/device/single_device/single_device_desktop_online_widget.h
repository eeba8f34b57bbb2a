#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "plugin_item.h"
#include "single_device_preview_state.h"

class QHBoxLayout;
class VNHost;

// The large tiles of an online host on the desktop preview (remote desktop, desktop watching), or
// the extended-display notice while the host works as one. A second tap within a second of the
// last accepted one is dropped, so a double click opens one session. The hovered tile and the last
// tap live in the preview state the single-host view keeps across its rebuilds.
class SingleDeviceDesktopOnlineWidget final : public QWidget {
  Q_OBJECT

 public:
  using ItemAction = std::function<void(const PluginItemModel& item)>;
  static constexpr qint64 kTapGuardMs = 1000;

  SingleDeviceDesktopOnlineWidget(std::shared_ptr<VNHost> host, QList<PluginItemModel> items, ItemAction hoverStart,
                                  ItemAction hoverEnd, bool extendScreenRunning, bool hideWallpaper,
                                  std::shared_ptr<SingleDevicePreviewState> state, QWidget* parent = nullptr);
  ~SingleDeviceDesktopOnlineWidget() override;

  QList<QWidget*> tiles() const { return _tiles; }
  std::optional<PluginItemType> hoveredItem() const { return _state->hoveredItem; }
  std::optional<qint64> lastTapMs() const { return _state->lastTapMs; }
  void onTap(const PluginItemModel& item);

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildTiles();
  void setHovered(std::optional<int> index);
  void followPointer();

  std::shared_ptr<VNHost> _host;
  QList<PluginItemModel> _items;
  ItemAction _hoverStart;
  ItemAction _hoverEnd;
  bool _running;
  bool _hideWallpaper;
  QHBoxLayout* _row = nullptr;
  QList<QWidget*> _tiles;
  std::shared_ptr<SingleDevicePreviewState> _state;
  bool _followPending = false;

  Q_DISABLE_COPY_MOVE(SingleDeviceDesktopOnlineWidget)
};
