// The web view's proxy: the network settings read into a proxy, and the first page of a process
// whose runtime check carried a SOCKS5 proxy going through a real SOCKS5 server.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <memory>

#include "await_task.h"
#include "backend_standin_process.h"
#include "box_store.h"
#include "pexa_ssl_cert.h"
#include "proxy_peers.h"
#include "rire_dedodir_webview.h"
#include "shared_preferences_utils.h"
#include "wait_until.h"
#include "web_view_runtime_check.h"
#include "webview_option_utils.h"
#include "webview_proxy_utils.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Before the engine starts: loopback pages are not exempt from the proxy here, so the test's
// pages on 127.0.0.1 show whether the proxy is used.
const bool kProxyPrepared = [] {
  // This initialiser runs before main(), so the flags are in the environment before
  // prepareProcess() and before any test can create a view.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--proxy-bypass-list=<-loopback>");
  RireDedodir::prepareProcess();
  return true;
}();

TEST(WebviewProxyConfigTest, TheNetworkSettingsAsTheWebViewsProxy) {
  struct Case {
    const char* open;
    const char* address;
    // A QVariant because the port may come as text or as a number; the rows cover both.
    QVariant port;
    const char* type;
    QString expectedAddress;
    int expectedPort;
  };
  for (const Case& c : {Case{"1", "10.0.0.2", u"1080"_s, "2", u"socks5://10.0.0.2"_s, 1080},
                        Case{"1", "10.0.0.2", u"8080"_s, "1", u"10.0.0.2"_s, 8080},
                        Case{"1", "10.0.0.2", 3128, "", u"10.0.0.2"_s, 3128},
                        Case{"0", "10.0.0.2", u"1080"_s, "2", QString(), 0},
                        Case{"", "10.0.0.2", u"1080"_s, "2", QString(), 0},
                        Case{"1", "10.0.0.2", u"x"_s, "2", u"socks5://10.0.0.2"_s, 0},
                        Case{"1", "10.0.0.2", u"70000"_s, "1", u"10.0.0.2"_s, 0}}) {
    const ProxyConfig config = WebviewProxyUtils::proxyConfigOf(QString::fromLatin1(c.open), QString::fromLatin1(c.address),
                                                                c.port, QString::fromLatin1(c.type));
    EXPECT_EQ(config.address, c.expectedAddress) << c.open << " " << c.type;
    EXPECT_EQ(config.port, c.expectedPort) << c.open << " " << c.type;
    // Port 0 is no proxy for the view, whatever the address.
    WebViewOption option;
    option.proxyHost = config.address;
    option.proxyPort = config.port;
    EXPECT_EQ(option.hasProxy(), c.expectedPort != 0);
  }
}

// The settings must be stored before the runtime check starts, since its probe view hands them to
// the engine. The test then loads a page through a second view and looks for that page's port in
// the proxy's log.
TEST(WebviewProxyE2eTest, TheFirstPageGoesThroughTheSocks5ProxyOfTheSettings) {
  ASSERT_TRUE(kProxyPrepared);
  vn::test::peers::MicrosocksPeer socks;
  if (vn::test::peers::MicrosocksPeer::program().empty()) GTEST_SKIP() << "microsocks is not installed";
  ASSERT_TRUE(socks.start());
  QTemporaryDir dir;
  vn::backend::BackendStandinProcess standin(QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir.path(), {u"web=https"_s});
  QFile ca(standin.caPem());
  ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
  PexaSslCert::setDeploymentRoots(ca.readAll());
  // Comes before the first setData() so that the proxy settings are written under the temporary
  // directory.
  BoxStore::share().setBaseFolder(dir.filePath(u"boxes"_s));
  ASSERT_TRUE(awaitTask(SharedPreferencesUtils::setData(u"proxy_open"_s, u"1"_s)));
  ASSERT_TRUE(awaitTask(SharedPreferencesUtils::setData(u"proxy_type"_s, u"2"_s)));
  ASSERT_TRUE(awaitTask(SharedPreferencesUtils::setData(u"proxy_address"_s, u"127.0.0.1"_s)));
  // The proxy's port is read after start() and stored as text, the form the settings use.
  ASSERT_TRUE(awaitTask(SharedPreferencesUtils::setData(u"proxy_port"_s, QString::number(socks.port()))));

  // The runtime check's probe is the process's first view: it sets the engine's proxy.
  WebViewRuntimeCheck::Services services = WebViewRuntimeCheck::defaultServices();
  // Fixed answers replace these two services, so the outcome does not depend on what runs on the
  // test computer; the other services stay the default ones.
  services.isServiceConnected = [] { return false; };
  services.checkNodeExist = [] { return false; };
  WebViewRuntimeCheck check(services);
  awaitTask(check.initialize(), std::chrono::seconds(60));
  ASSERT_EQ(check.state(), WebViewRuntimeCheck::State::success);

  const QString page = u"https://"_s + standin.authority(u"web"_s) + u"/webtest/proxied.html"_s;
  WebViewOption option = WebviewOptionUtils::buildWebViewOption(nullptr, page);
  // With no proxy in the option, a proxied load can only come from what the process set up
  // earlier.
  EXPECT_FALSE(option.hasProxy()) << "a page's own option carries no proxy";
  std::unique_ptr<IWebviewPlatform> view(RireDedodir::createWebview(std::move(option)));
  view->resize(400, 300);
  view->show();
  // The page reports itself by a call to the "webtest" route with its name, which shows that its
  // script ran and not merely that a request was made.
  const auto reported = [&standin] {
    for (const QJsonObject& call : standin.calls()) {
      if (call.value(u"route"_s) == u"webtest"_s && call.value(u"page"_s) == u"proxied"_s) return true;
    }
    return false;
  };
  ASSERT_TRUE(vn::test::waitUntil(reported, 30000)) << socks.log();
  const std::string port = std::to_string(standin.port(u"web"_s));
  // A direct connection would also produce the page's report, so the web server's port must appear
  // in the proxy's log as well.
  EXPECT_NE(socks.log().find(port), std::string::npos) << socks.log();
  view->webview_dispose();
  PexaSslCert::reset();
  BoxStore::share().setBaseFolder({});
}

}  // namespace
