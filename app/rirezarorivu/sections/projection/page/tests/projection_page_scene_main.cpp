// The casting page on a display of its own. VN_PROJECTION_PAGE_STATE is "<state>-<light|dark>",
// the state one of "code" (the cast code and a QR picture), "noqr" (no QR file), "refreshing" (the
// code loading), "projecting" (this PC casting), "reminder" (the safety reminder at 3 s),
// "reminderReady" (it enabled), "picker2" and "picker10" (the screen picker with two and ten
// displays) and "extended" (the Extended tab). Nothing leaves the scene: the services are fakes.
// Prints {"page", "qrBox", "tabs", "button", "input", "dialog", ...} once settled.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>
#include <optional>

#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "input/pexa_input.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "pexa_navigator.h"
#include "pexa_normal_page.h"
#include "pexa_root_router.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "icon/glyph_icon.h"
#include "notice/loading_widget.h"
#include "pexa_theme.h"
#include "pexa_theme_function.h"
#include "platform_brightness.h"
#include "projection_code_widget.h"
#include "projection_connect_widget.h"
#include "projection_dialog.h"
#include "projection_mode_tab_bar.h"
#include "projection_page_fakes.h"
#include "projection_screen_widget.h"
#include "projection_view_model.h"
#include "projection_widget.h"
#include "qrcode_utils.h"
#include "router_kit_bridge.h"
#include "theme_config.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives the widget's box in window coordinates, the same ones the photographed picture uses. A
// null widget, or one hidden by itself or by a parent, gives an empty object, which the tests read
// as an invalid rectangle, so "not shown" can be checked by key. mapTo needs the window to be an
// ancestor of the widget.
QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr || !widget->isVisible()) return {};
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

}  // namespace

