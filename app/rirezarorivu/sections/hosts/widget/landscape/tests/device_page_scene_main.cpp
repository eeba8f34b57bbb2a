// The device page on a window of its own, for the screen test: 300 hosts in six groups (one with a
// sub-group), the group column with All Devices open. VN_DEVICE_PAGE_STATE picks "all" (page 1 of
// All Devices) or "group" (the first group picked). Prints one JSON line with where each part was
// drawn.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

#include "device_list_services_recorder.h"
#include "device_list_style_widget.h"
#include "device_list_style_widget_p.h"
#include "device_list_view_model.h"
#include "device_list_widget.h"
#include "device_widget.h"
#include "group_list_widget.h"
#include "group_view_model.h"
#include "host_manager_vm.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The window must be an ancestor of the widget, as mapTo requires. A null text leaves the key out
// while an empty one is kept, so the reader can tell a widget without text from one whose text is
// blank.
QJsonObject areaOf(const QWidget* widget, const QWidget* window, const QString& text = {}) {
  const QPoint at = widget->mapTo(window, QPoint(0, 0));
  QJsonObject area{{u"x"_s, at.x()}, {u"y"_s, at.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
  if (!text.isNull()) area.insert(u"text"_s, text);
  area.insert(u"visible"_s, widget->isVisibleTo(window));
  return area;
}

// Answers as signed out and drops messages and log lines, which keeps stdout to the report.
class QuietPage final : public DeviceWidgetServices {
 public:
  bool isSignedIn() override { return false; }
  void sendMessageToMain(const QString&, const QVariantMap&) override {}
  void info(const QString&) override {}
  bool advertMessage() override { return false; }
};

// A host's index modulo six picks its group here and in the tags, so the names and the memberships
// agree.
const QStringList kGroups = {u"Operations"_s, u"Sales"_s, u"Design"_s, u"Support"_s, u"Finance"_s, u"Lab"_s};

// Feeds the manager's own handlers with maps shaped like the back end's replies. The tags refer to
// hosts by id, so the ids 5000 to 5299 must be built the same way in both halves.
void fill(VNHostMgr& mgr) {
  QCborArray remotes;
  const QStringList systems = {u"windows"_s, u"macos"_s, u"linux"_s};
  for (int i = 0; i < 300; ++i) {
    // State and system share the same remainder: windows hosts are all offline, macos and linux
    // ones online, which makes 200 online. As six is a multiple of three, a whole group shares one
    // state too; all of Operations and Support is offline.
    QCborMap state{{u"state"_s, i % 3 != 0}, {u"osname"_s, QCborMap{{u"platform"_s, systems.at(i % 3)}, {u"desktop"_s, true}}}};
    const QString name = kGroups.at(i % 6) + u" PC "_s + QString::number(i);
    QCborMap info{{u"name"_s, name}, {u"os"_s, systems.at(i % 3)}};
    remotes.append(QCborMap{{u"remote_id"_s, QString::number(5000 + i)}, {u"info"_s, info}, {u"state"_s, state}});
  }
  mgr._handleRemotes(QCborMap{{u"remotes"_s, remotes}, {u"total"_s, 300}});
  QCborArray tags;
  for (int g = 0; g < 6; ++g) {
    QCborArray ids;
    // Every sixth host from g on, 50 to a group: for g = 2 the ids run 5002, 5008 and so on to
    // 5296.
    for (int i = g; i < 300; i += 6) ids.append(QString::number(5000 + i));
    QCborMap tag{{u"tag_id"_s, QString::number(10 + g)}, {u"parent_id"_s, u""_s}, {u"order_id"_s, g + 1},
                 {u"depth"_s, 1}};
    tag.insert(u"name"_s, kGroups.at(g));
    tag.insert(u"remote_ids"_s, ids);
    tag.insert(u"remote_num"_s, ids.size());
    tags.append(tag);
  }
  QCborArray night;
  // Hosts 0, 6, 12, 18 and 24, five that are also in Operations. The sub-group's parent id 10 is
  // the tag id the loop gave that group, so the two must change together.
  for (int i = 0; i < 30; i += 6) night.append(QString::number(5000 + i));
  QCborMap sub{{u"tag_id"_s, u"40"_s}, {u"parent_id"_s, u"10"_s}, {u"name"_s, u"Night shift"_s}, {u"depth"_s, 2}};
  sub.insert(u"remote_ids"_s, night);
  sub.insert(u"remote_num"_s, night.size());
  tags.append(sub);
  mgr._handleGroups(QCborMap{{u"tags"_s, tags}});
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  LocalizationScope english(vn::l10n::Locale(u"en"_s));
  // Only "group" changes what happens; any other value gives the same picture as "all".
  const QString state = qEnvironmentVariable("VN_DEVICE_PAGE_STATE", u"all"_s);
  auto services = std::make_shared<device_list_test::RecordingServices>();
  // The recorder hands this back as the saved column choice, so the picture does not depend on the
  // account's real store.
  services->stored = u"memo,group,operate"_s;
  DeviceListServices::install(services);
  // Both sets of services are in place before any widget is built, so none of them is created
  // against the defaults.
  DeviceWidgetServices::install(std::make_shared<QuietPage>());

  QWidget window;
  window.setWindowTitle(u"vn-device-page-scene"_s);
  window.setAutoFillBackground(true);
  vn::platform::PlatformBrightness brightness(u"unix:path=/nonexistent"_s);
  new PexaTheme(&window, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                &brightness);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(0xF2, 0xF3, 0xF5));
  palette.setColor(QPalette::WindowText, QColor(0x1D, 0x21, 0x29));
  window.setPalette(palette);

  VNHostMgr mgr;
  fill(mgr);
  GroupViewModel groups(mgr);
  groups.getRootGroupListData();
  HostManagerVm vm(mgr, groups, [](const QString&, const QString&) {});
  DeviceListViewModel devices(mgr, &vm);
  // No load runs here, so the flag that a good load would leave is set by hand, after the manager
  // and the groups have been filled.
  vm.loaded = true;
  vm.updateGroupListData();
  vm.updateCurrentGroupHostList(GroupItemType::all);
  devices.setListShowType(DeviceListShowType::list);

  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = new DeviceWidget(vm, devices, groups, mgr, &window);
  layout->addWidget(page);
  window.resize(1280, 800);
  window.show();

  // The three timers run in order, 300, 700 and 1500 ms after the window is shown, so each click
  // has time to take effect before the next step looks at the widgets. They capture main's locals
  // by reference, which is sound because main stays in exec while they fire.
  QTimer::singleShot(300, &window, [&] {
    for (auto* header : page->groupList()->headers()) {
      if (header->entry().groupItemType == GroupItemType::all) QTest::mouseClick(header, Qt::LeftButton);
    }
  });
  QTimer::singleShot(700, &window, [&] {
    if (state != u"group"_s) return;
    for (auto* row : page->groupList()->rows()) {
      // The row is found by its shown name, so a renamed first group has to come from kGroups.
      if (row->nameLabel()->text() == kGroups.first()) QTest::mouseClick(row, Qt::LeftButton);
    }
  });
  QTimer::singleShot(1500, &window, [&] {
    QJsonObject report;
    QJsonArray headers;
    for (auto* header : page->groupList()->headers()) {
      QJsonObject area = areaOf(header, &window, header->nameLabel()->text());
      area.insert(u"count"_s, header->countLabel()->text());
      area.insert(u"selected"_s, header->isSelected());
      headers.append(area);
    }
    report.insert(u"headers"_s, headers);
    QJsonArray rows;
    for (auto* row : page->groupList()->rows()) {
      QJsonObject area = areaOf(row, &window, row->nameLabel()->text());
      area.insert(u"count"_s, row->countLabel()->text());
      area.insert(u"selected"_s, row->isSelected());
      rows.append(area);
    }
    report.insert(u"groups"_s, rows);
    report.insert(u"column"_s, areaOf(page->groupList(), &window));
    DeviceListWidget* list = page->deviceList();
    report.insert(u"title"_s, areaOf(list->titleLabel(), &window, list->titleLabel()->text()));
    report.insert(u"list"_s, areaOf(list, &window));
    QJsonArray names;
    // Without a table the report has no "rows" key but still an empty "names" list.
    if (DeviceListStyleWidget* table = list->table()) {
      if (auto* view = table->columnView(DeviceColumnType::name)) {
        for (int i = 0; i < table->hosts().size(); ++i) {
          if (auto* cell = qobject_cast<device_list_style::HostCell*>(view->cellAt(i))) {
            // Hidden cells are skipped, so there can be fewer names than rows. isVisibleTo does
            // not look at clipping, so a cell scrolled out of view may still be listed, with a box
            // outside the window.
            if (cell->isVisibleTo(&window)) names.append(areaOf(cell, &window, cell->text()->fullText()));
          }
        }
      }
      report.insert(u"rows"_s, static_cast<int>(table->hosts().size()));
    }
    report.insert(u"names"_s, names);
    std::fprintf(stdout, "%s\n", QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    // Stdout is buffered when it goes to a pipe and the program does not exit after the report, so
    // without the flush the line could stay in the buffer.
    std::fflush(stdout);
  });
  // Nothing in the timers quits the application, so the window stays up to be photographed after
  // the report is printed.
  return application.exec();
}
