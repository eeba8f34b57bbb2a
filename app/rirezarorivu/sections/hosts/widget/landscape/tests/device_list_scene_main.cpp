// The device list of the desktop layout on a window of its own, for the screen test: 45 hosts
// of mixed names, systems and states in All Devices. VN_DEVICE_LIST_STATE picks what is open:
// "table", "filter" (the panel, with the online filter on), "columns" (the column menu),
// "pagesize" (the page-size menu) or "compact" (the compact list beside the table). Prints one
// JSON line with where each part was drawn.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cstdio>

#include "device_list_column_widget.h"
#include "device_list_compact_widget.h"
#include "device_list_filter_list_widget.h"
#include "device_list_filter_widget.h"
#include "device_list_pager.h"
#include "device_list_services_recorder.h"
#include "device_list_show_type_icon_widget.h"
#include "device_list_style_widget.h"
#include "device_list_style_widget_p.h"
#include "device_list_test_hosts.h"
#include "device_list_widget.h"
#include "group_view_model.h"
#include "host_manager_vm.h"
#include "hover/pexa_icon_button.h"
#include "kit/kit_text.h"
#include "stack_page/pexa_empty_widget.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "pop_menu/pexa_pop_menu_instance.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popover/pexa_popover_base.h"
#include "screen/scene_text_entry.h"
#include "theme_utils.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;
using device_list_test::HostShape;
using device_list_test::makeHost;

