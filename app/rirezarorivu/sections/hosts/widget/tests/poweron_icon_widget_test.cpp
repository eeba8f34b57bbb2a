// The power-on action, the power-on control and its wait, on fakes of the smart-hardware side and
// the manual clock, with the host's details reloaded from the stand-in back end.

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include "button/pexa_button.h"
#include "device_column_type.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "host_panels_fixture.h"
#include "input/pexa_input.h"
#include "manual_time_source.h"
#include "power_on_services.h"
#include "power_on_waits.h"
#include "poweron_icon_widget.h"
#include "test_router.h"
#include "time_source.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace poweron_test {
namespace {

class BoundHardware final : public IHostHardwareSource {
 public:
  QCoro::Task<bool> loadWakeupDevices() override { co_return true; }
  std::shared_ptr<WakeupDeviceItem> hardwareInfo(const QString& remoteId) const override {
    return items.value(remoteId);
  }
  QHash<QString, std::shared_ptr<WakeupDeviceItem>> items;
};

std::shared_ptr<WakeupDeviceItem> device(const QByteArray& json) {
  return std::make_shared<WakeupDeviceItem>(WakeupDeviceItem::fromJson(hosts_test::cborObject(json)));
}

// What the smart-hardware side was asked, each with the manual clock's time.
struct Recorder {
  QStringList calls;
  bool wakeAnswer = true;
  std::optional<QMap<QString, qint64>> status;
  int result = 0;
};

class PowerOnTest : public hosts_test::HostPanelsTest {
 protected:
  void SetUp() override {
    HostPanelsTest::SetUp();
    host_sources::setHardwareSource(hardware);
    PowerOnServices services;
    services.remoteWakeupHost = [this](QString key, QString id, std::optional<QString> pwd) -> QCoro::Task<bool> {
      record.calls.append(u"wake "_s + key + u' ' + id + u' ' + pwd.value_or(u"<none>"_s));
      co_return record.wakeAnswer;
    };
    services.getSPStatus = [this](QString sn, QString time) -> QCoro::Task<std::optional<QMap<QString, qint64>>> {
      record.calls.append(u"status "_s + sn + u' ' + time);
      co_return record.status;
    };
    services.setPlugOffline = [this](QString index, QString sn) -> QCoro::Task<void> {
      record.calls.append(u"off "_s + index + u' ' + sn + u" at "_s + QString::number(clock->monotonicMs()));
      co_return;
    };
    services.setPlugOnline = [this](QString index, QString sn) -> QCoro::Task<void> {
      record.calls.append(u"on "_s + index + u' ' + sn + u" at "_s + QString::number(clock->monotonicMs()));
      co_return;
    };
    services.plugStatusResult = [this] { return record.result; };
    PowerOnServices::install(std::move(services));
    router.resize(900, 600);
    router.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&router));
  }
  void TearDown() override {
    PowerOnWaits::share().clear();
    PowerOnServices::reset();
    host_sources::setHardwareSource(nullptr);
    HostPanelsTest::TearDown();
  }

  // Host 77, offline, with a back-end woken box (or the given hardware) bound to it.
  std::shared_ptr<VNHost> offlineHost(const QByteArray& hardwareJson = R"({"device_id":1,"type":0,"sn":"B1"})",
                                      const QByteArray& extra = {}) {
    auto host = VNHost::fromRemotesJson(hosts_test::cborObject(
        R"({"remote_id":"77","info":{"name":"host 77"},"state":{"state":false,"osname":{"platform":"windows"}})" +
        extra + "}"));
    host->licenseKey = u"K"_s;
    hardware->items.insert(u"77"_s, device(hardwareJson));
    return host;
  }
  // The detail answers of the wait: offline `offlineTimes` times, then as `online` says.
  void scriptDetails(int offlineTimes, bool onlineAfter) {
    const auto body = [](bool online) {
      return QJsonObject{{u"remote"_s, QJsonObject{{u"remote_id"_s, u"77"_s},
                                                   {u"state"_s, QJsonObject{{u"state"_s, online}}}}}};
    };
    answer(u"GET"_s, u"/console/remotes/77"_s, 200, body(onlineAfter));
    if (offlineTimes > 0) answer(u"GET"_s, u"/console/remotes/77"_s, 200, body(false), offlineTimes);
  }
  // One tick of the wait, its details reload answered.
  void tick() {
    clock->advance(PowerOnWaits::kTickMs);
    EXPECT_TRUE(vn::test::waitUntil([] { return !PowerOnWaits::share().isReloading(); }));
  }
  PexaAlertDialog* dialog() const {
    QWidget* top = router.topWidget();
    return top ? top->findChild<PexaAlertDialog*>() : nullptr;
  }
  static PexaAlertDialogFooter* footer(PexaAlertDialog* shown) {
    return qobject_cast<PexaAlertDialogFooter*>(shown->footer());
  }
  static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
  PoweronIconWidget* control(const std::shared_ptr<VNHost>& host, bool iconOnly = true) {
    auto* made = new PoweronIconWidget({.host = host, .isIconOnly = iconOnly, .color = Qt::black,
                                        .iconSize = iconOnly ? 16 : 26},
                                       router.bottomPage());
    made->resize(iconOnly ? QSize(16, 16) : QSize(300, 160));
    made->show();
    QObject::connect(made, &PoweronIconWidget::toastShown, made, [this](const QString& text) { toasts.append(text); });
    return made;
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockScope{clock};
  std::shared_ptr<BoundHardware> hardware = std::make_shared<BoundHardware>();
  vn::kit::test::TestRouter router;
  Recorder record;
  QStringList toasts;
};

