// The switch and alarm logs on the real view model and device operations against the device
// simulator of the stand-in back end: the strip's 45 switches in three pages, and the PDU's alarms.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtWidgets/QListView>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>

#include "electric_log_widget.h"
#include "hardware_alarm_log_page.h"
#include "hardware_detail_view_model.h"
#include "host_standin_fixture.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "log_entry_list.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "vn_hardware_mgr.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

class LogsE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                       {u"devices"_s, QJsonDocument::fromJson(R"([
      {"device_id":7002,"sn":"J5PA00007002","model":"J5Pro","type":5,"ispowerboard":true,"isenable":true,
       "outletcount":4,"name":"Office strip"},
      {"device_id":7003,"sn":"J9PR00007003","model":"J9Pro","type":5,"ispowerboard":true,"isenable":true,
       "outletcount":8,"name":"Rack PDU"}])").array()}});
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    root.resize(360, 640);
    HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
    // These two attachments become no-ops so that selecting a device starts no status or sensor
    // feed. The other services stay the defaults, which is what makes the log requests real ones.
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
  }
  // The page goes first because the switch log holds a raw pointer to the view model, and both go
  // before the base class takes the back end down.
  void TearDown() override {
    delete page;
    detail.reset();
    HostStandinTest::TearDown();
  }
  static std::shared_ptr<WakeupDeviceItem> deviceOf(qint64 id, const QString& sn, const QString& model, int outlets,
                                                    const QString& name) {
    auto item = std::make_shared<WakeupDeviceItem>();
    item->deviceId = id;
    item->sn = sn;
    item->model = model;
    item->type = 5;
    item->powerboardFlag = true;
    item->outletCount = outlets;
    item->name = name;
    return item;
  }
  // Remembers one page for TearDown. A test that places a second page deletes the first one
  // itself, as the pointer is overwritten here.
  void place(QWidget* widget) {
    page = widget;
    widget->setGeometry(0, 0, 360, 640);
    root.show();
    widget->show();
  }
  // A substring filter that keeps the order of calls(), so first() and last() are the earliest and
  // the latest matching request.
  QStringList pageCalls(const QString& path) const { return calls().filter(path); }
  // The maximum is read on each call because it grows while rows are laid out. One call may
  // therefore stop short of the final end, and the paging test repeats it inside its wait.
  static void scrollToEnd(LogEntryListView* view) {
    QScrollBar* bar = view->list()->verticalScrollBar();
    bar->setValue(bar->maximum());
  }

  // Members are destroyed in reverse order, so root, with the theme attached to it, goes before
  // the brightness object whose address the theme was given.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  std::unique_ptr<HardwareDetailViewModel> detail;
  // Becomes null when the widget is deleted elsewhere, so the delete in TearDown is harmless after
  // a test has already deleted its page.
  QPointer<QWidget> page;
};

