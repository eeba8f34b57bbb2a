#pragma once

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "bubble_menu_anchor.h"
#include "bubble_menu_common.h"
#include "bubble_menu_data.h"
#include "bubble_menu_services.h"

// One control button of the panel for a mobile host with the cascade of menus it opens: the
// button is made by `builder` for the root anchor's controller; the menus hold the entries of the
// button's model as the toolbar data lists it now.
class BubbleMenuToMobile final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<QWidget*(const std::shared_ptr<BubbleMenuToMobileController>&, QWidget* parent)> builder;
    std::function<void()> onOpen;
    std::function<void()> onClose;
    // Closes the menu; every leaf entry gets it.
    std::function<void()> closeRootMenu;
    BubbleMenuData menuData;
    // The bubble's position; right of the window's middle the menus open right to left.
    QPointF bubbleOffset;
    std::shared_ptr<BubbleMenuItemModel> model;
  };

  explicit BubbleMenuToMobile(Options options, QWidget* parent = nullptr);
  ~BubbleMenuToMobile() override;

  BubbleMenuToMobileAnchor* anchor() const { return _anchor.data(); }
  const std::shared_ptr<BubbleMenuToMobileController>& controller() const { return _controller; }
  QWidget* button() const { return _button; }
  Qt::LayoutDirection direction() const { return _direction; }
  QPointF rootOffset() const;

  // The entries of a menu `width` wide (none: the item's own width) for `models`.
  static QList<QWidget*> _menuList(std::optional<double> width, const BubbleMenuItemList& models,
                                   Qt::LayoutDirection direction, const BubbleMenuData& data,
                                   const BubbleMenuStyle& style, const std::function<void()>& closeRootMenu,
                                   QWidget* parent);
  // Where a submenu opens beside its entry in a menu `width` wide.
  static QPointF submenuOffset(std::optional<double> width, const BubbleMenuItemModel& model);
  // Whether a leaf entry of that kind takes taps, and whether a tap closes the menu.
  static bool leafEnabled(const BubbleMenuItemModel& model);

 private:
  Options _options;
  Qt::LayoutDirection _direction = Qt::LeftToRight;
  std::shared_ptr<BubbleMenuToMobileController> _controller = std::make_shared<BubbleMenuToMobileController>();
  QWidget* _button = nullptr;
  QPointer<BubbleMenuToMobileAnchor> _anchor;

  Q_DISABLE_COPY_MOVE(BubbleMenuToMobile)
};

// The content of the panel of controls for a mobile host: a scrolling column with one control
// button and its cascade for each shown model of the data's `controlMobileBottonList`.
QWidget* bubbleBuildToMobileMenuAnchor(QWidget* parent, const BubbleMenuData& data, QPointF bubbleOffset,
                                       std::function<void()> closeRootMenu,
                                       BubbleMenuServices::MenuHandlers handlers = {});
