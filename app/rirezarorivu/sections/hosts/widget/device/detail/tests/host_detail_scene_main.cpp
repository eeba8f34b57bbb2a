// Host 77's quick-app strip of twelve apps above its detail panel, this PC's bound panel, and a
// third column with the feature panel's dimmed placeholder strip of an older Windows host and host
// 77's full app list, for the screen test. VN_HOST_DETAIL_STATE
// picks the look: "light" or "dark". Prints one JSON line with where each part was drawn.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <cstdio>
#include <utility>

#include "app_item_widget.h"
#include "device_app_list_widget.h"
#include "device_apps_sort_widget.h"
#include "device_detail_base_widget.h"
#include "device_detail_info_widget.h"
#include "quick_app_services.h"
#include "single_device_applist_widget.h"
#include "device_detail_widget.h"
#include "host_account_source.h"
#include "host_test_support.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "switch/pexa_switch.h"
#include "theme_utils.h"
#include "unattended_switch_widget.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Maps the widget's top-left corner into the window, so each reported rectangle can be used
// directly as a pixel area of the window's picture. The size is the widget's full one, even where
// a scroll area hides part of it, and mapTo needs the window to be an ancestor of the widget.
QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

// Gathers the parts by searching the panel's whole subtree, so nested cards and buttons are found
// too. The "cards", "buttons" and "info" arrays are present even when empty, while
// "unattendedTitle" and "switch" appear just for a panel that has them.
QJsonObject panelReport(const QWidget& panel, const QWidget& window) {
  QJsonObject report = areaOf(&panel, &window);
  QJsonArray cards;
  for (auto* card : panel.findChildren<DeviceDetailCardItemWidget*>()) {
    QJsonObject entry = areaOf(card, &window);
    // Label and value are joined into one string, such as "Note=front desk", so the test can
    // compare a whole card with one text.
    entry.insert(u"text"_s, QString(card->label() + u'=' + card->value()));
    cards.append(entry);
  }
  report.insert(u"cards"_s, cards);
  QJsonArray buttons;
  for (auto* button : panel.findChildren<QPushButton*>()) {
    QJsonObject entry = areaOf(button, &window);
    entry.insert(u"text"_s, button->text());
    buttons.append(entry);
  }
  report.insert(u"buttons"_s, buttons);
  QJsonArray rows;
  if (auto* info = panel.findChild<DeviceDetailInfoWidget*>()) {
    for (auto* row : info->rows()) {
      QJsonObject entry = areaOf(row, &window);
      const auto* label = row->findChild<QLabel*>(u"infoLabel"_s);
      entry.insert(u"text"_s, QString((label != nullptr ? label->text() : QString()) + u'=' + row->value()));
      // The part of the row the scrolled list shows now.
      const QRect seen = row->visibleRegion().boundingRect();
      // A row scrolled out of the list has an empty visible region and gets no "visible" key,
      // which the test reads as hidden. A row cut by the list's edge reports just the strip still
      // seen, measured from that strip's own corner.
      if (row->isVisible() && !seen.isEmpty()) {
        const QPoint at = row->mapTo(&window, seen.topLeft());
        entry.insert(u"visible"_s, QJsonObject{{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, seen.width()},
                                                {u"h"_s, seen.height()}});
      }
      rows.append(entry);
    }
  }
  report.insert(u"info"_s, rows);
  if (auto* title = panel.findChild<QLabel*>(u"unattendedTitle"_s)) {
    QJsonObject entry = areaOf(title, &window);
    entry.insert(u"text"_s, title->text());
    report.insert(u"unattendedTitle"_s, entry);
  }
  if (auto* toggle = panel.findChild<PexaSwitch*>()) {
    QJsonObject entry = areaOf(toggle, &window);
    entry.insert(u"on"_s, toggle->options().enabled);
    report.insert(u"switch"_s, entry);
  }
  return report;
}

