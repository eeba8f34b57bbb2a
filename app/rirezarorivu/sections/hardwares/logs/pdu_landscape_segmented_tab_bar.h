#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "detail_bars.h"

class QScrollArea;

// The segmented tab bar of a PDU's wide layouts: 34 high in a rounded box, the selected tab a
// raised block. Fewer than 9 tabs share the width; with 9 or more the first is 56 wide, each
// outlet tab 38, and the row scrolls sideways from the leading edge.
class PduLandscapeSegmentedTabBar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 34;
  static constexpr int kFixedFrom = 9;

  PduLandscapeSegmentedTabBar(DetailTabController* controller, QStringList tabs, QWidget* parent = nullptr);

  const QStringList& tabs() const { return _tabs; }
  DetailTabController* controller() const { return _controller; }
  bool scrolls() const { return _tabs.size() >= kFixedFrom; }
  // Each tab's box in the row's coordinates.
  QRect tabRect(int index) const;
  QWidget* row() const;
  QScrollArea* scrollArea() const { return _scroll; }

 private:
  class Row;

  QPointer<DetailTabController> _controller;
  QStringList _tabs;
  QScrollArea* _scroll = nullptr;
  Row* _row = nullptr;
};
