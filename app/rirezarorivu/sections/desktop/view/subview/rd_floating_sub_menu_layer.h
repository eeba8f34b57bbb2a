#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "bubble_menu_data.h"
#include "bubble_menu_item_model.h"

class QFrame;

// The sub-menu panel of the floating session toolbar: while a toolbar item with sub-items is open
// for this tab, a layer over the whole session that takes any press to close it, and on it a
// vertical panel of the item's sub-items in the toolbar's menu style, under the item and below
// the window's title bar. A choice goes to the toolbar data's tap handler.
class RdFloatingSubMenuLayer final : public QWidget {
  Q_OBJECT

 public:
  explicit RdFloatingSubMenuLayer(QWidget* parent = nullptr);
  ~RdFloatingSubMenuLayer() override;

  // Shows `item`'s sub-list from `anchorX` (its stored horizontal position) and `top`; an item
  // without visible sub-items, or none, hides the layer.
  void showItem(std::shared_ptr<BubbleMenuItemModel> item, double anchorX, double top, const BubbleMenuData& menuData);
  void hideItem();
  std::shared_ptr<BubbleMenuItemModel> item() const { return _item; }

  // A press beside the panel, or a choice that closes the menu.
  std::function<void()> onDismiss;

  QFrame* panel() const { return _panel; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _place();
  void _dropPanel();

  std::shared_ptr<BubbleMenuItemModel> _item;
  double _anchorX = 0;
  double _top = 0;
  QFrame* _panel = nullptr;

  Q_DISABLE_COPY_MOVE(RdFloatingSubMenuLayer)
};
