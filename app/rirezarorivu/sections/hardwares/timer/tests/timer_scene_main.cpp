// The timer screens on a display of their own. VN_TIMER_STATE is "<state>-<light|dark>", the state
// one of "cards" (the wide list with three timers, one off), "empty" (no timers, with the guide),
// "menu" (a card's context menu), "swiped" (the narrow list with its first row swiped open),
// "editor" (changing a timer), "repeat" (its repeat-day page) and "ring" (the countdown panel's ring). No device request leaves the
// scene: the lists are given their timers.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "cell/pexa_cell.h"
#include "count_down_widget.h"
#include "kit/kit_animation_controller.h"
#include "kit/kit_text.h"
#include "switch/pexa_switch.h"
#include "text/pexa_link.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "plug_outlet_countdown_panel.h"
#include "pop_menu/pexa_second_tap_menus.h"
#include "theme_utils.h"
#include "time_add_widget.h"
#include "timing_list.h"
#include "timing_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives a widget's place in window coordinates, so it can be used directly on a picture of the
// window. A null widget gives an empty object, so callers may pass parts the scene doesn't have.
// The window must be an ancestor of the widget, as mapTo() requires.
QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  if (!widget) return {};
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  // A hidden child still has a position and size, so its visibility is reported beside them.
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()},
          {u"visible"_s, widget->isVisibleTo(window)}};
}

}  // namespace

