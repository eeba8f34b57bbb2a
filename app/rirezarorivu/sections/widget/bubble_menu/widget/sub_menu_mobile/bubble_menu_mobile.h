#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>

#include "bubble_menu_services.h"

class BubbleMenuMobile;
class BubbleSubMenuMobileDesktop;
class QWidget;

namespace vn::kit {
class OverlayEntry;
}

// Opens and closes the side sheet of the menu it is attached to; detached, it does nothing.
class BubbleMenuMobileAnchorController final : public BubbleMenuMobileController {
 public:
  bool isOpen() const override;
  void open() override;
  void close() override;

 private:
  friend class BubbleMenuMobile;
  QPointer<BubbleMenuMobile> _state;
};

// The toolbar's menu on a touch layout: no cascade, one side sheet listing every item, at the
// right edge, or at the bottom on an upright phone. A press outside the sheet removes it.
class BubbleMenuMobile final : public QObject {
  Q_OBJECT

 public:
  // `bubble` is the toolbar; the sheet shows in its window's overlay. The data is read from the
  // toolbar when it is one, so the sheet shows the data of the moment. Its owner destroys it
  // while the toolbar is still whole (the sheet's removal tells the toolbar).
  BubbleMenuMobile(QWidget* bubble, BubbleMenuData menuData, BubbleMenuServices::MenuHandlers handlers);
  ~BubbleMenuMobile() override;

  std::shared_ptr<BubbleMenuMobileAnchorController> controller() const { return _controller; }
  void showOverlay();
  void removeOverlay();
  bool isShown() const { return _overlayEntry != nullptr; }
  BubbleSubMenuMobileDesktop* sheet() const;

 private:
  BubbleMenuData currentData() const;
  // Whether the sheet lies along the bottom for the window's size now.
  bool sheetAtBottom(const QSize& window) const;

  QPointer<QWidget> _bubble;
  BubbleMenuData _menuData;
  BubbleMenuServices::MenuHandlers _handlers;
  std::shared_ptr<BubbleMenuMobileAnchorController> _controller = std::make_shared<BubbleMenuMobileAnchorController>();
  std::unique_ptr<vn::kit::OverlayEntry> _overlayEntry;
  QPointer<BubbleSubMenuMobileDesktop> _sheet;
  bool _isPhone = false;

  Q_DISABLE_COPY_MOVE(BubbleMenuMobile)
};