struct Outcome {
  QStringList events;
  void attach(const std::shared_ptr<VNHost>& host) {
    DeviceItemUtils::powerOnDevice([this] { events.append(u"failed"_s); }, host,
                                   [this] { events.append(u"password"_s); },
                                   [this] { events.append(u"success"_s); },
                                   [this](bool waking) { events.append(waking ? u"waking"_s : u"idle"_s); });
  }
};

TEST_F(PowerOnTest, ASocketOutletThatIsOnGoesOffAndTenSecondsLaterOn) {
  const auto host = offlineHost(R"({"device_id":2,"type":5,"sn":"SN","remotes":[{"number":2,"remote_id":"77"}]})");
  host->wakeupRemoteStatus = QCborMap{{u"need_pwd"_s, true}};
  ASSERT_TRUE(host->remoteWakeupNeedPwd());
  record.status = QMap<QString, qint64>{{u"2"_s, 1}};
  Outcome outcome;
  outcome.attach(host);
  ASSERT_TRUE(vn::test::waitUntil([&] { return record.calls.size() == 2; }));
  EXPECT_EQ(record.calls.at(0), u"status SN "_s + QString::number(clock->nowMs() / 1000));
  EXPECT_EQ(record.calls.at(1), u"off 2 SN at 0"_s);
  EXPECT_EQ(outcome.events, QStringList{u"waking"_s});
  clock->advance(9'999);
  EXPECT_EQ(record.calls.size(), 2);
  clock->advance(1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return outcome.events.size() == 2; }));
  EXPECT_EQ(record.calls.at(2), u"on 2 SN at 10000"_s);
  EXPECT_EQ(outcome.events, (QStringList{u"waking"_s, u"success"_s})) << "a socket never asks for a password";
}

