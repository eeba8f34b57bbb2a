// The USB window's page driven through its widgets on a played service table.

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include "localization_scope.h"
#include "manual_time_source.h"
#include "qstring_print.h"
#include "remote_usbip_page.h"
#include "remote_usbip_vm.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "usbip_test_doubles.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::UsbipOwners;
using vn::test::UsbipTable;
using S = UsbipDeviceStatus;

namespace {

const QString kPageHost = u"R1"_s;

class RemoteUsbipPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UsbipIpcClient::install(table);
    RemoteUsbipVMServices::install(owners.services());
    auto services = std::make_shared<RemoteUsbipPage::Services>();
    services->sendEvent = [this](const QString& page, const QString& action, const QString& value) {
      events << QStringList{page, action, value};
    };
    services->hideWindow = [](QWidget*) {};
    services->destroyWindow = [](QWidget*) {};
    RemoteUsbipPage::Services::install(services);
  }
  void TearDown() override {
    page.reset();
    UsbipIpcClient::install(nullptr);
    RemoteUsbipVMServices::install(nullptr);
    RemoteUsbipPage::Services::install(nullptr);
  }
  void open() {
    page = std::make_unique<RemoteUsbipPage>(kPageHost);
    page->resize(800, 500);
    page->show();
    page->viewModel()->onUsbipMsgNotify(1261, {QVariant(), 1});
  }
  void tick() {
    clock->advance(1000);
    QCoreApplication::processEvents();
  }
  QWidget* row(const QString& busId) const { return page->findChild<QWidget*>(u"usbipRow_"_s + busId); }
  template <typename T>
  T* in(const QString& busId, const QString& name) const {
    QWidget* r = row(busId);
    return r ? r->findChild<T*>(name) : nullptr;
  }
  void tap(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  std::shared_ptr<UsbipTable> table = std::make_shared<UsbipTable>();
  UsbipOwners owners;
  QList<QStringList> events;
  std::unique_ptr<RemoteUsbipPage> page;
};

TEST(RemoteUsbipPageFormat, SpeedsReadInTheChosenUnit) {
  struct Case {
    qint64 bytes;
    int unit;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{1536, 1, " 1.50 KB/s"},
                                         {0, 1, "-"},
                                         {0, 3, "-"},
                                         {512, 0, " 512.00 B/s"},
                                         {3 * 1048576, 2, " 3.00 MB/s"},
                                         {1073741824, 3, " 1.00 GB/s"},
                                         {1536, 9, " 0.00 GB/s"},
                                         {1536, -2, " 1536.00 B/s"}}) {
    EXPECT_EQ(RemoteUsbipPage::_formatSpeed(c.bytes, c.unit), QString::fromUtf8(c.text)) << c.bytes << " " << c.unit;
  }
}

TEST_F(RemoteUsbipPageTest, TheTipHeadersAndRowsKeepTheirSizes) {
  UsbipDevice own = UsbipTable::device(u"1-1"_s, kPageHost, S::mapped, 4242);
  own.perf.sendPerSecond.size = 1536;
  table->devices = {own};
  open();
  EXPECT_EQ(page->findChild<QLabel*>(u"usbipTip"_s)->text(), u"Redirect USB to remote PC (local can't use it)"_s);
  const QList<std::tuple<QString, QString, int>> headers = {{u"usbipHeaderName"_s, u"Device name"_s, 411},
                                                           {u"usbipHeaderUp"_s, u"Upload speed"_s, 96},
                                                           {u"usbipHeaderDown"_s, u"Download speed"_s, 96},
                                                           {u"usbipHeaderState"_s, u"Status"_s, 90}};
  for (const auto& [name, text, width] : headers) {
    auto* header = page->findChild<QLabel*>(name);
    ASSERT_NE(header, nullptr) << name.toStdString();
    EXPECT_EQ(header->text(), text);
    EXPECT_EQ(header->width(), width) << name.toStdString();
  }
  ASSERT_NE(row(u"1-1"_s), nullptr);
  EXPECT_EQ(row(u"1-1"_s)->height(), 60);
  EXPECT_EQ(in<QLabel>(u"1-1"_s, u"usbipUp"_s)->text(), u" 1.50 KB/s"_s);
  EXPECT_EQ(in<QLabel>(u"1-1"_s, u"usbipDown"_s)->text(), u"-"_s);
  auto* toggle = in<PexaSwitch>(u"1-1"_s, u"usbipSwitch"_s);
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->options().enabled);
}