int main(int argc, char** argv) {
  // An assets folder given by the caller wins; the source tree is used when the variable is unset
  // or empty.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  // "picker2-dark" splits into the state "picker2" and the look "dark". Any second part other than
  // exactly "dark" gives the light look.
  const QString scenario = qEnvironmentVariable("VN_PROJECTION_PAGE_STATE", u"code-light"_s);
  const QString state = scenario.section(u'-', 0, 0);
  const bool dark = scenario.section(u'-', 1, 1) == u"dark"_s;
  PexaThemeConfig::setCurrentThemeMode(dark ? PexaThemeMode::dark : PexaThemeMode::light);
  // The reminder's countdown runs on a clock the scene moves, so each picture shows its second.
  const bool dialogs = state.startsWith(u"reminder"_s) || state.startsWith(u"picker"_s);
  // Time on this clock stands still until advance() is called. It is put in force for the reminder
  // and picker states alone; the others keep the default time source and the optional stays empty.
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  std::optional<vn::toolkit::ScopedTimeSource> manual;
  if (dialogs) manual.emplace(clock);

  // The folder is deleted with this object at the end of main, so the QR file stays readable while
  // the event loop runs.
  QTemporaryDir folder;
  const QString qrPath = folder.filePath(u"ScreenQRCode.bmp"_s);
  // For "noqr" the path below is still handed over but names no file, which makes the page fall
  // back to its placeholder.
  if (state != u"noqr"_s) QrcodeUtils::renderQrImage(u"https://cast.example/482913"_s, 240).save(qrPath, "BMP");
  auto cast = std::make_shared<FakeCastServices>();
  cast->qrPath = qrPath;
  // A fetch that never ends keeps the spinner up.
  cast->stall = state == u"refreshing"_s;
  // Both sets of fakes have to be in place before the page is built further down.
  ProjectionServices::install(cast);
  auto services = std::make_shared<FakePageServices>();
  // The displays are listed out of order on purpose of the check: the picker has to sort them
  // itself, so its first item is display 0.
  if (state == u"picker2"_s) services->monitors = FakePageServices::displays({1, 0});
  if (state == u"picker10"_s) services->monitors = FakePageServices::displays({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  ProjectionPageServices::install(services);

  QWidget window;
  window.setWindowTitle(u"vn-projection-page-scene"_s);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  window.resize(960, 720);
  RouterKitBridge::install();
  // Without margins the page fills the whole 960 by 720 window.
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  ProjectionViewModel model;
  // The page factory captures this plain pointer. The model sits on main's stack and so outlives
  // the event loop in which the page works.
  ProjectionViewModel* raw = &model;
  auto* delegate = new PexaRouterDelegate(
      {std::make_shared<PexaNormalPage>([raw](QWidget* parent) { return new ProjectionWidget(parent, raw); },
                                        u"/projection"_s)},
      u"rootDelegate"_s, &window);
  layout->addWidget(delegate->build(&window));
  Global::setHomeRouterDelegate(delegate);
  PexaRootRouter::install(&window, delegate);
  window.show();

  // The state is applied once the page has had 600 ms to appear. Capturing by reference holds
  // because exec() runs inside main, with these locals still alive. If no page is found nothing is
  // applied, and the later report carries the state alone.
  QTimer::singleShot(600, &window, [&] {
    auto* page = window.findChild<ProjectionWidget*>();
    if (page == nullptr) return;
    ProjectionConnectWidget* sender = page->body()->connectWidget();
    if (state == u"projecting"_s) {
      // The page is put into a running cast through the model, with no reminder, picker or request
      // on the way.
      sender->input()->lineEdit()->setText(u"654321"_s);
      model.setProjectionConnectInfo({{u"cppItemMap"_s, QVariantMap{{u"index"_s, 7}}}});
      model.setProjectionConnecting();
    }
    if (state == u"extended"_s) page->body()->tabBar()->_switchToExtendScreen();
    if (state.startsWith(u"reminder"_s) || state.startsWith(u"picker"_s)) {
      page->remoteCodeController()->setText(u"654321"_s);
      // A QCoro task starts at once and runs on after its handle is dropped. It can't be awaited
      // here, since it waits for the reminder to be answered.
      QCoro::Task<> starting = sender->_safetyThenStartCast();
      Q_UNUSED(starting);
    }
  });
  // "reminder" is left out, so its countdown stays at 3 s. The picker states pass through the
  // enabled reminder first.
  if (state == u"reminderReady"_s || state.startsWith(u"picker"_s)) {
    QTimer::singleShot(1200, &window, [&] {
      // Moves the scene's clock over the full three seconds in one step, which ends the countdown
      // and enables the button.
      clock->advance(3000);
      if (!state.startsWith(u"picker"_s)) return;
      // Acknowledged: the picker follows.
      QTimer::singleShot(300, &window, [&] {
        auto* footer = window.findChild<ProjectionSafetyReminderFooter*>();
        // Runs the button's own tap handler, after checking that it has one; an empty
        // std::function would throw when called.
        if (footer != nullptr && footer->acknowledgeButton()->options().onTap) footer->acknowledgeButton()->options().onTap();
      });
    });
  }
  // Dialog states need longer: the reminder opens at 600 ms, the clock jumps at 1200, the picker's
  // acknowledgement follows at about 1500, and the rest up to 2600 is left for settling. The other
  // states have one second after their change at 600.
  QTimer::singleShot(dialogs ? 2600 : 1600, &window, [&] {
    auto* page = window.findChild<ProjectionWidget*>();
    // The state goes in first, so a line is printed even when the page never appeared.
    QJsonObject report{{u"state"_s, state}};
    if (page != nullptr) {
      ProjectionCodeWidget* receiver = page->body()->codeWidget();
      ProjectionConnectWidget* sender = page->body()->connectWidget();
      report.insert(u"page"_s, areaOf(page, &window));
      report.insert(u"tabs"_s, areaOf(page->body()->tabBar()->tabBox(), &window));
      // The badge has a rectangle inside its button and no widget to pass to areaOf, so its corner
      // is mapped by hand. A badge at (40, 2) in a button at (100, 10) is reported at (140, 12),
      // with its size unchanged.
      const QRect badge = page->body()->tabBar()->extendScreenButton()->badgeRect();
      report.insert(u"badge"_s, QJsonObject{{u"x"_s, page->body()->tabBar()->extendScreenButton()->mapTo(&window, badge.topLeft()).x()},
                                             {u"y"_s, page->body()->tabBar()->extendScreenButton()->mapTo(&window, badge.topLeft()).y()},
                                             {u"w"_s, badge.width()}, {u"h"_s, badge.height()}});
      report.insert(u"qrBox"_s, areaOf(receiver->qrBox(), &window));
      report.insert(u"qrPicture"_s, areaOf(receiver->qrPicture(), &window));
      report.insert(u"qrPlaceholder"_s, areaOf(receiver->qrPlaceholder(), &window));
      report.insert(u"castCode"_s, areaOf(receiver->castCodeLabel(), &window));
      report.insert(u"refresh"_s, areaOf(receiver->refreshAction(), &window));
      report.insert(u"spinner"_s, areaOf(receiver->refreshAction()->spinner(), &window));
      report.insert(u"projectingCard"_s, areaOf(receiver->projectingCard(), &window));
      report.insert(u"button"_s, areaOf(sender->button(), &window));
      report.insert(u"buttonText"_s, sender->button()->options().text);
      report.insert(u"input"_s, areaOf(sender->input(), &window));
      report.insert(u"statusLine"_s, areaOf(sender->statusLine(), &window));
      report.insert(u"extended"_s, areaOf(page->body()->extendScreenContent(), &window));
      // The reminder and the picker share this dialog class. Which footer or grid is found inside
      // tells them apart and decides which keys the report gets.
      if (auto* alert = window.findChild<PexaAlertDialog*>(); alert != nullptr && alert->isVisible()) {
        report.insert(u"dialog"_s, areaOf(alert, &window));
        if (auto* footer = alert->findChild<ProjectionSafetyReminderFooter*>()) {
          report.insert(u"acknowledge"_s, areaOf(footer->acknowledgeButton(), &window));
          report.insert(u"acknowledgeText"_s, footer->acknowledgeButton()->options().text);
          report.insert(u"acknowledgeEnabled"_s, !footer->acknowledgeButton()->options().disabled);
        }
        if (auto* grid = alert->findChild<ProjectionScreenWidget*>()) {
          report.insert(u"grid"_s, areaOf(grid, &window));
          report.insert(u"items"_s, int(grid->items().size()));
          // first() needs a filled list; the picker is shown for two displays or more.
          report.insert(u"item0"_s, areaOf(grid->items().first(), &window));
        }
      }
    }
    std::printf("%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // Output to a pipe is held back in a buffer, and the process doesn't end after printing, so
    // without the flush the reader could wait for the line in vain.
    std::fflush(stdout);
  });
  // Nothing here quits the loop after the report: the window stays up to be photographed until the
  // process is ended from outside.
  return application.exec();
}
