// Waking the computer behind a KVM host, against the stand-in back end.

#include "extension_kv_mac_address_on_vn_host.h"
#include "host_standin_fixture.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace host_kvm_wakeup_test {
namespace {

class HostKvmWakeUpTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    generate(3);
    ExtensionKvMacAddressOnVNHost::_clearRememberedAddresses();
  }
  void TearDown() override {
    ExtensionKvMacAddressOnVNHost::_clearRememberedAddresses();
    HostStandinTest::TearDown();
  }
  void script(const QString& remoteId, QJsonObject fields) {
    fields.insert(u"cmd"_s, u"hosts.detail"_s);
    fields.insert(u"userid"_s, host_test::kUserId);
    fields.insert(u"remote_id"_s, remoteId);
    ASSERT_TRUE(standin().command(fields).value(u"ok"_s).toBool());
  }
  static QString id(int n) { return QString::number(2'000'000'000 + n); }
  static std::shared_ptr<VNHost> kvm(const QString& remoteId, const QString& mac) {
    QCborMap info{{u"name"_s, u"kvm"_s}};
    if (!mac.isEmpty()) info.insert(u"kvm_mac_address"_s, mac);
    return VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, remoteId}, {u"info"_s, info}});
  }
};

TEST_F(HostKvmWakeUpTest, SupportIsAWholeNumberOtherThanZero) {
  using ExtensionKvMacAddressOnVNHost::handleKvmSupportWakeUpApi;
  struct Row {
    const char* label;
    QJsonObject script;
    bool expected;
  };
  const Row rows[] = {
      {"two", {{u"wol_support"_s, 2}}, true},
      {"zero", {{u"wol_support"_s, 0}}, false},
      {"missing", {{u"wol_support_absent"_s, true}}, false},
      {"text", {{u"wol_support"_s, u"x"_s}}, false},
  };
  for (const Row& row : rows) {
    script(id(1), row.script);
    log.clear();
    EXPECT_EQ(awaitTask(handleKvmSupportWakeUpApi(id(1))), row.expected) << row.label;
  }
  EXPECT_TRUE(log.contains(u"debug:[kvmWakeUp] error: "_s)) << "the text answer";
  EXPECT_EQ(calls().filter(u"kvm-proxy"_s).last(),
            u"GET /remotes/"_s + id(1) + u"/kvm-proxy?action=get_feature_support"_s);

  standin().clearLog();
  EXPECT_FALSE(awaitTask(handleKvmSupportWakeUpApi(QString())));
  EXPECT_TRUE(calls().isEmpty());
  answer(u"GET"_s, u"/remotes/"_s + id(1) + u"/kvm-proxy"_s, 500, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(handleKvmSupportWakeUpApi(id(1))));
}

TEST_F(HostKvmWakeUpTest, WakingNeedsAnAddressAndAnAnswerWithData) {
  using ExtensionKvMacAddressOnVNHost::handleKvmOperateWakeUpByMacAddressApi;
  EXPECT_FALSE(awaitTask(handleKvmOperateWakeUpByMacAddressApi(kvm(u"77"_s, {}))));
  EXPECT_TRUE(log.contains(u"debug:param error, getKvmMacAddress: , remoteId: 77"_s));
  EXPECT_TRUE(calls().isEmpty());

  const auto host = kvm(id(2), u"aa:bb:cc:00:00:02"_s);
  EXPECT_TRUE(awaitTask(handleKvmOperateWakeUpByMacAddressApi(host)));
  EXPECT_EQ(calls(), QStringList{u"GET /remotes/"_s + id(2) +
                                 u"/kvm-proxy?action=trigger_wol&mac=aa:bb:cc:00:00:02&remote_id="_s +
                                 id(2)});
  script(id(2), {{u"wol_data"_s, false}});
  EXPECT_FALSE(awaitTask(handleKvmOperateWakeUpByMacAddressApi(host)));
  answer(u"GET"_s, u"/remotes/"_s + id(2) + u"/kvm-proxy"_s, 500, QJsonObject(), 1);
  EXPECT_FALSE(awaitTask(handleKvmOperateWakeUpByMacAddressApi(host)));
  EXPECT_TRUE(log.contains(u"debug:[kvmOperate] error: "_s));
}

}  // namespace
}  // namespace host_kvm_wakeup_test
