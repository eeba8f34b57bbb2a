#include "hardware_list_icons.h"

#include <QtGui/QPainter>

#include "hardware_icons.h"
#include "hardware_item_utils.h"
#include "icon/pexa_icon_fonts.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "wakeup_device_item.h"

namespace hardware_list_icons {

namespace {
constexpr QRgb kIconOnlineGreen = 0xFF00B42A;
constexpr int kListGlyph = 59336;

bool iconDeviceOnline(const std::shared_ptr<WakeupDeviceItem>& item) { return HardwareItemUtils::isOnline(item); }
}  // namespace

void paintListIcon(QPainter& painter, const QRectF& box, const std::shared_ptr<WakeupDeviceItem>& item, const QWidget* themed) {
  if (!item) return;
  const QColor color = iconDeviceOnline(item) ? QColor::fromRgba(kIconOnlineGreen) : PexaThemeFunction::theme(themed).text4;
  const QRectF square(box.center().x() - 8, box.center().y() - 8, 16, 16);
  PexaIconFonts::paint(painter, square, PexaIconData(kListGlyph), color);
}

void paintCardIcon(QPainter& painter, const QRectF& box, const std::shared_ptr<WakeupDeviceItem>& item, const QWidget* themed,
                   int normalSize, int powerStripSize) {
  if (!item) return;
  const PexaIconData icon = hardware_icons::hardwareIData(*item);
  const int size = hardware_icons::isPowerStripBranch(*item) ? powerStripSize : normalSize;
  // Colour pictures keep their own colours; a glyph of the general font takes the secondary text.
  const QColor color = icon.fontFamily() == hardware_icons::pexaColorWakeupIconsFamily() ? QColor() : PexaThemeFunction::theme(themed).text2;
  const QRectF square(box.left(), box.center().y() - size / 2.0, size, size);
  painter.save();
  painter.setOpacity(iconDeviceOnline(item) ? 1.0 : 0.5);
  PexaIconFonts::paint(painter, square, icon, color);
  painter.restore();
}

}  // namespace hardware_list_icons

HardwareListIcon::HardwareListIcon(std::shared_ptr<WakeupDeviceItem> device, QWidget* parent)
    : QWidget(parent), _device(std::move(device)) {
  setFixedSize(22, 22);
}

void HardwareListIcon::paintEvent(QPaintEvent*) {
  if (!_device) return;
  QPainter painter(this);
  hardware_list_icons::paintListIcon(painter, rect(), _device, this);
}

HardwareListCardIcon::HardwareListCardIcon(std::shared_ptr<WakeupDeviceItem> device, int size, int powerStripSize,
                                           QWidget* parent)
    : QWidget(parent), _device(std::move(device)), _size(size), _powerStripSize(powerStripSize) {
  setFixedSize(size, size);
}

void HardwareListCardIcon::paintEvent(QPaintEvent*) {
  if (!_device) return;
  QPainter painter(this);
  hardware_list_icons::paintCardIcon(painter, rect(), _device, this, _size, _powerStripSize);
}
