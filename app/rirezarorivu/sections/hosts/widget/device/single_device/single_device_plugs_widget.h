#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "plugin_item.h"

class VNHost;

// The feature grid under the desktop preview: one tile per remote feature of the online host
// (camera, files, command line, port forwarding, the extended display, ...), then the partner
// products' tiles. Up to five tiles fill one row 64 high; one tile or more than five sit in five
// columns of ratio 1.46.
class SingleDevicePlugsWidget final : public QWidget {
  Q_OBJECT

 public:
  using ExtendScreenTap = std::function<void(const PluginItemModel& item, const std::shared_ptr<VNHost>& host,
                                             bool running)>;
  static constexpr int kColumnGap = 15;
  static constexpr int kRowGap = 8;

  struct Shape {
    int columns = 0;
    // Width to height of a tile.
    double ratio = 0;
  };
  // The columns and tile ratio of `count` tiles in a grid `width` wide; none for no tile.
  static Shape shape(int count, double width);

  SingleDevicePlugsWidget(std::shared_ptr<VNHost> host, QList<PluginItemModel> items, ExtendScreenTap extendScreenTap,
                          bool running, int width, QWidget* parent = nullptr);
  ~SingleDevicePlugsWidget() override;

  const Shape& gridShape() const { return _shape; }
  QList<QWidget*> tiles() const { return _tiles; }
  void _clickPlugItem(const PluginItemModel& item);

 private:
  std::shared_ptr<VNHost> _host;
  QList<PluginItemModel> _items;
  ExtendScreenTap _extendScreenTap;
  bool _running;
  Shape _shape;
  QList<QWidget*> _tiles;

  Q_DISABLE_COPY_MOVE(SingleDevicePlugsWidget)
};
