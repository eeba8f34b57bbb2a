#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

#include "bubble_menu_item_model.h"
#include "kit/edge.h"

class AppLocalizations;
class PexaBubbleMenu;

// The two custom tooltips of the bar's icons, each 230 x 24.
class BubbleBarTooltips final {
 public:
  BubbleBarTooltips() = delete;

  // The action's name in green, its running time from the item's value and what a click does.
  static QWidget* ing(QWidget* parent, const BubbleMenuItemModel& item, const AppLocalizations& texts);
  // The tip in the primary colour, then `text` in the secondary one.
  static QWidget* rich(QWidget* parent, const QString& tip, const QString& text);
  // The start an in-progress item's value gives: 0 when it is not an integer.
  static qint64 startOf(const QVariant& value);
};

// The tab the toolbar folds into against an edge: 32 x 24 against the top or bottom, 24 x 32
// against a side, with the arrow pointing into the window.
class BubbleFoldTab final : public QWidget {
  Q_OBJECT

 public:
  BubbleFoldTab(PexaBubbleMenu* menu, Edge edge);
  ~BubbleFoldTab() override;

  Edge edge() const { return _edge; }
  void setEdge(Edge edge);
  static QSize sizeFor(Edge edge);
  // The arrow's turn for an edge, in degrees.
  static double arrowRotation(Edge edge);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  PexaBubbleMenu* _menu;
  Edge _edge;

  Q_DISABLE_COPY_MOVE(BubbleFoldTab)
};

// One icon of the expanded bar: the item's icon (or its own content) with its dot, hover
// background and opacity.
class BubbleIconCell final : public QWidget {
  Q_OBJECT

 public:
  BubbleIconCell(PexaBubbleMenu* menu, int index, std::shared_ptr<BubbleMenuItemModel> item, QWidget* parent);
  ~BubbleIconCell() override;

  int index() const { return _index; }
  const std::shared_ptr<BubbleMenuItemModel>& item() const { return _item; }
  // The colour of the dot at the icon's top right; invalid for none.
  QColor dotColor() const;
  double iconOpacity() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  PexaBubbleMenu* _menu;
  int _index;
  std::shared_ptr<BubbleMenuItemModel> _item;
  QPointer<QWidget> _child;

  Q_DISABLE_COPY_MOVE(BubbleIconCell)
};

// The expanded bar: its frosted surface, the icons in a row or a column and the separator after
// the first.
class BubbleExpandBar final : public QWidget {
  Q_OBJECT

 public:
  BubbleExpandBar(PexaBubbleMenu* menu, const BubbleMenuItemList& icons, bool row, bool forceRow, QSize size);
  ~BubbleExpandBar() override;

  bool isRow() const { return _row; }
  QList<BubbleIconCell*> cells() const { return _cells; }
  // The separator's box; empty with a single icon.
  QRect separator() const { return _separator; }
  BubbleIconCell* cellAt(QPoint pos) const;
  double borderOpacity() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void layOut(bool forceRow);

  PexaBubbleMenu* _menu;
  bool _row;
  QList<BubbleIconCell*> _cells;
  QRect _separator;

  Q_DISABLE_COPY_MOVE(BubbleExpandBar)
};