TEST_F(RemoteUsbipPageTest, FourTapsBringTheUploadCellBackAndTheDownloadCellKeepsItsUnit) {
  UsbipDevice own = UsbipTable::device(u"1-1"_s, kPageHost, S::mapped, 4242);
  own.perf.sendPerSecond.size = 1536;
  own.perf.recvPerSecond.size = 1536;
  table->devices = {own};
  open();
  const QStringList expected = {u" 0.00 MB/s"_s, u" 0.00 GB/s"_s, u" 1536.00 B/s"_s, u" 1.50 KB/s"_s};
  for (const QString& text : expected) {
    tap(in<QLabel>(u"1-1"_s, u"usbipUp"_s));
    EXPECT_EQ(in<QLabel>(u"1-1"_s, u"usbipUp"_s)->text(), text);
  }
  tap(in<QLabel>(u"1-1"_s, u"usbipDown"_s));
  EXPECT_EQ(in<QLabel>(u"1-1"_s, u"usbipDown"_s)->text(), u" 0.00 MB/s"_s);
  EXPECT_EQ(in<QLabel>(u"1-1"_s, u"usbipUp"_s)->text(), u" 1.50 KB/s"_s);
}

TEST_F(RemoteUsbipPageTest, SwitchingOnAsksTheServiceAndAFailureOnTheWayShowsOneToast) {
  table->devices = {UsbipTable::device(u"1-1"_s, QString(), S::none)};
  open();
  QSignalSpy toasts(page.get(), &RemoteUsbipPage::errorToastShown);
  table->calls.clear();
  tap(in<PexaSwitch>(u"1-1"_s, u"usbipSwitch"_s)->switchWidget());
  ASSERT_EQ(table->calls.size(), 2);
  EXPECT_EQ(table->calls.at(0), (QJsonArray{u"update_dev_owner_process_id"_s, u"1-1"_s, 4242}));
  EXPECT_EQ(table->calls.at(1), (QJsonArray{u"map_device"_s, u"1-1"_s, kPageHost}));
  EXPECT_EQ(events, (QList<QStringList>{{u"USBIP"_s, u"USBIP映射设备_开启"_s, u"Device 1-1"_s}}));

  tick();  // waitMap: the view model maps it and writes mapping
  EXPECT_EQ(table->find(u"1-1"_s)->status, S::mapping);
  tick();
  EXPECT_NE(in<QWidget>(u"1-1"_s, u"usbipSpinner"_s), nullptr);
  page->viewModel()->OnDeviceStatus(u"1-1"_s, S::error);
  tick();
  tick();
  EXPECT_EQ(toasts.count(), 1);
  EXPECT_NE(in<QWidget>(u"1-1"_s, u"usbipErrorRing"_s), nullptr);
  EXPECT_FALSE(in<PexaSwitch>(u"1-1"_s, u"usbipSwitch"_s)->options().enabled);
}

TEST_F(RemoteUsbipPageTest, AFirstSeenErrorShowsNoToastAndAMappingThatSucceedsShowsTheSwitchOn) {
  table->devices = {UsbipTable::device(u"1-1"_s, QString(), S::none), UsbipTable::device(u"1-2"_s, QString(), S::none)};
  open();
  QSignalSpy toasts(page.get(), &RemoteUsbipPage::errorToastShown);
  tap(in<PexaSwitch>(u"1-1"_s, u"usbipSwitch"_s)->switchWidget());
  table->find(u"1-1"_s)->status = S::error;  // the service refused it before anything was seen
  tick();
  tick();
  EXPECT_EQ(toasts.count(), 0);

  tap(in<PexaSwitch>(u"1-2"_s, u"usbipSwitch"_s)->switchWidget());
  tick();
  page->viewModel()->OnDeviceStatus(u"1-2"_s, S::mapped);
  tick();
  tick();
  EXPECT_EQ(toasts.count(), 0);
  EXPECT_TRUE(in<PexaSwitch>(u"1-2"_s, u"usbipSwitch"_s)->options().enabled);

  table->calls.clear();
  tap(in<PexaSwitch>(u"1-2"_s, u"usbipSwitch"_s)->switchWidget());
  EXPECT_EQ(table->calls.value(0), (QJsonArray{u"update_dev_owner_process_id"_s, u"1-2"_s, 0}));
  EXPECT_EQ(table->calls.value(1), (QJsonArray{u"update_dev_status"_s, u"1-2"_s, int(S::waitUnMap)}));
  EXPECT_EQ(events.last(), (QStringList{u"USBIP"_s, u"USBIP映射设备_关闭"_s, u"Device 1-2"_s}));
}

TEST_F(RemoteUsbipPageTest, AnotherHostsDevicesShowItsMappingOrASwitchOff) {
  table->devices = {UsbipTable::device(u"1-1"_s, u"R2"_s, S::mapped, 77),
                    UsbipTable::device(u"1-2"_s, u"R2"_s, S::waitMap, 77)};
  open();
  auto* elsewhere = in<QLabel>(u"1-1"_s, u"usbipMappedElsewhere"_s);
  ASSERT_NE(elsewhere, nullptr);
  EXPECT_EQ(elsewhere->text(), u"Mapped to another computer"_s);
  EXPECT_EQ(in<PexaSwitch>(u"1-1"_s, u"usbipSwitch"_s), nullptr);
  auto* toggle = in<PexaSwitch>(u"1-2"_s, u"usbipSwitch"_s);
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->options().enabled);
}

}  // namespace