// Without a frame the report has no x, y, w or h, but the cell count, the "more" flag and the
// opacity are still written.
QJsonObject stripReport(const DeviceAppListWidget& strip, const QWidget& window) {
  QJsonObject report = strip.frame() ? areaOf(strip.frame(), &window) : QJsonObject();
  report.insert(u"cells"_s, int(strip.findChildren<AppItemWidget*>().size()));
  report.insert(u"more"_s, strip.moreButton() != nullptr);
  report.insert(u"opacity"_s, strip.frameOpacity());
  return report;
}

std::shared_ptr<VNHost> host(const QString& id, const QString& name) {
  QCborMap info;
  info.insert(u"name"_s, name);
  info.insert(u"description"_s, u"front desk"_s);
  QCborMap state;
  state.insert(u"state"_s, true);
  state.insert(u"ip"_s, u"10.0.0.77"_s);
  QCborMap map;
  map.insert(u"remote_id"_s, id);
  map.insert(u"info"_s, info);
  map.insert(u"state"_s, state);
  return VNHost::fromRemotesJson(map);
}

}  // namespace

// Sets the hooks and the account first, then builds the three columns, and reports once from a
// timer. The process does not quit after printing: it stays in the event loop with the window
// open, so whoever started it has to end it.
int main(int argc, char** argv) {
  // The bundled app icons come from the source tree.
  if (qEnvironmentVariableIsEmpty("VN_ASSETS_DIR")) qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
  QApplication application(argc, argv);
  // The locale is fixed because the test compares English texts such as "Delete device".
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  // Any value other than "dark", an unset variable included, gives the light look.
  const bool dark = qEnvironmentVariable("VN_HOST_DETAIL_STATE") == u"dark"_s;
  host_test::AccountScope account;
  account.source->mapEntry = u"55"_s;
  // The hooks are in place before any panel is built. The switch reads as on, and the change hook
  // drops its callback, so nothing reports a new value while the scene runs.
  UnattendedSwitchWidget::hooks().value = [] { return true; };
  UnattendedSwitchWidget::hooks().onConfigChanged = [](std::function<void()>) { return std::make_shared<int>(0); };
  DeviceDetailWidget::hooks().bindDevicelist = [] { return true; };
  DeviceDetailWidget::hooks().canEditRemark = [](const std::shared_ptr<VNHost>&, bool) { return true; };

  QWidget window;
  window.setWindowTitle(u"vn-host-detail-scene"_s);
  window.setAutoFillBackground(true);
  // No bus listens at this path, so the desktop's own brightness setting cannot reach the scene;
  // the look follows the mode passed to the theme below.
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  QPalette palette = window.palette();
  // The background has to stay on the far side of the test's ink limits. Dark 0x17 is a grey of
  // about 23, well under 150, and light 0xF2 is about 242, well over 140, so bare background never
  // counts as text.
  palette.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xF2, 0xF3, 0xF5));
  palette.setColor(QPalette::WindowText, dark ? QColor(0xE5, 0xE6, 0xEB) : QColor(0x1D, 0x21, 0x29));
  palette.setColor(QPalette::ButtonText, palette.color(QPalette::WindowText));
  window.setPalette(palette);
  auto* row = new QHBoxLayout(&window);
  row->setContentsMargins(24, 24, 24, 24);
  row->setSpacing(48);
  QuickAppServices::hooks().showClientApplicationList = [] { return true; };
  const auto studio = host(u"77"_s, u"studio"_s);
  // What the studio PC reports about itself, for its information list.
  for (const auto& [key, value] : {std::pair{u"os_name"_s, u"Windows 11 Pro"_s}, {u"cpu"_s, u"Core i7-12700"_s},
                                   {u"base_board"_s, u"B660M"_s}, {u"memory"_s, u"32 GB"_s},
                                   {u"disk_drive"_s, u"NVMe 1 TB"_s}, {u"video_controller"_s, u"UHD 770"_s},
                                   {u"network_adapter"_s, u"unknown"_s}}) {
    // These entries join the name and description already in the map. The test expects the network
    // adapter's "unknown" to be shown as "-".
    studio->info->insert(key, value);
  }
  // Given in lower case with dashes on purpose: the test expects A4:BB:6D:01:02:0F, so the row has
  // to convert it.
  studio->_mac = u"a4-bb-6d-01-02-0f"_s;
  studio->statusCode = 0x10000;
  studio->ownerId = VNHost::localOwnerId();
  const QStringList icons{u"file"_s, u"figma"_s, u"gmail"_s, u"ms365"_s, u"vornic"_s, u"netflix"_s, u"teams"_s};
  QCborArray apps;
  // Keys and names count from 1, so i = 0 gives "k1" and "App 1". The seven icons repeat through
  // the remainder: i = 7 takes "file" again.
  for (int i = 0; i < 12; ++i) {
    QCborMap app{{u"app_key"_s, QString(u"k"_s + QString::number(i + 1))},
                 {u"app_name"_s, QString(u"App "_s + QString::number(i + 1))},
                 {u"icon"_s, QString(u"assets/images/app_icons/"_s + icons.at(i % icons.size()) + u".png"_s)}};
    if (i == 1) app.insert(u"is_top"_s, true);
    apps.append(app);
  }
  // The apps are stored before the strip and the full list are created, so both are built from a
  // host that already has all twelve.
  studio->_updateHostQuickApps(apps);
  auto* left = new QWidget(&window);
  left->setFixedWidth(360);
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  leftColumn->setSpacing(12);
  auto* strip = new SingleDeviceApplistWidget({.host = studio, .width = 360}, left);
  leftColumn->addWidget(strip);
  auto* detail = new DeviceDetailWidget(studio, false, {}, left);
  // The stretch gives the detail panel all the height the strip leaves, and its information list
  // has to scroll within that.
  leftColumn->addWidget(detail, 1);
  // This PC's panel scrolls inside the feature panel that holds it.
  auto* selfScroll = new QScrollArea(&window);
  selfScroll->setFixedWidth(360);
  selfScroll->setFrameShape(QFrame::NoFrame);
  selfScroll->setWidgetResizable(true);
  selfScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* self = new SelfDeviceDetailWidget(host(u"55"_s, u"this desk"_s), selfScroll);
  selfScroll->setWidget(self);
  auto* right = new QWidget(&window);
  right->setFixedWidth(360);
  auto* rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  rightColumn->setSpacing(12);
  const auto older = host(u"78"_s, u"old desk"_s);
  older->statusCode = 0;
  older->ownerId = VNHost::localOwnerId();
  // This host is never given quick apps, and the test expects its strip to show three placeholders
  // at an opacity of 0.4.
  auto* placeholders = new DeviceAppListWidget(older, right);
  rightColumn->addWidget(placeholders);
  auto* all = new DeviceAppsSortWidget({.host = studio, .showBackArrow = true}, right);
  rightColumn->addWidget(all, 1);
  row->addWidget(left);
  row->addWidget(selfScroll);
  row->addWidget(right);
  row->addStretch(1);
  // The columns need 24 + 3 * 360 + 2 * 48 + 24 = 1224 pixels, so they fit into 1280 and the
  // trailing stretch takes the rest. The test checks for exactly this window size.
  window.resize(1280, 800);
  window.show();
  // The delay lets the window be shown and laid out first, since positions and visible regions
  // mean nothing before that. Capturing by reference works because main stays inside exec() while
  // the timer can fire.
  QTimer::singleShot(600, &window, [&] {
    QJsonObject report{{u"detail"_s, panelReport(*detail, window)}, {u"self"_s, panelReport(*self, window)},
                       {u"strip"_s, stripReport(*strip->appList(), window)},
                       {u"placeholders"_s, stripReport(*placeholders, window)}};
    QJsonObject list = areaOf(all, &window);
    // Counts all rows of the list, also those scrolled out of view.
    list.insert(u"rows"_s, int(all->rows().size()));
    report.insert(u"allApps"_s, list);
    const QByteArray line = QJsonDocument(report).toJson(QJsonDocument::Compact);
    std::fprintf(stdout, "%s\n", line.constData());
    // Output to a pipe is held in a buffer, and the process keeps running, so without the flush
    // the reader could wait for the line indefinitely.
    std::fflush(stdout);
  });
  return application.exec();
}
