// The power road's sign-in as the feature manager's own services run it, against the stand-in
// back end and host side: the connector's inputs reach the host's CGI sign-in, and a sign-in the
// host accepts leaves the cookie the power action then sends.

#include <QtCore/QJsonArray>

#include "access_password_reader.h"
#include "extension_express_on_vn_host.h"
#include "host_standin_fixture.h"
#include "standin_secrets_qt.h"
#include "vn_host.h"
#include "vn_plugin_mgr_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString stateCipher(const QString& text, bool isControlled, const QString& factor) {
  return vn::service_standin::encryptAccessText(text.toUtf8(), factor, isControlled);
}

class PowerLoginE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    generate(1);
    host_sources::setPasswordCipher(&stateCipher);
  }
  void TearDown() override {
    host_sources::setPasswordCipher({});
    HostStandinTest::TearDown();
  }
  static std::shared_ptr<VNHost> host() {
    return VNHost::fromRemotesJson(QCborMap{
        {u"remote_id"_s, u"2000000001"_s},
        {u"state"_s, QCborMap{{u"fastcode"_s, u"123456789"_s}, {u"addr"_s, u"localhost"_s}}}});
  }
  static PowerLoginInputs restart() {
    PowerLoginInputs in;
    in.action = u"restart"_s;
    in.sysName = u"admin"_s;
    in.sysPwd = u"p"_s;
    in.captchaVerifyParam = u"c1"_s;
    in.sceneId = u"s1"_s;
    in.macAddr = u"00-11"_s;
    in.localFastcode = u"987654321"_s;
    in.sid = u"sid-1"_s;
    return in;
  }
  void scriptLogin(const QJsonValue& body, const QJsonArray& cookies = {}) {
    ASSERT_TRUE(standin()
                    .command({{u"cmd"_s, u"hosts.logincgi"_s}, {u"body"_s, body}, {u"cookies"_s, cookies},
                              {u"delayMs"_s, 0}})
                    .value(u"ok"_s)
                    .toBool());
  }
  // The product's own services, not a test double.
  static VnPluginMgrServices& services() {
    VnPluginMgrServices::install(nullptr);
    return VnPluginMgrServices::instance();
  }
};

TEST_F(PowerLoginE2eTest, TheConnectorsInputsReachTheHostsSignInAndItsCookieIsKept) {
  scriptLogin(QJsonObject{{u"code"_s, u"0"_s}, {u"success"_s, true}}, QJsonArray{u"a=1"_s});
  const auto target = host();
  ASSERT_FALSE(awaitTask(services().powerLogin(target, restart())));
  const auto addr = callsTo(u"/remote-addr"_s);
  ASSERT_EQ(addr.size(), 1);
  EXPECT_TRUE(addr.first().value(u"query"_s).toString().contains(u"fastcode_local=987654321"_s));
  const auto login = callsTo(u"/cgi-bin/login.cgi"_s);
  ASSERT_EQ(login.size(), 1) << "the power road did not sign in to the host";
  const QString body = login.first().value(u"body"_s).toString();
  EXPECT_TRUE(body.contains(u"name=\"username\"\r\n\r\nadmin"_s)) << body.toStdString();
  EXPECT_TRUE(body.contains(u"name=\"mac\"\r\n\r\n00-11"_s)) << body.toStdString();
  EXPECT_EQ(login.first().value(u"headers"_s).toObject().value(u"captcha-captchaverifyparam"_s).toString(), u"c1"_s);
  ASSERT_TRUE(target->cgiLoginInfo);
  EXPECT_EQ(target->cgiLoginInfo->cookie, u"a=1"_s);
}

TEST_F(PowerLoginE2eTest, ARefusedSignInIsACgiLoginFailure) {
  scriptLogin(QJsonObject{{u"code"_s, u"0"_s}, {u"success"_s, false}});
  const auto target = host();
  const auto failed = awaitTask(services().powerLogin(target, restart()));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->type, ExpressErrorType::cgiLoginFail);
  EXPECT_FALSE(target->cgiLoginInfo);
}

}  // namespace
