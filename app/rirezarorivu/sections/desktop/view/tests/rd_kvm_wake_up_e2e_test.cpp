// The KVM no-signal view's "Power On Now" against the stand-in back end: the host manager's own
// request reaches "/remotes/<id>/kvm-proxy" with the host's MAC address, and the view logs what
// the answer meant.
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "await_task.h"
#include "host_standin_fixture.h"
#include "subview/rd_kvm_wake_up_widget.h"
#include "vn_host.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace rd_kvm_wake_up_test {
namespace {

class KvmWakeUpE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    generate(2);
    KvmWakeUpWidget::wakeUpRequest() = nullptr;
  }
  static QString id(int n) { return QString::number(2'000'000'000 + n); }
  static std::shared_ptr<VNHost> kvm(const QString& remoteId, const QString& mac) {
    return VNHost::fromRemotesJson(QCborMap{
        {u"remote_id"_s, remoteId}, {u"info"_s, QCborMap{{u"name"_s, u"kvm"_s}, {u"kvm_mac_address"_s, mac}}}});
  }
  // "Power On Now", as the user follows the link.
  static void powerOn(KvmWakeUpWidget& view) {
    auto* link = view.findChild<QLabel*>(u"kvmWakeupStartPower"_s);
    ASSERT_NE(link, nullptr);
    Q_EMIT link->linkActivated(u"#"_s);
  }
  bool logged(const QString& text) const { return log.contains(text); }
};

TEST_F(KvmWakeUpE2eTest, PowerOnNowSendsTheWakeUpThroughTheKvmProxyAndLogsTheAnswer) {
  int before = 0;
  KvmWakeUpWidget view({u"No Display"_s, kvm(id(1), u"aa:bb:cc:00:00:01"_s), {}, [&before] { ++before; }});
  powerOn(view);
  ASSERT_TRUE(vn::test::waitUntil([&] {
    return logged(u"info:[rd_kvm_wake_up_widget] [_handleWakeUpByMacAddress] wakeup message sent successfully"_s);
  }));
  EXPECT_EQ(before, 1);
  EXPECT_EQ(calls().filter(u"kvm-proxy"_s),
            QStringList{u"GET /remotes/"_s + id(1) + u"/kvm-proxy?action=trigger_wol&mac=aa:bb:cc:00:00:01&remote_id="_s +
                        id(1)});

  // The back end's answer without data: the view says the address may be wrong.
  standin().clearLog();
  ASSERT_TRUE(standin()
                  .command({{u"cmd"_s, u"hosts.detail"_s},
                            {u"userid"_s, host_test::kUserId},
                            {u"remote_id"_s, id(1)},
                            {u"wol_data"_s, false}})
                  .value(u"ok"_s)
                  .toBool());
  powerOn(view);
  EXPECT_TRUE(vn::test::waitUntil([&] {
    return logged(u"error:[rd_kvm_wake_up_widget] [_handleWakeUpByMacAddress] failed to send wakeup message, MAC "
                  u"address may be invalid"_s);
  }));
  EXPECT_EQ(calls().filter(u"kvm-proxy"_s).size(), 1);
}

TEST_F(KvmWakeUpE2eTest, WithoutAHostNothingIsAsked) {
  KvmWakeUpWidget view({u"No Display"_s, nullptr, {}, {}});
  powerOn(view);
  EXPECT_TRUE(vn::test::waitUntil([&] {
    return logged(u"error:[rd_kvm_wake_up_widget] [_handleWakeUpByMacAddress] host is null, cannot send wakeup message"_s);
  }));
  EXPECT_TRUE(calls().filter(u"kvm-proxy"_s).isEmpty());
}

}  // namespace
}  // namespace rd_kvm_wake_up_test
