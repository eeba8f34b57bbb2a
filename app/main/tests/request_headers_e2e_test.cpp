// The HTTP layer as the start installs it, against the stand-in back end: every request carries
// the one user agent and the JSON content type, over the app's own TLS trust.
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "app_helper.h"
#include "await_task.h"
#include "client_mgr_fixture.h"
#include "interceptor_services.h"
#include "pexa_ssl_cert.h"
#include "push_startup.h"
#include "store_folder_provider.h"
#include "user_agent_utils.h"
#include "vn_config.h"
#include "vn_window_info.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RequestHeadersE2eTest : public ClientMgrHttpTest {
 protected:
  void SetUp() override {
    ClientMgrHttpTest::SetUp();
    const QString folder = _stores.path();
    StoreFolderProvider::set([folder] { return folder; });
    vn::test::awaitTask(VNConfig::share().init());
    // The deployment trusts the stand-in's CA, as an installation names its own roots.
    PexaSslCert::reset();
    PexaSslCert::setDeploymentRoots(testCaPem());
  }
  void TearDown() override {
    InterceptorServices::reset();
    VNWindowInfo::share().clientId.clear();
    PexaSslCert::reset();
    ClientMgrHttpTest::TearDown();
  }
  QTemporaryDir _stores;
};

TEST_F(RequestHeadersE2eTest, EveryRequestCarriesTheOneUserAgentAndJson) {
  answer(u"/console/client/features"_s, 200, QJsonObject{{u"expire_ttl"_s, 60}});
  vn::test::awaitTask(vn::app::AppHelper::initUserAgent());
  // The feature switches are the first request of the start.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !callsTo(u"/console/client/features"_s).isEmpty(); }));
  const QJsonObject headers = callsTo(u"/console/client/features"_s).first().value(u"headers"_s).toObject();
  static const QRegularExpression form(
      uR"(^VNRC/[0-9.]+ \(windows,x64,(\d+\.\d+\.\d+,)?appname=vornicRemoteClient,mainyard\)$)"_s);
  const QString agent = headers.value(u"user-agent"_s).toString();
  EXPECT_TRUE(form.match(agent).hasMatch()) << agent.toStdString();
  EXPECT_EQ(headers.value(u"content-type"_s).toString(), u"application/json"_s);
  // HTTP, web views and the push channel send the same text.
  EXPECT_EQ(agent, vn::app::AppHelper::httpUserAgent());
  EXPECT_EQ(agent, vn::app::AppHelper::webViewUserAgent());
  EXPECT_EQ(agent, vn::app::PushStartup::userAgent());
}

// A sub-window's engine has no account manager: the PC's client id it was handed by the main
// window must still name the caller, or the back end takes this PC's answers for another's.
TEST_F(RequestHeadersE2eTest, ASubWindowsRequestsCarryTheClientIdTheMainWindowHandedIt) {
  answer(u"/console/client/features"_s, 200, QJsonObject{{u"expire_ttl"_s, 60}});
  VNWindowInfo::share().clientId = u"pc-client-7"_s;
  vn::test::awaitTask(vn::app::AppHelper::initSubWindowRequests());
  ASSERT_TRUE(vn::test::waitUntil([&] { return !callsTo(u"/console/client/features"_s).isEmpty(); }));
  const QJsonObject headers = callsTo(u"/console/client/features"_s).first().value(u"headers"_s).toObject();
  EXPECT_EQ(headers.value(u"ex-clientid"_s).toString(), u"pc-client-7"_s);
  EXPECT_EQ(headers.value(u"zur-clientid"_s).toString(), u"pc-client-7"_s);
}

}  // namespace
