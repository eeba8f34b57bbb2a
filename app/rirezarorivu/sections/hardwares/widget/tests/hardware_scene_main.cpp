// The hardware page on a display of its own. VN_HARDWARE_STATE is "<state>-<light|dark>", the
// state one of "grid" (the grid with the box's bound-host panel), "info" (the information panel
// slid in), "table", "pagebar" (21 devices), "empty" and "placeholder" (a power strip's detail).

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cstdio>

#include "hardware_ad_view_model.h"
#include "hardware_bind_host_list_widget.h"
#include "hardware_card_item_widget.h"
#include "hardware_detail_view_model.h"
#include "hardware_detail_widget.h"
#include "hardware_detil_widget.h"
#include "hardware_grid_style_widget.h"
#include "hardware_list_style_widget.h"
#include "hardware_list_widget.h"
#include "hardware_test_data.h"
#include "hardware_view_model.h"
#include "hardware_widget.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "screen/scene_text_entry.h"
#include "theme_utils.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives a widget's rectangle in the coordinates of the window, as the photograph needs it. A null
// text leaves the "text" key out.
QJsonObject areaOf(const QWidget* widget, const QWidget* window, const QString& text = {}) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  QJsonObject area{{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
  if (!text.isNull()) area.insert(u"text"_s, text);
  // isVisibleTo reports whether the widget and its parents below the window are not hidden, so it
  // does not depend on the window itself being on screen.
  area.insert(u"visible"_s, widget->isVisibleTo(window));
  return area;
}

}  // namespace

