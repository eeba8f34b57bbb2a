#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "device_list_secondtap_menu_item_model.h"
#include "group_item_model.h"

class HostMenuRow;
class VNHost;

// The second-tap menu of a host row: which items the host gets in the current group entry and
// what they do. The general form, a plain list of titled items, is the UI kit's
// DeviceListSecondtapMenusWidget; this is the host form, which the kit cannot build because it
// knows no hosts.
//
// Items are 40 high in a box 140 to 230 wide. The unbind item shows only while this PC is bound
// to the device list and its remote id is not "-1", and follows the remote-control configuration
// while the menu is open.
class DeviceListHostSecondtapMenusWidget final : public QWidget {
  Q_OBJECT

 public:
  using Item = DeviceListSecondtapMenuItemModel;

  struct Options {
    // Where the actions show their dialogs: the page, which outlives the menu.
    QPointer<QWidget> context;
    std::optional<GroupItemModel> group;
    std::shared_ptr<VNHost> host;
    // After the item's action has started.
    std::function<void(const Item& item)> onTap;
    // When an action reports that it finished.
    std::function<void(const std::shared_ptr<VNHost>& host, const Item& item)> onFinish;
    // The menu was moved to the left of the pointer; the group chooser opens on that side too.
    bool openToLeft = false;
  };

  static constexpr int kItemHeight = 40;
  static constexpr int kMinWidth = 140;
  static constexpr int kMaxWidth = 230;

  explicit DeviceListHostSecondtapMenusWidget(Options options, QWidget* parent = nullptr);
  ~DeviceListHostSecondtapMenusWidget() override;

  // The items for the options, in menu order. `anchor` is handed to the group chooser.
  static QList<Item> list(const Options& options, QWidget* anchor);

  const QList<Item>& items() const { return _items; }
  // The row of item `index`; hidden rows take no room.
  HostMenuRow* row(int index) const { return index >= 0 && index < _rows.size() ? _rows.at(index) : nullptr; }
  // The visible rows' titles, top to bottom.
  QStringList visibleTitles() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void tap(int index);
  void applyUnbindVisibility();

  Options _options;
  QList<Item> _items;
  QList<HostMenuRow*> _rows;
  std::shared_ptr<void> _configWatch;

  Q_DISABLE_COPY_MOVE(DeviceListHostSecondtapMenusWidget)
};