TEST_F(PowerOnTest, SocketOutcomesTable) {
  struct Row {
    const char* label;
    std::optional<QMap<QString, qint64>> status;
    int result;
    QStringList switches;
    QString outcome;
  };
  const QList<Row> rows = {
      {"off outlet is only switched on", QMap<QString, qint64>{{u"2"_s, 0}}, 0, {u"on 2 SN"_s}, u"success"_s},
      {"a switch result other than 0", QMap<QString, qint64>{{u"2"_s, 0}}, 1, {u"on 2 SN"_s}, u"failed"_s},
      {"no entry for the outlet", QMap<QString, qint64>{{u"1"_s, 1}}, 0, {}, u"failed"_s},
      {"status unreadable", std::nullopt, 0, {}, u"failed"_s},
  };
  for (const Row& row : rows) {
    record = {};
    record.status = row.status;
    record.result = row.result;
    Outcome outcome;
    outcome.attach(offlineHost(R"({"device_id":2,"type":5,"sn":"SN","remotes":[{"number":2,"remote_id":"77"}]})"));
    ASSERT_TRUE(vn::test::waitUntil([&] { return outcome.events.size() == 2; })) << row.label;
    QStringList switches;
    for (const QString& call : record.calls.mid(1)) switches.append(call.section(u" at "_s, 0, 0));
    EXPECT_EQ(switches, row.switches) << row.label;
    EXPECT_EQ(outcome.events.last(), row.outcome) << row.label;
  }
}

TEST_F(PowerOnTest, BackEndWakeAsksForThePasswordWhenTheHostNeedsOne) {
  const auto host = offlineHost();
  host->wakeupRemoteStatus = QCborMap{{u"need_pwd"_s, true}};
  PoweronIconWidget* icon = control(host);
  click(icon);
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog() != nullptr; }));
  EXPECT_EQ(dialog()->options().title, u"Boot Password"_s);
  auto* field = dialog()->findChild<PexaInput*>(u"powerOnPwdInput"_s);
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->options().isPassword);
  EXPECT_EQ(field->options().placeholder, u"Enter boot password"_s);
  EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(record.calls.isEmpty());
  EXPECT_FALSE(icon->isWakeuping());

  click(footer(dialog())->cancelButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog() == nullptr; }));
  EXPECT_FALSE(icon->isWakeuping()) << "cancelling leaves the control idle";
  EXPECT_TRUE(record.calls.isEmpty());

  clock->advance(vn::kit::test::TestRouter::kOpenLockMs);  // the router's open lock
  click(icon);
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog() != nullptr; }));
  field = dialog()->findChild<PexaInput*>(u"powerOnPwdInput"_s);
  QTest::keyClicks(field->lineEdit(), u"pw"_s);
  EXPECT_EQ(icon->password(), u"pw"_s);
  EXPECT_EQ(footer(dialog())->sureButton()->options().text, u"Remote Power On"_s);
  click(footer(dialog())->sureButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !record.calls.isEmpty(); }));
  EXPECT_EQ(record.calls, QStringList{u"wake K 77 pw"_s});
  EXPECT_TRUE(icon->isWakeuping());
  EXPECT_EQ(PowerOnWaits::share().running(), 1) << "a yes starts the wait";
}

TEST_F(PowerOnTest, TheWaitReloadsEachTickAndTimesOutAfterTheThirteenth) {
  scriptDetails(100, false);
  PoweronIconWidget* icon = control(offlineHost());
  click(icon);
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog() != nullptr; }));
  EXPECT_EQ(record.calls, QStringList{u"wake K 77 <none>"_s});
  PexaAlertDialog* progress = dialog();
  EXPECT_EQ(progress->options().title, u"Remote Power On"_s);
  EXPECT_EQ(progress->options().content, u"Sending power on command,Device online in ~2 min..."_s);
  EXPECT_FALSE(progress->options().showCancelBtn);
  EXPECT_EQ(footer(progress)->sureButton()->options().text, u"OK"_s);
  click(footer(progress)->sureButton());
  ASSERT_TRUE(vn::test::waitUntil([&] { return dialog() == nullptr; }));

  click(icon);
  EXPECT_EQ(record.calls.size(), 1) << "a click while waking does nothing";
  for (int n = 1; n <= 12; ++n) {
    tick();
    EXPECT_EQ(callCount(u"/console/remotes/77"_s), n);
    EXPECT_TRUE(icon->isWakeuping()) << n;
  }
  EXPECT_TRUE(toasts.isEmpty());
  tick();
  EXPECT_EQ(callCount(u"/console/remotes/77"_s), 13);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !toasts.isEmpty(); }));
  EXPECT_EQ(toasts, QStringList{u"Power on timeout"_s});
  EXPECT_FALSE(icon->isWakeuping());
  EXPECT_EQ(PowerOnWaits::share().running(), 0);
  tick();
  EXPECT_EQ(callCount(u"/console/remotes/77"_s), 13) << "the wait is over";
}