// Builds the page over prepared data, brings it into the wanted state with timers, prints a single
// line of JSON and then keeps running, so that the window can still be photographed. The steps
// come at 300, 600 and 1300 ms and each relies on the one before.
int main(int argc, char** argv) {
  // The app's pictures from the source tree, as the program finds them beside itself.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const QString scenario = qEnvironmentVariable("VN_HARDWARE_STATE", u"grid-light"_s);
  // "grid-dark" gives the state "grid" and the scheme "dark". The split is at the dash, so a state
  // name cannot contain one, and anything but "dark" after it means light.
  const QString state = scenario.section(u'-', 0, 0);
  const bool dark = scenario.section(u'-', 1, 1) == u"dark"_s;
  // The app's folders are placed under a temporary directory, which is removed at exit, so a run
  // leaves the user's real data alone.
  QTemporaryDir folder;
  VnPathProvider::reset();
  PathRoots roots;
  roots.appDataRoaming = folder.filePath(u"roaming"_s);
  roots.appSupport = folder.filePath(u"support/app"_s);
  roots.installDir = folder.filePath(u"install/bin"_s);
  VnPathProvider::init(roots);

  VNHardwareMgr& manager = VNHardwareMgr::share();
  if (state == u"pagebar"_s) {
    // One device more than a page holds: 20 cards on the first page and 1 on the second, hence the
    // "1 / 2" that the screen test expects.
    manager.wakeupDevices = hardware_test::plugs(21);
  } else if (state == u"empty"_s) {
    // An empty list is set rather than leaving the value unset, so there is data that holds no
    // devices.
    manager.wakeupDevices = QList<std::shared_ptr<WakeupDeviceItem>>{};
  } else {
    manager.wakeupDevices = hardware_test::demoDevices();
  }
  hardware_test::seedHosts();
  const bool grid = state != u"table"_s;
  // The saved show type is replaced by a fixed answer, so only the "table" state starts without
  // the grid.
  HardwareViewModel list(manager, {[grid]() -> QCoro::Task<std::optional<bool>> { co_return grid; },
                                   [](bool) -> QCoro::Task<> { co_return; }});
  HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
  services.attachOutletStatus = nullptr;
  services.attachSensor = nullptr;
  HardwareDetailViewModel detail(manager, services);
  HardwareAdViewModel ads;
  list.changeInit();

  QWidget window;
  window.setWindowTitle(u"vn-hardware-scene"_s);
  window.setAutoFillBackground(true);
  // The bus address leads nowhere, so the desktop's own light or dark setting cannot change the
  // scene; the mode passed to the theme decides.
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xF2, 0xF3, 0xF5));
  palette.setColor(QPalette::WindowText, dark ? QColor(0xF6, 0xF6, 0xF6) : QColor(0x1D, 0x21, 0x29));
  palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
  window.setPalette(palette);
  window.resize(1100, 640);
  auto* page = new HardwareWidget(list, detail, &ads, &window);
  // The window has no layout, so the page is sized by hand to match it. The screen test counts on
  // the width of 1100 for its edge positions.
  page->setGeometry(0, 0, 1100, 640);
  window.show();
  // The devices were assigned to the manager directly, which tells no listener, so the change is
  // announced here.
  manager._notifyListenersHardwaresChanged();

  QTimer::singleShot(300, &window, [&] {
    // Devices and tabs are picked by position: tab 2 and device 5 here, device 3 for the power
    // strip. Reordering the demo devices or the tabs changes what the screen test sees.
    if (state == u"grid"_s || state == u"info"_s) {
      list.setSelectedHardwareType(list.typeList()[2]);
      detail.setSelectedHardware(manager.wakeupDevices->at(5));
    }
    if (state == u"placeholder"_s) detail.setSelectedHardware(manager.wakeupDevices->at(3));
  });
  QTimer::singleShot(600, &window, [&] {
    // The detail host exists only after the selection made at 300 ms, so this step has to come
    // later.
    if (state != u"info"_s || !page->detailHost()) return;
    if (auto* hosts = qobject_cast<HardwareBindHostListWidget*>(page->detailHost()->page())) hosts->showDetailPanel();
  });
  // Leaves 700 ms after the panel starts to slide in, so that the report gives its final place
  // rather than one on the way.
  QTimer::singleShot(1300, &window, [&] {
    QJsonObject report;
    HardwareListWidget* area = page->listArea();
    QJsonArray labels;
    // findChildren also returns hidden labels at any depth, so those not visible are left out of
    // the report.
    for (QLabel* label : window.findChildren<QLabel*>()) {
      if (label->isVisibleTo(&window) && !label->text().isEmpty()) {
        labels.append(vn::test::sceneTextEntry(label, &window, label->text()));
      }
    }
    report.insert(u"labels"_s, labels);
    int outletCards = 0;
    for (QWidget* widget : window.findChildren<QWidget*>(u"powerboardOutletCard"_s)) {
      if (widget->isVisibleTo(&window)) ++outletCards;
    }
    report.insert(u"outletCards"_s, outletCards);
    // The grid, table, page bar and detail may be absent. Their keys are then missing, and the
    // test reads a missing array as one of size 0.
    if (area->grid()) {
      QJsonArray cards;
      for (HardwareCardItemWidget* card : area->grid()->cards()) cards.append(areaOf(card, &window, card->data()->name));
      report.insert(u"cards"_s, cards);
    }
    if (area->table()) {
      QJsonArray rows;
      for (QWidget* row : area->table()->rows()) rows.append(areaOf(row, &window));
      report.insert(u"rows"_s, rows);
    }
    if (area->pageBar()) report.insert(u"pageBar"_s, areaOf(area->pageBar(), &window, area->pageText()));
    if (page->detailHost()) report.insert(u"detail"_s, areaOf(page->detailHost(), &window));
    if (page->detailHost()) {
      if (auto* hosts = qobject_cast<HardwareBindHostListWidget*>(page->detailHost()->page())) {
        if (hosts->detailPanel()) report.insert(u"info"_s, areaOf(hosts->detailPanel(), &window));
      }
    }
    report.insert(u"empty"_s, area->isEmptyState());
    if (auto* picture = window.findChild<QLabel*>(u"hardwareEmptyPicture"_s)) {
      // The text only tells whether a picture was loaded; the test checks its pixels in the
      // photograph.
      report.insert(u"emptyPicture"_s, areaOf(picture, &window, picture->pixmap().isNull() ? u""_s : u"drawn"_s));
    }
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // The process does not end here, so without the flush the line could stay in the buffer and
    // never reach a reader on a pipe.
    std::fflush(stdout);
  });
  return application.exec();
}