namespace {

QJsonObject areaOf(const QWidget* widget, const QWidget* window, const QString& text = {}) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  QJsonObject area{{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
  if (!text.isNull()) area.insert(u"text"_s, text);
  area.insert(u"visible"_s, widget->isVisibleTo(window));
  return area;
}

HostList sceneHosts() {
  const QStringList names = {u"Design Studio"_s, u"财务部电脑"_s, u"2048"_s,        u"Build Server"_s, u"前台"_s,
                             u"Lab 7"_s,         u"会议室投影"_s, u"Render Farm 01"_s, u"Reception"_s,  u"研发一组"_s};
  const QStringList systems = {u"windows"_s, u"macos"_s, u"linux"_s, u"android"_s, u"windows"_s};
  HostList hosts;
  hosts << makeHost(HostShape{u"-1"_s, u"This Desk"_s, true, u"windows"_s, u"my own PC"_s});
  for (int i = 0; i < 44; ++i) {
    HostShape shape{QString::number(2000 + i), names.at(i % names.size()) + u' ' + QString::number(i), i % 3 != 0,
                    systems.at(i % systems.size()), i % 4 == 0 ? u"second floor"_s : QString(),
                    1767225600 + i * 3600};
    hosts << makeHost(shape);
  }
  return hosts;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  const QString state = qEnvironmentVariable("VN_DEVICE_LIST_STATE", u"table"_s);
  auto services = std::make_shared<device_list_test::RecordingServices>();
  services->stored = u"memo,group,vornicVersion,lastOnlineTime,operate"_s;
  DeviceListServices::install(services);

  QWidget window;
  window.setWindowTitle(u"vn-device-list-scene"_s);
  window.setAutoFillBackground(true);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                &brightness);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0xF2, 0xF3, 0xF5));
  palette.setColor(QPalette::WindowText, QColor(0x1D, 0x21, 0x29));
  window.setPalette(palette);

  VNHostMgr mgr;
  GroupViewModel groups(mgr);
  HostManagerVm vm(mgr, groups, [](const QString&, const QString&) {});
  // "failedKept": a reload failed over the list of the last good load; "failedEmpty": the first
  // load failed, nothing to keep.
  const bool failed = state.startsWith(u"failed"_s);
  const HostList hosts = state == u"failedEmpty"_s ? HostList() : sceneHosts();
  GroupItemModel item;
  item.groupItemType = GroupItemType::all;
  item.hostList = hosts;
  vm.setCurrentGroupItem(item);
  vm.setCurrentGroupHostList(hosts);
  vm.loaded = !failed;
  vm.loadFailed = failed;
  if (state == u"filter"_s) {
    DeviceListFilters online;
    online.isOnline = true;
    vm.setFilters(online);
  }
  vm.updateShowHostList();

  auto* row = new QHBoxLayout(&window);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  device_compact::DeviceListWidget* compact = nullptr;
  if (state == u"compact"_s) {
    compact = new device_compact::DeviceListWidget({.hosts = hosts.mid(0, 12), .showMoreButton = true}, &window);
    compact->setObjectName(u"compactList"_s);
    compact->setFixedWidth(360);
    row->addWidget(compact);
  }
  DeviceListWidget::Options options;
  options.columns = deviceListColumnsOf(*services->stored);
  options.title = u"All Devices"_s;
  options.filters = vm.filters();
  options.filtersActive = vm.filters().isOnline.has_value();
  options.onApplyFilters = [&vm](const DeviceListFilters& filters) { vm.setFilters(filters); };
  auto* frame = new DeviceListWidget(vm, options, &window);
  row->addWidget(frame, 1);
  window.resize(1280, 800);
  window.show();

  QTimer::singleShot(300, &window, [&] {
    if (state == u"filter"_s) QTest::mouseClick(frame->filterButton()->button(), Qt::LeftButton);
    if (state == u"columns"_s) QTest::mouseClick(frame->columnButton()->button(), Qt::LeftButton);
    if (state == u"pagesize"_s) QTest::mouseClick(frame->pager()->pageSizeLabel(), Qt::LeftButton);
  });
  QTimer::singleShot(1200, &window, [&] {
    QJsonObject report;
    QJsonObject header;
    header.insert(u"title"_s, areaOf(frame->titleLabel(), &window, frame->titleLabel()->text()));
    header.insert(u"refresh"_s, areaOf(frame->refreshButton(), &window));
    header.insert(u"filter"_s, areaOf(frame->filterButton(), &window));
    header.insert(u"columns"_s, areaOf(frame->columnButton(), &window));
    header.insert(u"showType"_s, areaOf(frame->showTypeButton(), &window));
    report.insert(u"header"_s, header);
    report.insert(u"failureBar"_s, areaOf(frame->failureBar(), &window));
    report.insert(u"failureText"_s, areaOf(frame->failureText(), &window, frame->failureText()->text()));
    report.insert(u"failureRetry"_s, areaOf(frame->failureRetry(), &window, frame->failureRetry()->text()));
    if (PexaEmptyWidget* empty = frame->emptyState()) {
      auto* message = qobject_cast<vn::kit::KitText*>(empty->message());
      report.insert(u"emptyMessage"_s, areaOf(empty->message(), &window, message ? message->options().text : QString()));
      if (empty->button()) report.insert(u"emptyButton"_s, areaOf(empty->button(), &window));
    }
    QJsonArray titles;
    QJsonArray names;
    if (DeviceListStyleWidget* table = frame->table()) {
      report.insert(u"table"_s, areaOf(table, &window));
      for (DeviceColumnType column : options.columns) {
        if (auto* view = table->columnView(column)) titles.append(areaOf(view->title(), &window, view->title()->text()));
      }
      if (auto* view = table->columnView(DeviceColumnType::name)) {
        for (int i = 0; i < table->hosts().size(); ++i) {
          if (auto* cell = qobject_cast<device_list_style::HostCell*>(view->cellAt(i))) {
            // A row under the table's scroll bar is hidden there.
            if (cell->isVisibleTo(&window)) names.append(vn::test::sceneTextEntry(cell, &window, cell->text()->fullText()));
          }
        }
      }
      report.insert(u"rows"_s, static_cast<int>(table->hosts().size()));
    }
    report.insert(u"titles"_s, titles);
    report.insert(u"names"_s, names);
    DeviceListPager* pager = frame->pager();
    report.insert(u"pager"_s, areaOf(pager, &window));
    report.insert(u"pageCount"_s, areaOf(pager->pageCountLabel(), &window, pager->pageCountLabel()->text()));
    report.insert(u"pageSize"_s, areaOf(pager->pageSizeLabel(), &window, pager->pageSizeText()));
    if (QWidget* entry = PexaPopMenuMgr::instance().popover().entryWidget(); entry && entry->isVisible()) {
      report.insert(u"popup"_s, areaOf(entry, &window));
    }
    if (QWidget* menu = pager->pageSizeMenu()->menuPanel()) report.insert(u"sizeMenu"_s, areaOf(menu, &window));
    if (auto* panel = frame->filterButton()->panel()) {
      QJsonArray options;
      for (int i = 0; i < 2; ++i) {
        if (QWidget* cell = panel->optionCell(DeviceFilterType::state, i)) {
          QJsonObject entry = areaOf(cell, &window, cell->property("label").toString());
          entry.insert(u"selected"_s, cell->property("selected").toBool());
          options.append(entry);
        }
      }
      report.insert(u"stateOptions"_s, options);
    }
    if (compact) {
      QJsonArray rows;
      for (auto* r : compact->rows()) {
        if (r->isVisibleTo(&window)) rows.append(areaOf(r, &window));
      }
      report.insert(u"compactRows"_s, rows);
    }
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
  });
  return application.exec();
}
