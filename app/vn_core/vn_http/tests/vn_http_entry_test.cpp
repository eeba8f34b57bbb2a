#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include "await_task.h"
#include "http_connection_client.h"
#include "i_main_window_messenger.h"
#include "pexa_http.h"
#include "vn_http.h"
#include "main_window_link.h"
#include "vn_base_request.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class PlainRequest final : public VNBaseRequest {
 public:
  HostType kind = HostType::userApi;
  HostType getHostType() const override { return kind; }
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getPath() const override { return u"/p"_s; }
};

class NoTokenRequest final : public VNBaseRequest {
 public:
  HostType getHostType() const override { return HostType::clientApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override { return u"/clients"_s; }
  bool accessTokenSupport() const override { return false; }
  bool forbidRefreshToken() const override { return true; }
};

// The host comes from the installation (a stack on another port points the app there with its
// own settings file); the environment's host wins over both.
TEST(VNHttpConfigTest, TheDefaultHostIsAnInstallationSettingThatTheEnvironmentOverrides) {
  QTemporaryDir dir;
  QFile settings(dir.filePath(u"install-settings.ini"_s));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[backend]\napi_host=127.0.0.1:40123\n");
  settings.close();
  qputenv("VN_INSTALL_SETTINGS", QFile::encodeName(settings.fileName()));
  VNHttpConfig::resetHosts();
  EXPECT_EQ(VNHttpConfig::getBaseUrl(HostType::clientApi), u"127.0.0.1:40123"_s);
  qputenv("VN_BACKEND_HOST", "other.local:9");
  VNHttpConfig::resetHosts();
  EXPECT_EQ(VNHttpConfig::getBaseUrl(HostType::clientApi), u"other.local:9"_s);
  qunsetenv("VN_BACKEND_HOST");
  qunsetenv("VN_INSTALL_SETTINGS");
  VNHttpConfig::resetHosts();
  // The build's own file points at the stand-in back end.
  EXPECT_EQ(VNHttpConfig::getBaseUrl(HostType::clientApi), u"127.0.0.1:18443"_s);
}

// A token names its service host without a port; on an installation whose back end listens on
// another port the host is reached there, and a host that names its own port keeps it.
TEST(VNHttpConfigTest, AHostWithoutAPortTakesTheInstallationsPort) {
  struct Case {
    const char* installation;
    QString authority;
    QString expected;
  };
  const Case cases[] = {
      {"127.0.0.1:43239", u"127.0.0.1"_s, u"127.0.0.1:43239"_s},
      {"127.0.0.1:43239", u"token.local"_s, u"token.local:43239"_s},
      {"127.0.0.1:43239", u"127.0.0.1:50001"_s, u"127.0.0.1:50001"_s},
      {"127.0.0.1:43239", u"[::1]"_s, u"[::1]:43239"_s},
      {"127.0.0.1:43239", u"[::1]:8443"_s, u"[::1]:8443"_s},
      {"127.0.0.1:43239", u"::1"_s, u"::1"_s},  // a bare IPv6 address is no host:port
      {"127.0.0.1:43239", QString(), QString()},
      {"api.example.com", u"token.example.com"_s, u"token.example.com"_s},
      {"api.example.com:notaport", u"token.example.com"_s, u"token.example.com"_s},
      {"api.example.com:0", u"token.example.com"_s, u"token.example.com"_s},
  };
  for (const Case& c : cases) {
    qputenv("VN_BACKEND_HOST", c.installation);
    EXPECT_EQ(VNHttpConfig::withInstallationPort(c.authority), c.expected)
        << c.installation << " " << c.authority.toStdString();
  }
  qunsetenv("VN_BACKEND_HOST");
}

TEST(VNHttpConfigTest, EveryKindHasAHostAndUnknownKindsUseTheStandardOne) {
  VNHttpConfig::resetHosts();
  EXPECT_EQ(VNHttpConfig::getBaseUrl(HostType::orderApi), VNHttpConfig::defaultHost());
  EXPECT_FALSE(VNHttpConfig::defaultHost().isEmpty());
  VNHttpConfig::setBaseUrl(HostType::stdApi, u"std.local:1"_s);
  VNHttpConfig::setBaseUrl(HostType::userApi, u"user.local:2"_s);
  EXPECT_EQ(VNHttpConfig::getBaseUrl(HostType::userApi), u"user.local:2"_s);
  EXPECT_EQ(VNHttpConfig::getBaseUrl(static_cast<HostType>(99)), u"std.local:1"_s);
  VNHttpConfig::setBaseUrl(HostType::paymentApi, QString());
  EXPECT_EQ(VNHttpConfig::getBaseUrl(HostType::paymentApi), u"std.local:1"_s);
  VNHttpConfig::resetHosts();
}

TEST(VNBaseRequestTest, HostFlagsAndConnectTimeout) {
  VNHttpConfig::setBaseUrl(HostType::userApi, u"user.local:2"_s);
  PlainRequest plain;
  EXPECT_EQ(plain.url(), u"https://user.local:2/p"_s);
  EXPECT_EQ(plain.connectTimeoutMs(), 5000);
  EXPECT_FALSE(plain.receiveTimeoutMs.has_value());
  EXPECT_EQ(plain.extraMap(), (QCborMap{{u"accessTokenSupport"_s, true}, {u"forbidRefreshToken"_s, false}}));
  EXPECT_EQ(NoTokenRequest().extraMap(),
            (QCborMap{{u"accessTokenSupport"_s, false}, {u"forbidRefreshToken"_s, true}}));
  VNHttpConfig::resetHosts();
}

// An engine whose option is still being made holds its requests: none goes out with the option it
// had, each goes out with the one installed, and a release without an option lets them go too.
TEST(VNHttpGateTest, RequestsFiredBeforeTheOptionWaitForIt) {
  int early = 0;
  int installed = 0;
  BaseOption before = BaseOption::defaults();
  before.connectionClientFactory = [&early] {
    ++early;
    return HttpClientFactoryRegistry::create(std::nullopt);
  };
  PexaHttp::share().setBaseOption(before);
  // Nothing listens on port 9 of this address: a request that goes out fails at once.
  VNHttpConfig::setBaseUrl(HostType::userApi, u"127.0.0.1:9"_s);
  const auto fireOnce = [] {
    return []() -> QCoro::Task<bool> {
      try {
        auto call = VNHttp::share().fire(std::make_shared<PlainRequest>());
        co_await std::move(call);
      } catch (...) {
      }
      co_return true;
    }();
  };

  VNHttp::share().holdRequestsUntilBaseOption();
  QCoro::Task<bool> held = fireOnce();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(held.isReady());
  EXPECT_EQ(early, 0) << "a request went out before the engine's option";
  BaseOption option = BaseOption::defaults();
  option.connectionClientFactory = [&installed] {
    ++installed;
    return HttpClientFactoryRegistry::create(std::nullopt);
  };
  VNHttp::share().initBaseOption(option);
  EXPECT_TRUE(vn::test::awaitTask(std::move(held)));
  EXPECT_EQ(installed, 1);
  EXPECT_EQ(early, 0);

  // The option's making failed: a release lets held requests go with what is set.
  VNHttp::share().holdRequestsUntilBaseOption();
  QCoro::Task<bool> again = fireOnce();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(again.isReady());
  VNHttp::share().releaseRequests();
  EXPECT_TRUE(vn::test::awaitTask(std::move(again)));
  EXPECT_EQ(installed, 2);
  // Nothing held: a request goes straight out.
  EXPECT_TRUE(vn::test::awaitTask(fireOnce()));
  EXPECT_EQ(installed, 3);
  PexaHttp::share().setBaseOption(BaseOption::defaults());
  VNHttpConfig::resetHosts();
}

// The main window answers its own messages.
class MainWindowSelf final : public IMainWindowMessenger {
 public:
  QCborValue info;
  QStringList asked;
  bool isSubWindow() const override { return false; }
  QCoro::Task<QCborValue> sendMessageToMain(QString method, QCborMap request) override {
    asked << method;
    if (method == u"getMainInfo"_s) {
      QCborValue answer = info;
      co_return answer;
    }
    co_return QCborValue(request);
  }
};

TEST(VNWindowInfoRequestsTest, TokenAndAccountHandOver) {
  EXPECT_EQ(vn::test::awaitTask(VNWindowInfoRequests::getTokenAsync()), QString());  // no link
  MainWindowSelf self;
  MainWindowLink::setMessenger(&self);
  EXPECT_FALSE(MainWindowLink::isSubWindow());
  self.info = QCborMap{{u"name"_s, u"n"_s}};
  EXPECT_EQ(vn::test::awaitTask(VNWindowInfoRequests::getTokenAsync()), QString());
  self.info = QCborMap{{u"token"_s, u"t-1"_s}};
  EXPECT_EQ(vn::test::awaitTask(VNWindowInfoRequests::getTokenAsync()), u"t-1"_s);
  self.info = QCborValue(u"not a map"_s);
  EXPECT_EQ(vn::test::awaitTask(VNWindowInfoRequests::getTokenAsync()), QString());
  const QCborMap account{{u"account"_s, u"a"_s}};
  EXPECT_EQ(vn::test::awaitTask(VNWindowInfoRequests::attachAccount(account)), QCborValue(account));
  vn::test::awaitTask(VNWindowInfoRequests::forceLoginAccount(account));
  EXPECT_EQ(self.asked, (QStringList{u"getMainInfo"_s, u"getMainInfo"_s, u"getMainInfo"_s,
                                     u"attachAccount"_s, u"forceLoginAccount"_s}));
  MainWindowLink::setMessenger(nullptr);
}

}  // namespace
