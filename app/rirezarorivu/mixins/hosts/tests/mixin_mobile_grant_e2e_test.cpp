// Granting and revoking a phone from the menu through the real dialog, the host list view model
// and the stand-in back end's grant routes.
#include <QtCore/QJsonDocument>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "global.h"
#include "group_view_model.h"
#define VN_HOSTLIST_TEST_NO_QSTRING_PRINT
#include "host_list_fixture.h"
#include "host_manager_vm.h"
#include "host_list_services_fake.h"
#include "manual_time_source.h"
#include "mixin_mobile_grant.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "row_services_recorder.h"
#include "theme_config.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "kit/kit_text.h"
#include "wait_until.h"

namespace {

class MobileGrantTest : public hostlist_test::HostListStandinTest {
 protected:
  void SetUp() override {
    hostlist_test::HostListStandinTest::SetUp();
    clock = std::make_shared<vn::toolkit::ManualTimeSource>();
    clockScope = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
    PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
    PexaRouterDelegate::clearEngineCallbacks();
    RouterKitBridge::install();
    window = std::make_unique<QWidget>();
    window->resize(1000, 700);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    delegate = new PexaRouterDelegate({router_test::page(u"/root"_s)}, u"rootDelegate"_s, window.get());
    layout->addWidget(delegate->build(window.get()));
    Global::setHomeRouterDelegate(delegate);
    PexaRootRouter::install(window.get(), delegate);
    window->show();
    pass();
    rows->vm = &vm;
    HostRowActionServices::install(rows);
    phone = hostlist_test::host({u"77"_s, u"phone"_s, true, u"android"_s});
    mgr.addRemoteHost(phone);
    mgr._handleMobRemotesGrantList(QCborMap{{u"remotes"_s, QCborArray()}, {u"total_remote"_s, 3}});
  }
  void TearDown() override {
    HostRowActionServices::install(nullptr);
    Global::setHomeRouterDelegate(nullptr);
    window.reset();
    PexaRouterDelegate::clearEngineCallbacks();
    clockScope.reset();
    hostlist_test::HostListStandinTest::TearDown();
  }
  // Only while no request is out.
  void pass() {
    clock->advance(PexaRouterDelegate::kOpenLockMs + 1);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  PexaAlertDialog* alert() const {
    for (PexaAlertDialog* dialog : window->findChildren<PexaAlertDialog*>()) {
      if (dialog->isVisible()) return dialog;
    }
    return nullptr;
  }
  void sure() {
    auto* footer = qobject_cast<PexaAlertDialogFooter*>(alert()->footer());
    ASSERT_NE(footer, nullptr);
    QTest::mouseClick(footer->sureButton(), Qt::LeftButton, {}, footer->sureButton()->rect().center());
  }
  static QString toastText() {
    ToastWidget* toast = BaseToast::toastWidget();
    return toast != nullptr && toast->text() != nullptr ? toast->text()->options().text : QString();
  }
  void grant(std::function<void()> finish) {
    MixinMobileGrant::mobileGrant(delegate->context(), phone, [this] { events << u"cancel"_s; }, std::move(finish));
    pass();
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock;
  std::unique_ptr<vn::toolkit::ScopedTimeSource> clockScope;
  std::unique_ptr<QWidget> window;
  PexaRouterDelegate* delegate = nullptr;
  std::shared_ptr<RecordingRowServices> rows = std::make_shared<RecordingRowServices>();
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
  std::shared_ptr<VNHost> phone;
  QStringList events;
};

TEST_F(MobileGrantTest, GrantingAsksThenPostsTheGrantRunsTheFinishedActionBeforeClosingAndToasts) {
  EXPECT_TRUE(MixinMobileGrant::hasMobileGrant(phone));
  EXPECT_FALSE(MixinMobileGrant::hasMobileGrant(hostlist_test::host({u"90"_s, u"pc"_s})));
  standin().clearLog();
  bool openAtFinish = false;
  grant([&] {
    openAtFinish = alert() != nullptr;
    events << u"finish"_s;
  });
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->options().title, u"Grant remote"_s);
  EXPECT_EQ(alert()->options().content, u"Grant to remote this device?"_s);
  EXPECT_TRUE(alert()->options().showCloseButton);
  sure();
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.contains(u"finish"_s); }));
  EXPECT_TRUE(openAtFinish) << "the finished action runs before the dialog closes";
  pass();
  EXPECT_EQ(alert(), nullptr);
  EXPECT_EQ(toastText(), u"Granted"_s);
  EXPECT_TRUE(phone->isMobGranted.value_or(false));
  const QList<QJsonObject> posted = callsTo(u"/remote-grant/grant"_s);
  ASSERT_EQ(posted.size(), 1);
  EXPECT_EQ(QJsonDocument::fromJson(posted.front().value(u"body"_s).toString().toUtf8()).object(),
            (QJsonObject{{u"remote_id"_s, 77}}));
  // The list is fetched again after the grant, without the dialog waiting for it.
  EXPECT_TRUE(vn::test::waitUntil([this] { return calls().contains(u"GET /remote-grant"_s); }));
  EXPECT_EQ(rows->tracks, QStringList{u"设备_设备详情|授权可控制|可控制"_s});
}

