/*
 * Builds and removes the group toggle and the add-device icon as two flags change, each change
 * running the same rebuild, with the toggle's existence serving as the record of whether the icons
 * are up.
 */
#include "top_bar_device_icons_widget.h"

#include <QtWidgets/QHBoxLayout>

#include "bool_value_notifier.h"
#include "top_bar_services.h"
#include "topbar_icon_group_toggle_widget.h"

using namespace Qt::StringLiterals;

TopBarDeviceIconsWidget::TopBarDeviceIconsWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"topBarDeviceIcons"_s);
  _row = new QHBoxLayout(this);
  _row->setContentsMargins(8, 0, 0, 0);
  _row->setSpacing(4);
  _row->addStretch(1);
  _listFlag = &TopBarServices::listShowType();
  connect(_listFlag, &BoolValueNotifier::changed, this, &TopBarDeviceIconsWidget::rebuild);
  if (const auto& grant = TopBarServices::hooks().grantViewFlag) {
    _grantFlag = grant();
    if (_grantFlag) connect(_grantFlag, &BoolValueNotifier::changed, this, &TopBarDeviceIconsWidget::rebuild);
  }
  rebuild();
}

TopBarDeviceIconsWidget::~TopBarDeviceIconsWidget() = default;

bool TopBarDeviceIconsWidget::showsIcons() const {
  // Both flags are held weakly. A list flag that is gone hides the icons, while an absent grant
  // flag hides nothing.
  return _listFlag && _listFlag->value() && !(_grantFlag && _grantFlag->value());
}

void TopBarDeviceIconsWidget::rebuild() {
  const bool show = showsIcons();
  // A change that leaves the outcome as it was keeps the existing icons.
  if (show == (_toggle != nullptr)) return;
  if (!show) {
    // Either may be running the tap that led here.
    for (QWidget* icon : {_toggle, _addDevice}) {
      if (icon == nullptr) continue;
      icon->hide();
      icon->deleteLater();
    }
    _toggle = nullptr;
    _addDevice = nullptr;
    return;
  }
  _toggle = new TopbarIconGroupToggleWidget(this);
  _row->insertWidget(0, _toggle);
  if (const auto& builder = TopBarServices::hooks().addDeviceIcon) {
    _addDevice = builder(this);
    // The builder may return null; the toggle then stands alone.
    if (_addDevice != nullptr) _row->insertWidget(1, _addDevice);
  }
}
