// The web engine's process-wide switches and the names of failed navigations.
#include <gtest/gtest.h>

#include <QtCore/QByteArrayList>

#include <vector>

#include "webview_environment.h"
#include "webview_error_status.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(WebviewEnvironmentTest, NoRemoteDebuggingPortSurvivesTheEnvironmentOrTheCommandLine) {
  qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "9222");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --remote-debugging-port=9223 --remote-allow-origins=*");
  QByteArrayList arguments{"app", "--remote-debugging-port=9224", "multi_window", "--remote-debugging-pipe", "x"};
  std::vector<char*> argv;
  for (QByteArray& argument : arguments) argv.push_back(argument.data());
  int argc = int(argv.size());
  WebviewEnvironment::prepareProcess(&argc, argv.data());
  EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING"));
  EXPECT_EQ(qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"), u"--disable-gpu"_s);
  ASSERT_EQ(argc, 3);
  EXPECT_STREQ(argv[0], "app");
  EXPECT_STREQ(argv[1], "multi_window");
  EXPECT_STREQ(argv[2], "x");

  // The first environment call sets the switches; the engine keeps them; later calls change nothing,
  // and a debugging switch among them is dropped.
  EXPECT_TRUE(WebviewEnvironment::initializeEnvironment(u"--proxy-server=socks5://10.0.0.2:1080 --remote-debugging-port=1"_s, false));
  EXPECT_FALSE(WebviewEnvironment::initializeEnvironment(u"--proxy-server=10.0.0.3:8080"_s, true));
  WebviewEnvironment::markStarted();
  EXPECT_FALSE(WebviewEnvironment::initializeEnvironment(u"--proxy-server=10.0.0.4:8080"_s, true));
  EXPECT_EQ(WebviewEnvironment::startedArguments(), u"--disable-gpu --proxy-server=socks5://10.0.0.2:1080"_s);
}

TEST(WebErrorStatusTest, EachLoadFailureHasItsName) {
  using D = WebLoadErrorDomain;
  struct Case {
    D domain;
    int code;
    bool stopped;
    const char* name;
  };
  for (const Case& c : {Case{D::connection, -102, false, "WebErrorStatusCannotConnect"},
                        Case{D::connection, -105, false, "WebErrorStatusHostNameNotResolved"},
                        Case{D::dns, -105, false, "WebErrorStatusHostNameNotResolved"},
                        Case{D::connection, -118, false, "WebErrorStatusTimeout"},
                        Case{D::connection, -101, false, "WebErrorStatusConnectionReset"},
                        Case{D::connection, -100, false, "WebErrorStatusDisconnected"},
                        Case{D::certificate, -200, false, "WebErrorStatusCertificateCommonNameIsIncorrect"},
                        Case{D::certificate, -201, false, "WebErrorStatusCertificateExpired"},
                        Case{D::certificate, -202, false, "WebErrorStatusCertificateIsInvalid"},
                        Case{D::certificate, -206, false, "WebErrorStatusCertificateRevoked"},
                        Case{D::connection, -310, false, "WebErrorStatusRedirectFailed"},
                        Case{D::connection, -324, false, "WebErrorStatusErrorHTTPInvalidServerResponse"},
                        Case{D::http, 401, false, "WebErrorStatusValidAuthenticationCredentialsRequired"},
                        Case{D::httpStatusCode, 407, false, "WebErrorStatusValidProxyAuthenticationRequired"},
                        Case{D::http, 500, false, "WebErrorStatusUnknown"},
                        Case{D::connection, -99999, false, "WebErrorStatusUnknown"},
                        Case{D::none, 0, false, "WebErrorStatusUnknown"},
                        Case{D::connection, -102, true, "WebErrorStatusOperationCanceled"}}) {
    EXPECT_EQ(WebErrorStatuses::name(WebErrorStatuses::fromLoading(int(c.domain), c.code, c.stopped)), QString::fromLatin1(c.name))
        << int(c.domain) << " " << c.code;
  }
  EXPECT_EQ(WebErrorStatuses::name(WebErrorStatus::WebErrorStatusValidProxyAuthenticationRequired),
            u"WebErrorStatusValidProxyAuthenticationRequired"_s);
}

}  // namespace
