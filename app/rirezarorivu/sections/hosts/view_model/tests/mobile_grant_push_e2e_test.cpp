// The grant gate of an ungranted phone reads the app's own push channel, linked to the push
// stand-in program: up, it offers the grant; once vn-push-ctl has the stand-in drop the link, it
// shows the alert that this device is not authorised and sends no grant.

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include "group_view_model.h"
#include "host_list_services.h"
#include "host_manager_vm.h"
#include "localization_scope.h"
#include "dialog/pexa_alert_dialog.h"
#include "push_standin_process.h"
#include "push_test_fixture.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Everything but the push channel answers here; the channel is the app's own.
class GateServices final : public HostListServices {
 public:
  bool needMobGrant() override { return true; }
  bool isPersonalAccount() override { return true; }
  QCoro::Task<> showLockedAlert(QWidget*, AlertBuilder build) override {
    alerts.append(build([this] { ++pops; }));
    co_return;
  }
  void track(const QString& page, const QString& action, const QString& value) override {
    tracks.append(page + u'|' + action + u'|' + value);
  }
  void toast(QWidget*, const QString& text) override { toasts.append(text); }

  QList<PexaAlertDialog::Options> alerts;
  QStringList tracks;
  QStringList toasts;
  int pops = 0;
};

class MobileGrantPushTest : public PushNeighboursTest {
 protected:
  void SetUp() override {
    PushNeighboursTest::SetUp();
    push = std::make_unique<vn::backend::PushStandinProcess>(QString::fromUtf8(VN_PUSH_STANDIN_PATH), folder.path());
    requests->endpoint = push->url();
    HostListServices::install(services);
    phone = VNHost::fromRemotesJson(QCborMap{
        {u"remote_id"_s, u"77"_s},
        {u"info"_s, QCborMap{{u"name"_s, u"phone"_s}, {u"os"_s, u"android"_s}}},
        {u"state"_s, QCborMap{{u"state"_s, true}}}});
    hosts.addRemoteHost(phone);
    hosts._handleMobRemotesGrantList(QCborMap{{u"remotes"_s, QCborArray()}, {u"total_remote"_s, 3}});
  }
  void TearDown() override {
    VNWebSocketMgr::share().disconnect();
    HostListServices::install(nullptr);
    push.reset();
    PushNeighboursTest::TearDown();
  }
  // One command through the stand-in's control tool.
  void pushCtl(const QJsonObject& command) {
    QProcess ctl;
    ctl.start(QString::fromUtf8(VN_PUSH_CTL_PATH),
              {u"--socket"_s, push->controlPath(), QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(ctl.waitForFinished(10'000));
    ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
  }
  static bool waitUntil(const std::function<bool()>& done) { return vn::test::waitUntil(done, 8000); }
  bool check() {
    return awaitTaskFor(vm.checkMobileGrant(phone, nullptr, [](std::shared_ptr<VNHost>) {}, PluginType::desktop));
  }

  QTemporaryDir folder;
  std::unique_ptr<vn::backend::PushStandinProcess> push;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<GateServices> services = std::make_shared<GateServices>();
  VNHostMgr hosts;
  GroupViewModel groups{hosts};
  HostManagerVm vm{hosts, groups, [](const QString&, const QString&) {}};
  std::shared_ptr<VNHost> phone;
};

TEST_F(MobileGrantPushTest, TheGateFollowsTheAppsPushChannel) {
  VNWebSocketMgr& channel = VNWebSocketMgr::share();
  channel.loginSuccess();
  ASSERT_TRUE(waitUntil([this] { return push->hasClient(); }));
  pushCtl({{u"cmd"_s, u"brokerSession"_s}, {u"sessionId"_s, u"sess-1"_s}, {u"ttl"_s, 60000}});
  ASSERT_TRUE(waitUntil([&channel] { return channel.isConnect(); }));

  EXPECT_FALSE(check());
  ASSERT_EQ(services->alerts.size(), 1);
  EXPECT_TRUE(services->alerts.first().content->endsWith(u"up to 3 mobile devices at the same time."_s))
      << services->alerts.first().content->toStdString();
  EXPECT_EQ(services->tracks, QStringList{u"导航_设备|远程移动设备授权弹窗|"_s});
  services->alerts.first().cancelCallback();

  pushCtl({{u"cmd"_s, u"drop"_s}});
  ASSERT_TRUE(waitUntil([&channel] { return !channel.isConnect(); }));
  services->alerts.clear();
  services->tracks.clear();
  EXPECT_FALSE(check());
  ASSERT_EQ(services->alerts.size(), 1);
  const PexaAlertDialog::Options& alert = services->alerts.first();
  EXPECT_EQ(alert.title, u"Remote mobile"_s);
  EXPECT_EQ(alert.content, u"This device is not authorized. Please authorize before remote access"_s);
  EXPECT_FALSE(alert.showCancelBtn);
  EXPECT_TRUE(services->tracks.isEmpty()) << "no grant offered";
  alert.sureCallback();
  EXPECT_EQ(services->pops, 2);
  EXPECT_TRUE(services->toasts.isEmpty());
}

}  // namespace
