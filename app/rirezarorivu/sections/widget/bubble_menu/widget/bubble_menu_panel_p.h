#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

#include "bubble_menu_common.h"
#include "bubble_menu_services.h"

class BubbleMenuAnchor;
class QScrollArea;
class QVBoxLayout;

// The panel of one open menu: a scrollable column of entries on the menu's surface, with the
// regions that make a cascade work (outside presses, pointer entry and exit, the keyboard).
// It is the focus scope of its menu.
class BubbleMenuPanel final : public QFrame {
  Q_OBJECT

 public:
  BubbleMenuPanel(BubbleMenuAnchor* anchor, QWidget* parent);
  ~BubbleMenuPanel() override;

  BubbleMenuAnchor* anchor() const { return _anchor.data(); }
  // The column the entries are made in, and their adding.
  QWidget* column() const { return _column; }
  void setEntries(const QList<QWidget*>& entries);
  QScrollArea* scrollArea() const { return _scroll; }
  // The focusable entries, in order.
  QList<QWidget*> focusableEntries() const;
  bool holdsFocus() const;
  // Focuses the entry focused last, else the panel itself (a focus scope coming back).
  void requestFocus();
  // The panel's size for a box at most `limit`.
  QSize sizeFor(const QSize& limit) const;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Escape and the arrows; true when the key was taken.
  bool handleKey(QKeyEvent* event);
  // The toolkit's own up and down move inside the panel; left and right move nowhere.
  void defaultTraversal(int key);
  const BubbleMenuPcOpenArguments& openArgumentsForAction() const;

  QPointer<BubbleMenuAnchor> _anchor;
  BubbleMenuStyle _style;
  QScrollArea* _scroll = nullptr;
  QWidget* _column = nullptr;
  QVBoxLayout* _layout = nullptr;
  QPointer<QWidget> _lastFocused;

  Q_DISABLE_COPY_MOVE(BubbleMenuPanel)
};
