// Two wheels side by side in their panel: hours with the selected unit, and a voltage limit with
// the unit on every row; each change is reported.

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "gallery_scene.h"
#include "time_picker/pexa_wheel_scroll_picker.h"

VN_GALLERY_SCENE(wheel_picker, "PexaWheelScrollPicker in its panel: hours and a voltage limit") {
  auto* column = new QVBoxLayout(ctx.stage());
  column->setContentsMargins(24, 24, 24, 24);
  auto* wheels = new QWidget;
  auto* row = new QHBoxLayout(wheels);
  row->setContentsMargins(0, 0, 0, 0);
  QStringList hours;
  for (int hour = 0; hour < 24; ++hour) hours << QString::number(hour).rightJustified(2, u'0');
  auto* hour = new PexaWheelScrollPicker({.items = hours,
                                          .initialIndex = 6,
                                          .useStepScroll = true,
                                          .onChanged = [&ctx](int index) { ctx.log(QStringLiteral("hour %1").arg(index)); },
                                          .textColor = QColor(0xFF7C7D80),
                                          .visibleCount = 5,
                                          .itemSuffix = QString(),
                                          .selectedSuffix = QStringLiteral(" h"),
                                          .textAlign = Qt::AlignHCenter});
  ctx.name(hour, QStringLiteral("hours"));
  QStringList volts;
  for (int volt = 200; volt <= 260; volt += 10) volts << QString::number(volt);
  auto* voltage = new PexaWheelScrollPicker({.items = volts,
                                             .initialIndex = 3,
                                             .useStepScroll = true,
                                             .onChanged = [&ctx](int index) { ctx.log(QStringLiteral("volt %1").arg(index)); },
                                             .textColor = QColor(0xFF7C7D80),
                                             .visibleCount = 5,
                                             .itemSuffix = QStringLiteral("V"),
                                             .selectedSuffix = QString(),
                                             .textAlign = Qt::AlignHCenter});
  ctx.name(voltage, QStringLiteral("volts"));
  row->addWidget(hour);
  row->addWidget(voltage);
  auto* panel = new PexaWheelScrollPickerPanel({.visibleCount = 5, .dividerColor = QColor(0xFFE5E6EB), .child = wheels});
  ctx.name(panel, QStringLiteral("panel"));
  column->addWidget(panel);
  column->addStretch(1);
}
