#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QWidget;

// What the floating session toolbar's cascading bubble menus offer for closing from the keyboard:
// an anchor of the cascade knows its parent (none for the root), and closing an anchor closes its
// open sub-menus first, removes its panel, tells its parent and runs its close callback.
class BubbleMenuAnchorHandle {
 public:
  virtual ~BubbleMenuAnchorHandle() = default;
  virtual BubbleMenuAnchorHandle* parentAnchor() const = 0;
  virtual bool isMenuOpen() const = 0;
  virtual void closeMenu() = 0;
};

// A bubble-menu controller (the desktop toolbar's and the mobile remote's): the anchor it drives.
class BubbleMenuControllerHandle {
 public:
  virtual ~BubbleMenuControllerHandle() = default;
  virtual BubbleMenuAnchorHandle* anchorState() const = 0;
};

// Escape inside an open bubble menu closes the whole cascade, not only the menu it was pressed in.
// One action per controller; it is enabled only while that controller's menu is open.
class DismissMenuAction final : public QObject {
  Q_OBJECT

 public:
  // The controller must outlive the action.
  explicit DismissMenuAction(BubbleMenuControllerHandle& controller, QObject* parent = nullptr);
  ~DismissMenuAction() override;

  bool isEnabled() const;
  // Closes the root of the cascade the controller's anchor belongs to.
  void invoke();
  // Raises the dismiss on an Escape that reaches `menu` (pressed in it or in one of its children
  // and not taken there); other keys go on.
  void attach(QWidget* menu);

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  BubbleMenuControllerHandle& _controller;
  QPointer<QWidget> _menu;

  Q_DISABLE_COPY_MOVE(DismissMenuAction)
};
