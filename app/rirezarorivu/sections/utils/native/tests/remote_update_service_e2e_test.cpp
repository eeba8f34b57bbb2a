// The runner's remote-update request on its channel, answered to the stand-in service through the
// native helper's own services and the service link: the index comes back as the service sent it,
// and only while the service's update tip is on.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QVariantMap>

#include <gtest/gtest.h>

#include "await_task.h"
#include "main_client_e2e.h"
#include "engine_method_channel.h"
#include "native_helper.h"
#include "native_helper_services.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

class RemoteUpdateServiceE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = vn::service_e2e::startServiceWithMainClient(); }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    ASSERT_NE(service, nullptr) << "the stand-in service did not start";
    NativeHelperServices::install(nullptr);
    NativeHelper::handleWindowsEvent();
  }
  static void request(const QVariantMap& arguments) {
    vn::test::awaitTask(vn::toolkit::EngineMethodChannel(QString::fromUtf16(NativeHelper::kUpdateVersionChannel))
                            .invokeMethod(u"onUpdateVersion"_s, arguments));
  }
  // The indexes the service was answered with, in order.
  static QList<qint64> answered() {
    QList<qint64> indexes;
    for (const QJsonObject& call : service->requests()) {
      if (call.value(u"fn"_s).toString() != u"send_remoteupdate_response"_s) continue;
      const QJsonArray args = call.value(u"args"_s).toArray();
      // The answer, then the flag that is always 1.
      EXPECT_EQ(args.at(1).toInteger(), 1);
      indexes.append(args.at(0).toInteger(-1));
    }
    return indexes;
  }
  static inline ServiceRun* service = nullptr;
};

TEST_F(RemoteUpdateServiceE2eTest, TheServiceGetsTheIndexItAskedForOnlyWhileItsTipIsOn) {
  const qsizetype before = answered().size();
  ASSERT_EQ(VNRpcclientMgr::share().setConfig(u"base"_s, u"showupdatetip"_s, u"0"_s), 0);
  request({{u"req_type"_s, 0}, {u"index"_s, 5}});
  ASSERT_EQ(VNRpcclientMgr::share().setConfig(u"base"_s, u"showupdatetip"_s, u"1"_s), 0);
  request({{u"req_type"_s, 0}, {u"index"_s, 7}});
  // No index, or one the service cannot have sent: nothing is answered.
  request({{u"req_type"_s, 0}});
  request({{u"req_type"_s, 0}, {u"index"_s, -3}});
  request({{u"req_type"_s, 0}, {u"index"_s, qint64(1) << 33}});
  request({{u"req_type"_s, 0}, {u"index"_s, 4294967295LL}});
  const bool arrived = vn::service_e2e::waitUntil([&] { return answered().size() >= before + 2; });
  EXPECT_TRUE(arrived) << [] {
    QStringList fns;
    for (const QJsonObject& call : service->requests()) fns << call.value(u"fn"_s).toString();
    return fns.join(u' ').toStdString();
  }() << " tip: " << VNRpcclientMgr::share().getConfig(u"base"_s, u"showupdatetip"_s, {}).toStdString();
  EXPECT_EQ(answered().mid(before), (QList<qint64>{7, 4294967295LL}));
}

}  // namespace
