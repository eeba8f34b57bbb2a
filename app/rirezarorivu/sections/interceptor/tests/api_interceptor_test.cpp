#include "api_interceptor.h"
#include "chain_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using ApiInterceptorTest = ChainTest;

TEST_F(ApiInterceptorTest, IdentityAndLanguageHeaders) {
  fire(appRequest());
  QJsonObject headers = callHeaders().last();
  EXPECT_EQ(headers.value(u"zur-clientid"_s).toString(), u"client-1"_s);
  EXPECT_EQ(headers.value(u"ex-clientid"_s).toString(), u"client-1"_s);
  EXPECT_EQ(headers.value(u"accept-language"_s).toString(), u"zh-CN"_s);
  EXPECT_EQ(headers.value(u"country-region"_s).toString(), u"CN"_s);
  EXPECT_EQ(headers.value(u"user-agent"_s).toString(), u"VornicTest/1.0"_s);

  uiLocale = QLocale(QLocale::Japanese, QLocale::Japan);
  clientId.clear();
  fire(appRequest());
  headers = callHeaders().last();
  EXPECT_EQ(headers.value(u"accept-language"_s).toString(), u"ja-JP"_s);
  EXPECT_EQ(headers.value(u"country-region"_s).toString(), u"JP"_s);
  EXPECT_FALSE(headers.contains(u"zur-clientid"_s));
  EXPECT_FALSE(headers.contains(u"ex-clientid"_s));
}

TEST_F(ApiInterceptorTest, HostsAreRewrittenByKindAndFlag) {
  // The standard API host is a dead port: only the rewrite reaches the stand-in.
  auto standard = appRequest(u"/std"_s);
  standard->host = HostType::stdApi;
  EXPECT_EQ(fire(standard).statusCode, 200);
  EXPECT_EQ(standin().calls().last().value(u"host"_s).toString(), u"api"_s);

  auto upload = appRequest(u"/upload"_s);
  upload->host = HostType::stdApi;
  upload->moreExtra = {{u"hostApi"_s, u"log_upload_api"_s}};
  fire(upload);
  EXPECT_EQ(standin().calls().last().value(u"host"_s).toString(), u"log"_s);

  VNHttpConfig::setBaseUrl(HostType::orderApi, standin().authority(u"log"_s));
  auto other = appRequest(u"/order"_s);
  other->host = HostType::orderApi;
  fire(other);
  EXPECT_EQ(standin().calls().last().value(u"host"_s).toString(), u"log"_s);
  // Each address was asked once and kept.
  fire(standard);
  EXPECT_EQ(mainWindow.asked, (QStringList{u"getClientApi"_s, u"getLogUploadApi"_s}));
}

TEST_F(ApiInterceptorTest, ANewSignInFetchesTheAddressAgain) {
  auto standard = appRequest();
  standard->host = HostType::stdApi;
  fire(standard);
  fire(standard);
  EXPECT_EQ(mainWindow.asked.count(u"getClientApi"_s), 1);
  accountChanged = true;
  mainWindow.clientApi = standin().authority(u"log"_s);
  fire(standard);
  EXPECT_EQ(mainWindow.asked.count(u"getClientApi"_s), 2);
  EXPECT_EQ(standin().calls().last().value(u"host"_s).toString(), u"log"_s);
}

TEST_F(ApiInterceptorTest, AnEmptyAddressLeavesTheHostAndIsAskedAgain) {
  mainWindow.clientApi.clear();
  auto standard = appRequest();
  standard->host = HostType::stdApi;
  EXPECT_EQ(fireFailing(standard).code, -1);  // stays on the dead standard host
  EXPECT_EQ(fireFailing(standard).code, -1);
  EXPECT_EQ(mainWindow.asked.count(u"getClientApi"_s), 2);
  EXPECT_GE(countNetworkFailures(), 2);
}

TEST(ApiInterceptorDomain, ChangeDomainTable) {
  const QUrl base(u"https://std.example:9443/p/q?a=1"_s);
  EXPECT_EQ(ApiInterceptor::changeDomain(base, u"client.example:8443"_s).toString(),
            u"https://client.example:8443/p/q?a=1"_s);
  EXPECT_EQ(ApiInterceptor::changeDomain(QUrl(u"https://std.example/p"_s), u"client.example"_s)
                .toString(),
            u"https://client.example/p"_s);
  EXPECT_EQ(ApiInterceptor::changeDomain(base, u"client.example:x"_s).toString(),
            u"https://client.example:9443/p/q?a=1"_s);
  EXPECT_EQ(ApiInterceptor::changeDomain(base, QString()), base);
}

}  // namespace
