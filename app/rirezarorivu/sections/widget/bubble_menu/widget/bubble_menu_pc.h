#pragma once

#include <QtCore/QPointer>
#include <QtCore/QPointF>

#include <memory>

#include "bubble_menu_services.h"

class BubbleMenuAnchor;
class QWidget;

// The toolbar's PC menu: the bubble is the component of a root anchor whose entries are the
// toolbar's menu list, opening towards the left for a bubble right of the window's middle.
class BubbleMenuPc final : public BubbleMenuPcController {
 public:
  BubbleMenuPc(QWidget* bubble, BubbleMenuData menuData, BubbleMenuServices::MenuHandlers handlers);
  ~BubbleMenuPc() override;

  bool isOpen() const override;
  void open(const BubbleMenuPcOpenArguments& arguments) override;
  void close() override;
  // The rows of the open panels take the entries of `data` that stand for them (same id, or same
  // title and kind), so a value the owner put back (a refused switch) shows at once.
  void menuDataChanged(const BubbleMenuData& data) override;

  // Right-to-left when the bubble's x lies beyond half the window's width.
  static Qt::LayoutDirection directionFor(double bubbleX, double windowWidth);
  BubbleMenuAnchor* rootAnchor() const;
  // The root menu's offset from its aligned position.
  static QPointF rootOffset() { return {0, -20}; }

 private:
  // The anchor as the bubble stands now (its place decides the direction).
  void build();
  BubbleMenuData currentData() const;

  QPointer<QWidget> _bubble;
  BubbleMenuData _menuData;
  BubbleMenuServices::MenuHandlers _handlers;
  QPointer<BubbleMenuAnchor> _anchor;
};
