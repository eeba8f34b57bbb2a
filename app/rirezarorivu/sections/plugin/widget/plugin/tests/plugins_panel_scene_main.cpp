// The host feature panel in the states the device page shows it, side by side for the screen
// test: an online Windows host, an offline host, this device, no host, the detail panel slid in, a
// host serving as this PC's extended screen, a grid with disabled tiles (no extended-screen support
// on this PC) and the empty panel. VN_PLUGINS_PANEL_STATE picks the look: "light" or "dark".
// Prints one JSON line with where each panel and its texts were drawn.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <cstdio>
#include <memory>

#include "extend_screen_model.h"
#include "group_view_model.h"
#include "host_manager_vm.h"
#include "host_test_support.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "plug_item_widget.h"
#include "plugin_panel_hosts.h"
#include "plugins_widget.h"
#include "screen/scene_text_entry.h"
#include "theme_utils.h"
#include "time_source.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;
using plugin_panel_test::every;
using plugin_panel_test::host;

namespace {

// The position is relative to `window`, which must be an ancestor of `widget` for mapTo to work.
// The screen test compares these numbers with pixels in its picture of the window.
QJsonObject areaOf(const QWidget* widget, const QWidget* window) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  return {{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

// One panel with a view model of its own.
struct Slot {
  // The order matters: `groups` refers to `*mgr` and `vm` to both, so they are built in this order
  // and destroyed in reverse.
  std::unique_ptr<VNHostMgr> mgr = std::make_unique<VNHostMgr>();
  std::unique_ptr<GroupViewModel> groups = std::make_unique<GroupViewModel>(*mgr);
  std::unique_ptr<HostManagerVm> vm =
      std::make_unique<HostManagerVm>(*mgr, *groups, [](const QString&, const QString&) {});
  QWidget* panel = nullptr;
};

// Collects texts from two sources, visible labels and visible widgets with an accessible name. A
// label that has both is listed twice, which does no harm to a reader that asks whether a text is
// present.
QJsonObject report(const Slot& slot, const QWidget& window) {
  QJsonObject entry = areaOf(slot.panel, &window);
  QJsonArray texts;
  // A greyed-out tile takes no tap: its texts are a disabled control's.
  const auto inDisabledTile = [&](const QWidget* widget) {
    // The walk starts at the widget itself, so a tile's own accessible name counts as disabled
    // too, and it ends at the panel, whose ancestors don't matter.
    for (const QWidget* at = widget; at != nullptr && at != slot.panel; at = at->parentWidget()) {
      if (const auto* tile = qobject_cast<const PlugItemWidget*>(at); tile != nullptr && tile->isDisabledTile()) {
        return true;
      }
    }
    return false;
  };
  for (const QLabel* label : slot.panel->findChildren<QLabel*>()) {
    // isVisibleTo looks at hidden flags, not at clipping, so a text scrolled out of view is still
    // reported. The screen test tells the two apart by comparing the areas.
    if (!label->isVisibleTo(&window) || label->text().isEmpty()) continue;
    texts.append(vn::test::sceneTextEntry(label, &window, label->text(), inDisabledTile(label)));
  }
  for (const QWidget* widget : slot.panel->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&window) || widget->accessibleName().isEmpty()) continue;
    texts.append(vn::test::sceneTextEntry(widget, &window, widget->accessibleName(), inDisabledTile(widget)));
  }
  entry.insert(u"texts"_s, texts);
  QJsonArray disabled;
  for (const PlugItemWidget* tile : slot.panel->findChildren<PlugItemWidget*>()) {
    if (tile->isDisabledTile()) disabled.append(tile->label());
  }
  entry.insert(u"disabled"_s, disabled);
  // The cast gives null for the empty panel, whose entry therefore has no `detailLeft`.
  if (const auto* panel = qobject_cast<const PluginsWidget*>(slot.panel)) entry.insert(u"detailLeft"_s, panel->hostDetailLeft());
  return entry;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The screen test looks for English literals, so the locale must not depend on the machine.
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  // Any value other than "dark", and an unset variable too, gives the light look.
  const bool dark = qEnvironmentVariable("VN_PLUGINS_PANEL_STATE") == u"dark"_s;
  auto time = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clock(time);
  host_test::AccountScope account;
  // The same id as the default `owner` of host(), so the hosts belong to the signed-in account.
  account.source->userId = u"42"_s;
  ExtendScreenModelServices services;
  services.linkConnected = [] { return true; };
  services.isSupportExtendscreen = [] { return 1; };
  ExtendScreenModel::share().setServices(services);
  PluginsWidgetServices::hooks().loadDetail = [](std::shared_ptr<VNHost>) -> QCoro::Task<> { co_return; };

  QWidget window;
  window.setWindowTitle(u"vn-plugins-panel-scene"_s);
  window.setAutoFillBackground(true);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(),
                dark ? PexaThemeMode::dark : PexaThemeMode::light, true, &brightness);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, dark ? QColor(0x17, 0x17, 0x1A) : QColor(0xF2, 0xF3, 0xF5));
  palette.setColor(QPalette::WindowText, dark ? QColor(0xE5, 0xE6, 0xEB) : QColor(0x1D, 0x21, 0x29));
  palette.setColor(QPalette::Base, dark ? QColor(0x23, 0x23, 0x26) : QColor(Qt::white));
  // Read back from the palette, so WindowText has to be set before Text and ButtonText.
  palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
  palette.setColor(QPalette::ButtonText, palette.color(QPalette::WindowText));
  window.setPalette(palette);
  auto* grid = new QGridLayout(&window);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setSpacing(8);

  auto serving = host(u"5"_s, u"Serving PC"_s, u"windows"_s, every(), true, true);
  // Set on the object because host() has no parameter for it.
  serving->extendScreenNow = true;
  // Has the same features as the "online" host but lacks the extended-screen bit. That bit makes
  // the difference, since the services above give one answer for all panels.
  auto unsupported = host(u"6"_s, u"Old PC"_s, u"windows"_s, every(), true, false);
  // The position in this list is also the slot index and the grid cell, and the timer below finds
  // the "detail" panel at index 4. Inserting an entry before it means changing that index.
  const QList<std::pair<QString, std::shared_ptr<VNHost>>> hosts{
      {u"online"_s, host(u"7"_s, u"Office PC"_s, u"windows"_s, every(), true, true)},
      {u"offline"_s, host(u"8"_s, u"Cold PC"_s, u"windows"_s, {.file = true}, false)},
      {u"self"_s, host(u"-1"_s, u"This PC"_s, u"windows"_s, every())},
      {u"none"_s, nullptr},
      {u"detail"_s, host(u"9"_s, u"Studio PC"_s, u"windows"_s, every(), true, true)},
      {u"serving"_s, serving},
      {u"disabled"_s, unsupported},
  };
  // One slot more than there are hosts, for the empty panel. The vector must not grow later,
  // because `empty` and the timers hold references into it.
  std::vector<Slot> slots(hosts.size() + 1);
  for (int i = 0; i < hosts.size(); ++i) {
    Slot& slot = slots.at(static_cast<size_t>(i));
    slot.vm->setSelectedHost(hosts.at(i).second);
    PluginsWidget::Options options;
    options.host = hosts.at(i).second;
    options.showCloseButton = true;
    // A view model per panel keeps a selection or an open detail in one panel from showing up in
    // the others.
    options.hostManagerVm = slot.vm.get();
    slot.panel = new PluginsWidget(std::move(options), &window);
    slot.panel->setObjectName(hosts.at(i).first);
    slot.panel->setFixedSize(300, 480);
    slot.panel->setAutoFillBackground(true);
    // Four panels to a row: index 5 goes to row 1, column 1. Indexes 0 to 6 leave row 1, column 3
    // free for the empty panel.
    grid->addWidget(slot.panel, i / 4, i % 4);
  }
  Slot& empty = slots.back();
  empty.panel = new ExpandEmptyWidget({}, &window);
  empty.panel->setFixedSize(300, 480);
  empty.panel->setAutoFillBackground(true);
  grid->addWidget(empty.panel, 1, 3);

  // Exactly fits the grid: 4 x 300 + 3 x 8 + 2 x 8 = 1240 wide and 2 x 480 + 8 + 2 x 8 = 984 high.
  window.resize(1240, 984);
  window.show();
  // The detail panel opens once the panel has its first frame, as a tap on the three dots does.
  QTimer::singleShot(300, &window, [&] {
    auto* detail = slots.at(4).panel->findChild<QWidget*>(u"pluginsDetails"_s);
    if (detail) QMetaObject::invokeMethod(detail, [detail] {
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 8), detail->mapToGlobal(QPointF(8, 8)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(8, 8), detail->mapToGlobal(QPointF(8, 8)), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
      // sendEvent delivers at once and does not take ownership, so both events can live on the
      // stack.
      QApplication::sendEvent(detail, &press);
      QApplication::sendEvent(detail, &release);
    });
  });
  // Comes 900 ms after the tap, which leaves the 300 ms slide ample time to reach its end before
  // positions are read.
  QTimer::singleShot(1200, &window, [&] {
    QJsonObject out;
    for (int i = 0; i < hosts.size(); ++i) out.insert(hosts.at(i).first, report(slots.at(static_cast<size_t>(i)), window));
    out.insert(u"empty"_s, report(empty, window));
    // The compact form has no line breaks, so the whole report stays on one line.
    const QByteArray line = QJsonDocument(out).toJson(QJsonDocument::Compact);
    std::fprintf(stdout, "%s\n", line.constData());
    // The program keeps running after the report, so a buffered line would not reach a reader on a
    // pipe without this flush.
    std::fflush(stdout);
  });
  return application.exec();
}