// Builds one scene from the environment, poses it after 400 ms and prints the areas of its parts
// after 1500 ms. The event loop then goes on, keeping the window up for a picture until the window
// is closed or the process is ended.
int main(int argc, char** argv) {
  // Fills in the source directory just when the variable is empty, so a caller's own assets
  // directory wins.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  // 480 minutes is UTC+8. With the offset fixed, the times and days shown don't depend on the zone
  // of the PC.
  PlugTimingTimeUtils::setRawOffsetSourceForTesting([] { return 480; });
  const QString scenario = qEnvironmentVariable("VN_TIMER_STATE", u"cards-light"_s);
  // "menu-dark" splits into "menu" and "dark". Anything but "dark" in the second part, or no
  // second part, gives the light scheme; an unknown state ends up as the wide list.
  const QString state = scenario.section(u'-', 0, 0);
  const bool dark = scenario.section(u'-', 1, 1) == u"dark"_s;

  QWidget window;
  // The screen test hands the same title to its base class, so the two must stay equal.
  window.setWindowTitle(u"vn-timer-scene"_s);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  window.setAutoFillBackground(true);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xF2, 0xF3, 0xF5));
  window.setPalette(palette);
  window.resize(360, 640);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(16, 12, 16, 12);

  QList<TimingModel> timings;
  // Device values are UTC minutes and a day mask with Sunday as bit 0. 1320 is 22:00 and mask 2 is
  // Monday; at UTC+8 that is 1320 + 480 - 1440 = 360, Tuesday 06:00.
  PlugTimer on;
  on.time = 1320;
  on.repeat = 2;
  on.action = 1;
  on.timerId = 1;
  // A copy, so fields not set below carry over. 60 becomes 09:00 local on the same day, and 42 = 2
  // + 8 + 32 is Monday, Wednesday and Friday.
  PlugTimer off = on;
  off.time = 60;
  off.repeat = 42;
  off.action = 0;
  off.enabled = 0;
  // Mask 0 is a one-time timer; 600 + 480 = 1080 shows as 18:00.
  PlugTimer once = on;
  once.time = 600;
  once.repeat = 0;
  // The conversion sorts by local time: 06:00, 09:00, 18:00. The first model, which the editor
  // opens and the menu and swipe act on, is therefore the Tuesday timer.
  timings = TimingModelConverter::fromPlugTimerList({on, off, once});

  // One of the three is set, depending on the state; the timer callbacks below test them before
  // use.
  PlugOutletCountdownRunningView* ring = nullptr;
  TimingList* list = nullptr;
  TimeAddWidget* editor = nullptr;
  // Both states begin with the same editor; "repeat" opens its day page later, once the window is
  // up.
  const bool editing = state == u"editor"_s || state == u"repeat"_s;
  if (state == u"ring"_s) {
    // The countdown panel's ring a quarter run, 01:30 left of a two-hour countdown.
    ring = new PlugOutletCountdownRunningView(&window);
    const QColor track = dark ? QColor(0x3A, 0x3A, 0x40) : QColor(0xD9, 0xDB, 0xE0);
    const QColor text = dark ? QColor(0xF5, 0xF5, 0xF5) : QColor(0x1D, 0x21, 0x29);
    // 5400 of 7200 seconds are left, so 1800 / 7200 = 0.25 has run.
    ring->set(0.25, PlugOutletCountdownPanel::_formatRemainDisplay(5400), u"before turning off"_s, track, text);
    // The alignment keeps the ring at its own size; without it the layout would stretch it over
    // the window.
    layout->addWidget(ring, 0, Qt::AlignHCenter | Qt::AlignTop);
  } else if (editing) {
    // The editor reaches the window's edges, so its repeat page, once open, starts at x = 0.
    layout->setContentsMargins(0, 0, 0, 0);
    TimeAddWidget::Options options;
    options.index = 0;
    options.onBack = [] {};
    options.timing = timings.first();
    editor = new TimeAddWidget(std::move(options), &window);
    layout->addWidget(editor);
  } else {
    TimingList::Options options;
    options.timings = state == u"empty"_s ? QList<TimingModel>() : timings;
    // The narrow form is the one whose rows can be swiped.
    options.isPortrait = state == u"swiped"_s;
    // Without this callback the list has no add button, which is what the empty state is to show.
    if (state != u"empty"_s) options.onAddTap = [] {};
    options.showToggle = true;
    // The callbacks do nothing, so a tap in the scene changes no timer anywhere.
    options.onEnabledChange = [](const TimingModel&, bool) {};
    options.onDelete = [](const TimingModel&) {};
    options.onEdit = [](const TimingModel&) {};
    list = new TimingList(std::move(options), &window);
    layout->addWidget(list);
  }
  window.show();

  // The delay lets the window be shown and laid out first, since the press below needs the card's
  // final global position. The references captured stay valid because main() is still inside
  // exec() when this runs.
  QTimer::singleShot(400, &window, [&] {
    if (state == u"menu"_s && list && !list->cards().isEmpty()) {
      QWidget* card = list->cards().first();
      const QPointF at(60, 30);
      // The press is sent straight to the card and doesn't depend on the real pointer. It carries
      // both the card's own coordinates and the global ones.
      QMouseEvent press(QEvent::MouseButtonPress, at, card->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(card, &press);
    }
    if (state == u"swiped"_s && list && !list->cards().isEmpty()) {
      // The cast gives null for a card that isn't a swipe row. Openness 1 is fully open, set
      // without a drag.
      if (auto* row = qobject_cast<TimingSlideItem*>(list->cards().first())) row->setOpenness(1);
    }
    if (state == u"repeat"_s && editor) {
      editor->showRepeatPage();
      // Adds Friday to the timer's Tuesday, so two days end up checked.
      editor->repeatPage()->selectWeek(WeekType::Friday);
    }
  });

  // Counted from the same start as the first timer, so the menu and the sliding page have 1100 ms
  // to finish moving before their areas are read.
  QTimer::singleShot(1500, &window, [&] {
    QJsonObject report;
    if (list) {
      report.insert(u"list"_s, areaOf(list, &window));
      report.insert(u"add"_s, areaOf(list->addButton(), &window));
      report.insert(u"empty"_s, areaOf(list->emptyView(), &window));
      // Guards the first() calls below, which must not be made on an empty list.
      if (!list->cards().isEmpty()) {
        report.insert(u"card0"_s, areaOf(list->cards().first(), &window));
        report.insert(u"cards"_s, int(list->cards().size()));
        if (auto* row = qobject_cast<TimingSlideItem*>(list->cards().first())) {
          report.insert(u"swipeAction"_s, areaOf(row->deleteAction(), &window));
        }
        TimingItemContent* content = list->contents().first();
        report.insert(u"time0"_s, areaOf(content->timeText(), &window));
        report.insert(u"switch0"_s, areaOf(content->toggle(), &window));
      }
      report.insert(u"menu"_s, areaOf(list->menus()->menuWidget(), &window));
    }
    if (ring) report.insert(u"ring"_s, areaOf(ring, &window));
    if (editor) {
      // These parts exist whether or not the repeat page is open, so repeatOpen is reported on its
      // own.
      report.insert(u"picker"_s, areaOf(editor->picker(), &window));
      report.insert(u"repeatCell"_s, areaOf(editor->repeatCell(), &window));
      report.insert(u"repeatPage"_s, areaOf(editor->repeatPage(), &window));
      report.insert(u"repeatOpen"_s, editor->repeatPageOpen());
      int checked = 0;
      for (WeekItemWidget* row : editor->repeatPage()->rows()) checked += row->checked() ? 1 : 0;
      report.insert(u"checkedDays"_s, checked);
      report.insert(u"save"_s, areaOf(editor->saveLink(), &window));
    }
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // Output to a pipe is held in a buffer, and the process doesn't end here, so without the flush
    // a reader would wait for the line.
    std::fflush(stdout);
  });
  return application.exec();
}
