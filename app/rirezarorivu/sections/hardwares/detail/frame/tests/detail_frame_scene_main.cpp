// The detail page frame on a display of its own. VN_DETAIL_FRAME_STATE is
// "<state>-<light|dark>", the state "frame" (the bar with a subtitle, the offline notice, the tip
// with its refresh pill, the electricity cards and the operation list), "loading" (the overlay
// with its message over the page), "stacked" (a sub-page slid in) or "picker" (the countdown
// picker opened on never, and on 1 h 5 min).

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <tuple>

#include "count_down_widget.h"
#include "detail_frame_widgets.h"
#include "detail_stack_page_mixin.h"
#include "electric_cards.h"
#include "kit/kit_text.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Shows the frame's widgets in one fixed 296 x 900 window and prints where they are, so that a
// picture of the window can be checked against real positions. main reads the scenario, sets the
// theme, builds ScenePage and then adds the overlay, the pickers or the slide that the state asks
// for. After 1.3 s a timer writes one line of JSON to stdout, with each area measured from the
// window's top left corner. The program then stays open, and whoever started it has to end it. The
// window title and the report's keys are what the screen test goes by.
QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()},
          {u"visible"_s, widget->isVisibleTo(window)}};
}

enum class Sub { settings };

class ScenePage final : public QWidget, public DetailStackPageMixin<Sub> {
 public:
  explicit ScenePage(QWidget* parent) : QWidget(parent) {
    // The stack controller is set up before buildMultiStackPage wraps the main content.
    initStackPageController(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildMultiStackPage(buildMain(), this));
  }
  // Run from this destructor's body, the clean-up happens while the QWidget base and its children
  // still exist.
  ~ScenePage() override { disposeStackPageController(); }
  PexaMultiStackPage* stack() const { return multiStackPage(); }

  // buildMain fills these pointers while the constructor runs. They are there for the report only;
  // the widgets belong to the page through their layouts.
  DetailNavWidget* nav = nullptr;
  DetailTipsWidget* tips = nullptr;
  HardwareOfflineNoticeWidget* notice = nullptr;
  DetailOperateListWidget* operations = nullptr;
  ElectricSectionCard* chart = nullptr;
  ElectricInfoListWidget* values = nullptr;

 protected:
  // The sub-page is made without a parent, and its empty callbacks are enough because the scene is
  // looked at and never tapped.
  Builders stackPageBuilders() const override {
    return {{Sub::settings, [] {
               auto* page = new QWidget;
               auto* column = new QVBoxLayout(page);
               column->addWidget(new DetailNavWidget({.title = u"Settings"_s, .onBack = {}, .rightView = nullptr,
                                                      .subtitle = nullptr}));
               column->addWidget(new ElectricProtectionGroupCard(
                   {new ElectricProtectionValueRow(u"Over voltage"_s, u"250 V"_s, {}),
                    new ElectricProtectionToggleRow(u"Alarm"_s, true, {})}));
               column->addStretch(1);
               return page;
             }}};
  }

 private:
  // The widgets are made without parents and are taken over by main through its layouts, so each
  // one has to end up in column or body.
  QWidget* buildMain() {
    auto* main = new QWidget;
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    vn::kit::KitText::Options bound;
    bound.text = u"Bound：Study PC"_s;
    bound.style = {.size = 12, .color = std::nullopt, .weight = QFont::Normal, .height = 1.5};
    // The style carries no colour of its own, so the text takes the theme role and follows light
    // and dark.
    bound.colorRole = &PexaThemeExtension::text2;
    nav = new DetailNavWidget({.title = u"书房插座 Study socket"_s, .onBack = {}, .rightView = nullptr,
                               .subtitle = new vn::kit::KitText(bound)});
    column->addWidget(nav);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 0, 16, 0);
    body->setSpacing(8);
    notice = new HardwareOfflineNoticeWidget;
    body->addWidget(notice);
    // The callback does nothing but must not be empty: without one the tip has no refresh pill,
    // and the report measures refreshButton() unconditionally.
    tips = new DetailTipsWidget(u"Device Offline"_s, [] {});
    body->addWidget(tips);
    // Four cells in lines of three give a full line and a line with one cell, so both the gap
    // between lines and a short last line are in the picture. The explicit colour on the third
    // cell shows a value that does not use the theme's text colour.
    values = new ElectricInfoListWidget({new CurrentValueItem(u"Power (W)"_s, u"12.5"_s),
                                         new CurrentValueItem(u"Voltage (V)"_s, u"220.1"_s),
                                         new CurrentValueItem(u"Current (A)"_s, u"0.06"_s, QColor(0xFF3773F5)),
                                         new CurrentValueItem(u"Today (kWh)"_s, u"0.3"_s)},
                                        3);
    body->addWidget(values);
    body->addWidget(new ElectricOverviewStatsCard(
        {new ElectricOverviewStatRow(u"This month"_s, u"4.20 kWh"_s),
         new ElectricOverviewStatRow(u"Total"_s, u"120.55 kWh"_s)},
        QMargins(0, 16, 0, 0)));
    // The chart body is left empty, since only the 240-high box around it is measured.
    auto* chartBody = new QWidget;
    chart = new ElectricSectionCard(u"Weekly electricity"_s, {}, chartBody);
    body->addWidget(chart);
    // body had no parent widget until now; adding it to column is what makes main the parent of
    // the widgets collected in it.
    column->addLayout(body);
    // The stretch takes the spare height and pushes the operation list to the page's bottom edge:
    // 64 high in 900, it covers 836 to 899.
    column->addStretch(1);
    operations = new DetailOperateListWidget({{PexaIconData(59086), u"count down"_s, std::nullopt, [] {}},
                                              {PexaIconData(59172), u"timing"_s, u"2 on"_s, [] {}},
                                              {PexaIconData(58969), u"electric"_s, std::nullopt, [] {}}});
    operations->setFixedHeight(64);
    column->addWidget(operations);
    return main;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // A value set by the caller wins. The default goes in before the application and the widgets
  // exist, so that they find it when they look for assets.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  // Declared ahead of the widgets, so their texts are looked up in English, and kept alive until
  // exec returns.
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const QString scenario = qEnvironmentVariable("VN_DETAIL_FRAME_STATE", u"frame-light"_s);
  // The scenario is split at the dash: "stacked-dark" gives the state "stacked" and the scheme
  // "dark". Any scheme other than "dark" counts as light.
  const QString state = scenario.section(u'-', 0, 0);
  const bool dark = scenario.section(u'-', 1, 1) == u"dark"_s;

