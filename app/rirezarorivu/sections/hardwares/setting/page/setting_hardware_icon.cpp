#include "setting_hardware_icon.h"

#include <QtGui/QPainter>

#include "hardware_icons.h"
#include "icon/pexa_icon_fonts.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

SettingHardwareIcon::SettingHardwareIcon(std::shared_ptr<WakeupDeviceItem> device, int size, int powerStripSize,
                                         QWidget* parent)
    : QWidget(parent), _device(std::move(device)), _size(size) {
  setObjectName(u"settingHardwareIcon"_s);
  if (_device) _size = pictureSizeFor(*_device, size, powerStripSize);
  setFixedHeight(_size);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int SettingHardwareIcon::pictureSizeFor(const WakeupDeviceItem& device, int size, int powerStripSize) {
  QString model = device.model.trimmed().toUpper();
  if (model.isEmpty()) model = device.hardwareType.trimmed().toUpper();
  if (model == u"J9"_s || model == u"J9PRO"_s) return 26;
  static const QStringList stripModels{u"J5"_s, u"J5PRO"_s, u"J5PRO-V3"_s, u"J6"_s, u"J7"_s};
  if (stripModels.contains(model) || device.powerboardFlag) return powerStripSize;
  return size;
}

void SettingHardwareIcon::paintEvent(QPaintEvent*) {
  if (!_device) return;
  QPainter painter(this);
  const PexaIconData icon = hardware_icons::hardwareIData(*_device);
  // Colour pictures keep their own colours; a glyph of the general font takes the theme's.
  const QColor color = icon.fontFamily() == hardware_icons::pexaColorWakeupIconsFamily()
                           ? QColor()
                           : PexaThemeFunction::theme(this).text1;
  QRectF square(0, 0, _size, _size);
  square.moveCenter(QRectF(rect()).center());
  PexaIconFonts::paint(painter, square, icon, color);
}