TEST_F(LogsE2eTest, TheStripsFortyFiveSwitchesArriveInThreePagesAsTheListReachesItsEnd) {
  const auto strip = deviceOf(7002, u"J5PA00007002"_s, u"J5Pro"_s, 4, u"Office strip"_s);
  detail->setSelectedHardware(strip);
  auto* log = new ElectricLogWidget({.hardware = strip, .onBack = {}, .useCache = false, .showHeader = true,
                                     .detail = detail.get()},
                                    &root);
  place(log);
  ASSERT_TRUE(waitUntil([log] { return log->loaded(); })) << calls().join(u'\n').toStdString();
  EXPECT_EQ(log->entries().size(), 20);
  EXPECT_EQ(log->totalCount(), 45);
  ASSERT_EQ(pageCalls(u"get-status-logs"_s).size(), 1);
  EXPECT_TRUE(pageCalls(u"get-status-logs"_s).first().contains(u"page=1"_s));
  // With 45 entries at 20 a page, page 2 brings the list to 40 and page 3 adds the last 5. The
  // loop variable hides the fixture's page member here.
  for (int page = 2; page <= 3; ++page) {
    // As a reader keeps at the end while the rows of the last page are still being laid out.
    ASSERT_TRUE(waitUntil([log, page] {
      scrollToEnd(log->listView());
      // The list is pushed to its end again on each poll, so this checks that repeated arrivals at
      // the end do not start a second request beside the first.
      EXPECT_LE(log->inFlight().size(), 1);
      return log->currentPage() == page;
    })) << page;
    EXPECT_TRUE(pageCalls(u"get-status-logs"_s).last().contains(u"page="_s + QString::number(page)));
  }
  EXPECT_EQ(log->entries().size(), 45);
  EXPECT_FALSE(log->hasMore());
  scrollToEnd(log->listView());
  // A request that must not happen gives no condition to wait for, so a fixed pause leaves time
  // for a surplus one to show up in the count.
  QTest::qWait(200);
  EXPECT_EQ(pageCalls(u"get-status-logs"_s).size(), 3) << "nothing after the last page";

  // The entries name the outlets; the history spans a year boundary, so one year heading shows.
  const QList<LogEntryLook>& looks = log->listView()->model()->entries();
  // The text starts with a space because the device name is a field of its own. " (S3) Off"
  // matches, while an outlet above 4 would not, as the strip has four.
  const QRegularExpression line(uR"(^ \(S[1-4]\) (On|Off)$)"_s);
  int years = 0;
  for (const LogEntryLook& look : looks) {
    EXPECT_TRUE(line.match(look.text).hasMatch()) << look.text.toStdString();
    EXPECT_EQ(look.hardwareName, u"Office strip"_s);
    years += look.showYear ? 1 : 0;
  }
  EXPECT_GE(years, 1);
  // A date heading belongs to the first entry of a day. The second entry falls on the same day as
  // the first and so carries none.
  EXPECT_TRUE(looks.at(0).showDate);
  EXPECT_FALSE(looks.at(1).showDate) << "three a day";
}

TEST_F(LogsE2eTest, ThePdusAlarmsReadAsTheWholeDeviceAndItsOutlets) {
  const auto pdu = deviceOf(7003, u"J9PR00007003"_s, u"J9Pro"_s, 8, u"Rack PDU"_s);
  HardwareAlarmLogPage::Options options;
  options.sn = pdu->sn;
  options.onBack = [] {};
  // The page gets a serial number alone and looks the device up in this list, which is where the
  // name "Rack PDU" in the entries comes from.
  options.services.devices = [pdu] { return QList<std::shared_ptr<WakeupDeviceItem>>{pdu}; };
  auto* alarms = new HardwareAlarmLogPage(std::move(options), &root);
  place(alarms);
  ASSERT_TRUE(waitUntil([alarms] { return alarms->loaded(); })) << calls().join(u'\n').toStdString();
  const QStringList asked = pageCalls(u"/smartplug/alarm-logs/J9PR00007003"_s);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked.first().contains(u"offset=1"_s)) << asked.first().toStdString();
  const QList<LogEntryLook>& looks = alarms->listView()->model()->entries();
  ASSERT_EQ(looks.size(), 9);
  EXPECT_EQ(looks.at(0).text, u"Above 1100 W"_s) << "the whole device: the description alone";
  EXPECT_EQ(looks.at(3).text, u"(S3) Above 10 A"_s);
  EXPECT_TRUE(looks.at(0).isOn) << "trigger type 1";
  EXPECT_FALSE(looks.at(1).isOn) << "trigger type 2";
  EXPECT_EQ(looks.at(0).hardwareName, u"Rack PDU"_s);
  EXPECT_FALSE(alarms->hasMore());
  // Deleted here because place() is about to store the second page in the same pointer.
  delete page;

  // A device missing from the list shows its serial number, its entries without outlets.
  HardwareAlarmLogPage::Options missing;
  missing.sn = pdu->sn;
  missing.onBack = [] {};
  missing.services.devices = [] { return QList<std::shared_ptr<WakeupDeviceItem>>{}; };
  auto* unknown = new HardwareAlarmLogPage(std::move(missing), &root);
  place(unknown);
  ASSERT_TRUE(waitUntil([unknown] { return unknown->loaded(); }));
  // The same alarm that read "(S3) Above 10 A" above now loses its outlet prefix, and the serial
  // number stands in for the name.
  EXPECT_EQ(unknown->listView()->model()->entries().at(3).hardwareName, u"J9PR00007003"_s);
  EXPECT_EQ(unknown->listView()->model()->entries().at(3).text, u"Above 10 A"_s);
}

}  // namespace