  QWidget window;
  window.setWindowTitle(u"vn-detail-frame-scene"_s);
  window.setAutoFillBackground(true);
  // The bus address leads nowhere, so the desktop's own setting cannot reach the scene and the
  // scheme comes from the scenario alone.
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  QPalette palette = window.palette();
  // The window fills its background from its palette, which is set here by hand to match the
  // scheme.
  palette.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xFF, 0xFF, 0xFF));
  window.setPalette(palette);
  window.resize(296, 900);
  auto* page = new ScenePage(&window);
  page->setGeometry(0, 0, 296, 900);
  DetailLoadingOverlay* overlay = nullptr;
  if (state == u"loading"_s) overlay = new DetailLoadingOverlay(u"Loading device status"_s, page);
  QList<CountDownWidget*> pickers;
  if (state == u"picker"_s) {
    // The page is only hidden, not removed, so the report can still measure its widgets and gives
    // them as not visible.
    page->hide();
    // Hour 0 and minute 0 with the never option stand for never. At 220 high the pickers cover 40
    // to 260 and 400 to 620, so they do not overlap.
    for (const auto& [hour, minute, top] : {std::tuple{0, 0, 40}, std::tuple{1, 5, 400}}) {
      auto* picker = new CountDownWidget({.initialHour = hour, .initialMinute = minute, .includeNeverOption = true,
                                          .neverLabel = {}, .onChanged = {}, .textColor = std::nullopt,
                                          .hourUnitLabel = std::nullopt, .minuteUnitLabel = std::nullopt},
                                         &window);
      picker->setGeometry(0, top, 296, 220);
      pickers << picker;
    }
  }
  window.show();
  if (state == u"stacked"_s) {
    // The slide starts 300 ms after the window is shown and takes 300 ms, so it is over at about
    // 600 ms, well ahead of the report at 1300 ms.
    QTimer::singleShot(300, &window, [page] { page->showStackPage(Sub::settings); });
  }

  // The stacked state is photographed once the slide has ended; a half-way frame is not stable.
  QTimer::singleShot(1300, &window, [&] {
    QJsonObject report{{u"nav"_s, areaOf(page->nav, &window)},
                       {u"tips"_s, areaOf(page->tips, &window)},
                       {u"refresh"_s, areaOf(page->tips->refreshButton(), &window)},
                       {u"notice"_s, areaOf(page->notice, &window)},
                       {u"operations"_s, areaOf(page->operations, &window)},
                       {u"chart"_s, areaOf(page->chart, &window)},
                       {u"chartBox"_s, areaOf(page->chart->childBox(), &window)},
                       {u"values"_s, areaOf(page->values, &window)}};
    // The array is in every report and is empty outside the picker state, while "overlay" and
    // "stacked" are keys that appear only when there is such a widget.
    QJsonArray shownPickers;
    for (CountDownWidget* picker : pickers) shownPickers.append(areaOf(picker, &window));
    report.insert(u"pickers"_s, shownPickers);
    if (overlay) report.insert(u"overlay"_s, areaOf(overlay, &window));
    if (QWidget* sub = page->stack()->currentStacked()) report.insert(u"stacked"_s, areaOf(sub, &window));
    // Compact JSON keeps the report on one line, so a reader can take it line by line.
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // Output to a pipe is held in a buffer, and the program does not exit after printing, so
    // without the flush the reader could wait forever.
    std::fflush(stdout);
  });
  return application.exec();
}