TEST_F(PowerOnTest, OnlineAtTheThirdTickEndsTheWaitWithSuccess) {
  scriptDetails(2, true);
  PoweronIconWidget* icon = control(offlineHost(), false);
  click(icon);
  ASSERT_TRUE(vn::test::waitUntil([&] { return icon->isWakeuping() && PowerOnWaits::share().running() == 1; }));
  EXPECT_EQ(dialog(), nullptr) << "the preview form shows no dialog";
  const auto* first = icon->findChild<QLabel*>(u"powerOnTip"_s);
  const auto* second = icon->findChild<QLabel*>(u"powerOnTip2"_s);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->text(), u"Sending power on command,"_s);
  EXPECT_EQ(second->text(), u"Device online in ~2 min..."_s);
  EXPECT_EQ(first->font().pixelSize(), 12);
  EXPECT_EQ(first->palette().color(QPalette::WindowText), QColor(Qt::white));
  tick();
  tick();
  EXPECT_TRUE(toasts.isEmpty());
  tick();
  ASSERT_TRUE(vn::test::waitUntil([&] { return !toasts.isEmpty(); }));
  EXPECT_EQ(toasts, QStringList{u"Power on success, start remote!"_s});
  EXPECT_FALSE(icon->isWakeuping());
  EXPECT_EQ(icon->findChild<QLabel*>(u"powerOnTip"_s)->text(), u"Remote Power On"_s);
  EXPECT_FALSE(icon->findChild<QLabel*>(u"powerOnTip2"_s));
}

TEST_F(PowerOnTest, FailuresSilentHostsAndGoneControls) {
  record.wakeAnswer = false;
  PoweronIconWidget* icon = control(offlineHost());
  click(icon);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !toasts.isEmpty(); }));
  EXPECT_EQ(toasts, QStringList{u"Power on failed"_s});
  EXPECT_FALSE(icon->isWakeuping());
  EXPECT_EQ(PowerOnWaits::share().running(), 0);

  record.wakeAnswer = true;
  const auto silent = offlineHost(R"({"device_id":1,"type":0})", R"(,"is_silent_operation":true)");
  ASSERT_TRUE(silent->isSilentOperation);
  PoweronIconWidget* quiet = control(silent);
  click(quiet);
  ASSERT_TRUE(vn::test::waitUntil([&] { return PowerOnWaits::share().running() == 1; }));
  EXPECT_EQ(dialog(), nullptr) << "a silent operation gets no dialog";

  // The wait outlives its control and still ends after the 13th tick.
  scriptDetails(100, false);
  delete quiet;
  for (int n = 1; n <= 13; ++n) tick();
  EXPECT_EQ(PowerOnWaits::share().running(), 0);
  EXPECT_EQ(callCount(u"/console/remotes/77"_s), 13);

  // Without bound hardware the control is empty and a click does nothing.
  hardware->items.clear();
  PoweronIconWidget* bare = control(VNHost::fromRemotesJson(hosts_test::cborObject(R"({"remote_id":"78"})")));
  EXPECT_TRUE(bare->findChildren<QWidget*>().isEmpty());
  bare->startPowerOn();
  EXPECT_EQ(record.calls.size(), 2);
}

}  // namespace
}  // namespace poweron_test
