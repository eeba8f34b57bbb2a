#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

#include "pop_menu/pexa_second_tap_menus.h"

// The list of a second-tap menu: the items in a popup menu box `width` wide, one row at least 40
// high per item on the popover colour. Pressing row i calls the press handler with the item and
// then the item's callback with i.
class DeviceListSecondtapMenusWidget final : public QWidget {
  Q_OBJECT

 public:
  using PressHandler = std::function<void(const PexaSecTapMenuItemModel& item)>;

  DeviceListSecondtapMenusWidget(double width, QList<PexaSecTapMenuItemModel> items, PressHandler onPress,
                                 QWidget* parent = nullptr);
  ~DeviceListSecondtapMenusWidget() override;

  QWidget* row(int index) const { return index >= 0 && index < _rows.size() ? _rows.at(index) : nullptr; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void press(int index);

  QList<PexaSecTapMenuItemModel> _items;
  PressHandler _onPress;
  QList<QWidget*> _rows;

  Q_DISABLE_COPY_MOVE(DeviceListSecondtapMenusWidget)
};