TEST_F(MobileGrantTest, ARemoteIdThatIsNoNumberIsSentAsZero) {
  phone = hostlist_test::host({u"abc"_s, u"odd phone"_s, true, u"android"_s});
  mgr.addRemoteHost(phone);
  answer(u"POST"_s, u"/remote-grant/grant"_s, 200, QJsonObject{{u"code"_s, 0}}, 1);
  standin().clearLog();
  grant([this] { events << u"finish"_s; });
  sure();
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.contains(u"finish"_s); }));
  pass();
  const QList<QJsonObject> posted = callsTo(u"/remote-grant/grant"_s);
  ASSERT_EQ(posted.size(), 1);
  EXPECT_EQ(QJsonDocument::fromJson(posted.front().value(u"body"_s).toString().toUtf8()).object(),
            (QJsonObject{{u"remote_id"_s, 0}}));
}

TEST_F(MobileGrantTest, AFailedGrantToastsAndLeavesTheFlag) {
  answer(u"POST"_s, u"/remote-grant/grant"_s, 500, QJsonObject{}, 1);
  grant([this] { events << u"finish"_s; });
  sure();
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.contains(u"finish"_s); }));
  pass();
  EXPECT_EQ(toastText(), u"Grant failed"_s);
  EXPECT_FALSE(phone->isMobGranted.value_or(false));
}

TEST_F(MobileGrantTest, RevokingAGrantedPhoneDeletesItsGrant) {
  phone->isMobGranted = true;
  answer(u"DELETE"_s, u"/remote-grant/77"_s, 200, QJsonObject{{u"code"_s, 0}}, 1);
  standin().clearLog();
  grant([this] { events << u"finish"_s; });
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->options().title, u"Revoke"_s);
  EXPECT_EQ(alert()->options().content, u"Revoke control permission?"_s);
  sure();
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.contains(u"finish"_s); }));
  pass();
  EXPECT_TRUE(calls().contains(u"DELETE /remote-grant/77"_s));
  EXPECT_EQ(toastText(), u"Revoked"_s);
  EXPECT_FALSE(phone->isMobGranted.value_or(true));
  EXPECT_EQ(rows->tracks, QStringList{u"设备_设备详情|授权可控制|不可控制"_s});
}

TEST_F(MobileGrantTest, AFailedRevokeToastsAndKeepsTheGrant) {
  phone->isMobGranted = true;
  answer(u"DELETE"_s, u"/remote-grant/77"_s, 500, QJsonObject{}, 1);
  grant([this] { events << u"finish"_s; });
  sure();
  ASSERT_TRUE(vn::test::waitUntil([this] { return events.contains(u"finish"_s); }));
  pass();
  EXPECT_EQ(toastText(), u"Revoke failed"_s);
  EXPECT_TRUE(phone->isMobGranted.value_or(false));
}

TEST_F(MobileGrantTest, CancelRunsTheCancelActionAndSendsNothing) {
  standin().clearLog();
  grant([this] { events << u"finish"_s; });
  auto* footer = qobject_cast<PexaAlertDialogFooter*>(alert()->footer());
  ASSERT_NE(footer, nullptr);
  QTest::mouseClick(footer->cancelButton(), Qt::LeftButton, {}, footer->cancelButton()->rect().center());
  pass();
  EXPECT_EQ(events, QStringList{u"cancel"_s});
  EXPECT_EQ(alert(), nullptr);
  EXPECT_TRUE(callsTo(u"/remote-grant/grant"_s).isEmpty());
}

}  // namespace
