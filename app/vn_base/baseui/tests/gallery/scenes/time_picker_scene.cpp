// The time range picker with its start set to 08:30 through the selector, and the selector open
// again on that half: the hour 08 and the minute 30 highlighted. Taps are those a user makes.

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "gallery_scene.h"
#include "l10n.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "time_picker/pexa_time_picker_manage.h"
#include "time_picker/pexa_time_range_picker.h"
#include "time_picker/pexa_time_selector.h"
#include "time_picker/time_picker_list.h"
#include "time_picker/time_picker_list_item.h"

namespace {

PexaTimeSelector* openSelector() {
  vn::kit::OverlayEntry* entry = PexaTimePickerManage::overlayEntry();
  return entry != nullptr ? qobject_cast<PexaTimeSelector*>(entry->widget()) : nullptr;
}

void tap(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

void tapRow(TimePickerList* list, int number) {
  TimePickerListItem* row = list->items().at(number);
  list->ensureWidgetVisible(row);
  tap(row);
}

}  // namespace

VN_GALLERY_SCENE(time_picker, "PexaTimeRangePicker at 08:30 with its selector open over it") {
  // Floating content of the scene stays on the stage, where the gallery finds its names.
  vn::kit::KitOverlay::install(ctx.stage());
  auto* picker = new PexaTimeRangePicker(
      {.verifyCallback =
           [&ctx](const TimeRange& range, bool isChangeStartTime) {
             auto text = [](const TimeValue& value) -> QString {
               auto part = [](const std::optional<int>& entry) -> QString {
                 return entry ? QString::number(*entry) : QStringLiteral("null");
               };
               return part(value[0]) + QStringLiteral(",") + part(value[1]);
             };
             ctx.log(QStringLiteral("verifyCallback %1 %2 %3")
                         .arg(text(range.start), text(range.end), isChangeStartTime ? QStringLiteral("start")
                                                                                     : QStringLiteral("end")));
             return true;
           },
       .startPlaceholder = l10n().startTime(),
       .endPlaceholder = l10n().endTime(),
       .thisMomentText = l10n().thisMoment(),
       .confirmText = l10n().confirm()},
      ctx.stage());
  picker->setGeometry(40, 320, 280, PexaTimeRangePicker::kHeight);
  ctx.name(picker, QStringLiteral("picker"));
  ctx.name(picker->startHalf(), QStringLiteral("start"));
  ctx.name(picker->endHalf(), QStringLiteral("end"));

  QTimer::singleShot(0, picker, [&ctx, picker] {
    tap(picker->startHalf());
    if (PexaTimeSelector* selector = openSelector()) {
      tapRow(selector->hourList(), 8);
      tapRow(selector->minuteList(), 30);
      tap(selector->confirmButton());
    }
    tap(picker->startHalf());
    if (PexaTimeSelector* selector = openSelector()) {
      selector->hourList()->ensureWidgetVisible(selector->hourList()->items().at(8));
      selector->minuteList()->ensureWidgetVisible(selector->minuteList()->items().at(30));
      ctx.name(selector, QStringLiteral("popup"));
      ctx.name(selector->hourList()->items().at(8), QStringLiteral("hour-08"));
      ctx.name(selector->minuteList()->items().at(30), QStringLiteral("minute-30"));
    }
  });
}
