// The web pages' hosts and addresses: which pages the bridge hears and which get the token, the
// address builders and the mobile token interceptor, the shop sign-in, the token hand-over and
// the pay answer, on a controller without a browser.
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "account_web_pages.h"
#include "await_task.h"
#include "fake_page_controller.h"
#include "kit/kit_future.h"
#include "mobile_web_token_interceptor.h"
#include "recording_logger.h"
#include "uri_utils.h"
#include "vn_logger.h"
#include "vornshop_web_auth_helper.h"
#include "wait_until.h"
#include "web_channel_handle.h"
#include "web_page_hosts.h"
#include "web_page_settings_fixture.h"
#include "web_view_utils.h"
#include "webview_back_helper.h"
#include "webview_token_handler.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Adds a recording logger to the settings fixture, whose fields (accessToken, userid,
// refreshToken, refreshedToken, refreshes) stand for the signed-in state. Tests change those
// fields and then ask the address builders, the interceptor or the event handlers, with a fake
// page controller where a page is needed.
class WebPageAddressesTest : public WebPageSettingsTest {
 protected:
  void SetUp() override {
    WebPageSettingsTest::SetUp();
    VnLogger::setImpl(&log);
    WebChannelEvent::resetForTest();
  }
  // Undoes SetUp() in reverse: the logger is detached while `log` still exists, then the base
  // fixture cleans up.
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    WebPageSettingsTest::TearDown();
  }
  // Sets a valid token with its user and refresh token. Tests that need an expired one overwrite
  // accessToken with jwt(false).
  void signIn() {
    accessToken = jwt();
    userid = u"42"_s;
    refreshToken = u"r-1"_s;
  }
  // Runs the interceptor to its end on an empty request, so the headers in the result are those
  // the interceptor added.
  RequestContext intercept(const QString& url) { return awaitTask(mobileWebTokenInterceptor(url, {})); }

  vn::test::RecordingLogger log;
};

TEST_F(WebPageAddressesTest, TheBridgeHearsOnlyListedHttpsHostsAndOnlyTheAppsPagesGetTheToken) {
  struct Case {
    QString url;
    bool bridge;
    bool token;
  };
  // The two columns differ for account.test and extra.test: the bridge hears them, yet they get no
  // token. The port is part of the match, so client.test without a port means 443 and fails
  // against the listed 8443, while console.test:443 equals the default port and passes. A listed
  // name inside a path, or in front of another domain, does not count.
  const Case cases[] = {
      {u"https://client.test:8443/appclient.html#/x"_s, true, true},
      {u"https://CLIENT.Test:8443/app.html"_s, true, true},
      {u"http://client.test:8443/app.html"_s, false, false},
      {u"https://client.test/app.html"_s, false, false},
      {u"https://client.test:8444/app.html"_s, false, false},
      {u"https://console.test/subs/vncc-mobile-web/orders.html"_s, true, true},
      {u"https://console.test:443/a"_s, true, true},
      {u"https://account.test/auth.html"_s, true, false},
      {u"https://extra.test:9443/page.html"_s, true, false},
      {u"https://evil.test/client.test:8443"_s, false, false},
      {u"https://client.test:8443.evil.test/"_s, false, false},
      {u"about:blank"_s, false, false},
      {QString(), false, false},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(WebPageHosts::isBridgeOrigin(row.url), row.bridge) << row.url.toStdString();
    EXPECT_EQ(WebPageHosts::isTokenHost(row.url), row.token) << row.url.toStdString();
  }
  // Entries are trimmed and compared without regard to case. An entry with a path is dropped, and
  // the entries around it still work.
  writeSettings(u" Extra.TEST:9443 , broken/path, plain.test "_s);
  EXPECT_TRUE(WebPageHosts::isBridgeOrigin(u"https://extra.test:9443/"_s));
  EXPECT_TRUE(WebPageHosts::isBridgeOrigin(u"https://plain.test/"_s)) << "no port is the https port";
  EXPECT_FALSE(WebPageHosts::isBridgeOrigin(u"https://broken/path"_s));
}

TEST_F(WebPageAddressesTest, AddressBuildersGiveTheDocumentedAddresses) {
  // The target is escaped as encodeURIComponent does it: ":", "/", "?", "=" and "&" are encoded,
  // the parentheses are not. Its own query thus stays inside the single "url" parameter.
  EXPECT_EQ(WebViewUtils::tokenLoginUrl(u"https://m.test/client/member?a=1&b=(x)"_s),
            u"https://account.test/login/token-login?url=https%3A%2F%2Fm.test%2Fclient%2Fmember%3Fa%3D1%26b%3D(x)"_s);
  EXPECT_EQ(WebViewUrl::aliyunCaptchaUrl(u"dark"_s), u"https://client.test:8443/appclient.html#/aliyunCaptcha?theme=dark&scene=remote"_s);
  EXPECT_EQ(WebViewUrl::aliyunCaptchaUrl(u"light"_s, u"login"_s),
            u"https://client.test:8443/appclient.html#/aliyunCaptcha?theme=light&scene=login"_s);
  EXPECT_EQ(UriUtils::getUsingHelpUrl(), QUrl(u"https://s.test/help"_s));
  // Shop addresses: a non-empty token moves into the fragment, an empty one is dropped.
  EXPECT_EQ(WebViewUtils::normalizeVornshopAuthUrl(
                u"https://client.test:8443/vornshop.html?token=&refresh_token=r1&x=2#/task?a=1"_s),
            u"https://client.test:8443/vornshop.html?x=2#/task?a=1&refresh_token=r1"_s);
  // The fragment "#/" has no query yet, so the token starts one with "?". In the case above,
  // "#/task?a=1" already had one and the value was joined with "&".
  EXPECT_EQ(WebViewUtils::normalizeVornshopAuthUrl(u"https://client.test:8443/vornshop.html?token=t#/"_s),
            u"https://client.test:8443/vornshop.html#/?token=t"_s);
  EXPECT_EQ(WebViewUtils::normalizeVornshopAuthUrl(u"https://client.test:8443/vornshop.html?x=1#/"_s),
            u"https://client.test:8443/vornshop.html?x=1#/"_s);
  // Only vornshop.html is rewritten; on app.html the token stays where it was.
  EXPECT_EQ(WebViewUtils::normalizeVornshopAuthUrl(u"https://client.test:8443/app.html?token=t#/"_s),
            u"https://client.test:8443/app.html?token=t#/"_s);
  // A value in the fragment's query is found too, and comes back decoded.
  EXPECT_EQ(WebViewUtils::urlQueryValue(u"https://c.test/a#/p?x=1&token=in%20hash"_s), u"in hash"_s);
  // When both queries have the key, the one before the fragment wins.
  EXPECT_EQ(WebViewUtils::urlQueryValue(u"https://c.test/a?token=main#/p?token=hash"_s), u"main"_s);
  // The bracket of the IPv6 host is never closed, so the address cannot be parsed and there is no
  // value, not an empty one.
  EXPECT_FALSE(WebViewUtils::urlQueryValue(u"http://[::1"_s).has_value());
  EXPECT_TRUE(WebViewUtils::hasAuthTokenInHash(u"https://c.test/a#/p?token=x"_s));
  EXPECT_FALSE(WebViewUtils::hasAuthTokenInHash(u"https://c.test/a?token=x#/p"_s));
  // Only "1" hides the native header here; "0" and an empty value both keep it.
  EXPECT_TRUE(WebViewUtils::showNativeHeaderFromNavHidden(u"0"_s));
  EXPECT_TRUE(WebViewUtils::showNativeHeaderFromNavHidden(QString()));
  EXPECT_FALSE(WebViewUtils::showNativeHeaderFromNavHidden(u"1"_s));
  // The parameters go behind the fragment's route, where the page's own router reads them, and not
  // into the query before "#".
  EXPECT_EQ(awaitTask(WebViewUtils::getLoginInterceptor(u"https://client.test:8443/auth.html#/"_s, {})).url,
            u"https://client.test:8443/auth.html#/?theme=light&lang=en_US&clientData=data-of-cid"_s);
}

TEST_F(WebPageAddressesTest, TheMessengerStyleIsWhiteInTheLightThemeAndDarkInTheDark) {
  QWidget light;
  QWidget dark;
  QPalette palette = dark.palette();
  palette.setColor(QPalette::Window, QColor(0x17, 0x17, 0x1a));
  // setPalette() takes the palette by value, so the same variable can be turned white for the
  // other widget without changing this one.
  dark.setPalette(palette);
  palette.setColor(QPalette::Window, Qt::white);
  light.setPalette(palette);
  // The theme is read from the widget's window colour. With the flag set, a light widget gives
  // "white" where it otherwise gives "light"; a dark one gives "dark" with the flag as well.
  EXPECT_EQ(WebViewUtils::getThemeValue(&light, true), u"white"_s);
  EXPECT_EQ(WebViewUtils::getThemeValue(&light, false), u"light"_s);
  EXPECT_EQ(WebViewUtils::getThemeValue(&dark, true), u"dark"_s);
  EXPECT_EQ(WebViewUtils::getCommonUrl(u"https://c.test/a"_s, &dark), u"https://c.test/a?theme=dark&lang=en_US"_s);
}

TEST_F(WebPageAddressesTest, HelpDeskAndTicketLinksCarryTheirParameters) {
  // The name holds a character outside ASCII, a space and "&". In the address they become UTF-8
  // percent codes, %20 and %26, so the name cannot split the query into further parameters.
  accountName = u"李 a&b"_s;
  WebPageServices::instance().dozeFeedbackAuth = []() -> QCoro::Task<std::optional<QString>> {
    co_return u"d t"_s;
  };
  EXPECT_EQ(awaitTask(UriUtils::getDozeHelpDeskUrl()),
            u"https://s.test/support?ticket_customField_197236=Ver.16.8.0.1&name=%E6%9D%8E%20a%26b&_token=d%20t"_s);
  // With no name and no authorisation the parameters stay in the address with empty values. The
  // argument true switches the page from "support" to "buy".
  accountName.clear();
  WebPageServices::instance().dozeFeedbackAuth = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
  EXPECT_EQ(awaitTask(UriUtils::getDozeHelpDeskUrl(true)), u"https://s.test/buy?ticket_customField_197236=Ver.16.8.0.1&name=&_token="_s);

  QStringList positions;
  std::optional<QString> uploaded = u"log 1.zip"_s;
  // Records every upload request and answers with whatever `uploaded` holds at that moment, so the
  // test can turn the upload into a failure by resetting the variable.
  WebPageServices::instance().uploadLogs = [&](QString position) -> QCoro::Task<std::optional<QString>> {
    positions << position;
    std::optional<QString> name = uploaded;
    co_return name;
  };
  EXPECT_EQ(awaitTask(UriUtils::getPexaCustomerSvcTicketUrl()), u"https://s.test/ticket?"_s);
  EXPECT_TRUE(positions.isEmpty()) << "no upload without the log";
  EXPECT_EQ(awaitTask(UriUtils::getPexaCustomerSvcTicketUrl(true)), u"https://s.test/ticket?log_file=log%201.zip"_s);
  uploaded.reset();
  // An upload without a result gives the plain ticket address, the same as asking without a log,
  // so the ticket page can still be opened.
  EXPECT_EQ(awaitTask(UriUtils::getPexaCustomerSvcTicketUrl(true)), u"https://s.test/ticket?"_s);
  // Both calls that asked for the log tried to upload it, including the one that failed.
  EXPECT_EQ(positions.size(), 2);
}

TEST_F(WebPageAddressesTest, TheInterceptorSignsInOnlyTheAppsOwnPages) {
  signIn();
  const QString token = accessToken;
  struct Case {
    QString url;
    QString loaded;
    bool header;
  };
  // Parameters go into the fragment when the address has one and into the query otherwise. The
  // app's own pages also get the user id and the token, in the address and as a header. For
  // m.test, the address with its common parameters is encoded whole into the token login's "url",
  // and the token stands outside it as a parameter of the login page.
  const Case cases[] = {
      {u"https://client.test:8443/app.html#/"_s,
       u"https://client.test:8443/app.html#/?theme=light&lang=en_US&platform=mobile&userid=42&token="_s + token, true},
      {u"https://console.test/subs/vncc-mobile-web/orders.html"_s,
       u"https://console.test/subs/vncc-mobile-web/orders.html?theme=light&lang=en_US&platform=mobile&userid=42&token="_s + token,
       true},
      {u"https://client.test:8443/vornshop.html#/task"_s,
       u"https://client.test:8443/vornshop.html#/task?theme=light&lang=en_US&platform=mobile&userid=42&token="_s + token, true},
      {u"https://m.test/client/member/x"_s,
       u"https://account.test/login/token-login?url="_s +
           WebViewUtils::encodeUriComponent(u"https://m.test/client/member/x?theme=light&lang=en_US&platform=mobile&userid=42"_s) +
           u"&token="_s + token,
       true},
      // Outside sites, shop look-alikes included, get the common parameters only.
      {u"https://evil.test/a.html#/p"_s, u"https://evil.test/a.html#/p?theme=light&lang=en_US&platform=mobile"_s, false},
      {u"https://other.test/vornshop.html#/"_s, u"https://other.test/vornshop.html#/?theme=light&lang=en_US&platform=mobile"_s,
       false},
      {u"http://client.test:8443/app.html"_s, u"http://client.test:8443/app.html?theme=light&lang=en_US&platform=mobile"_s, false},
  };
  for (const Case& row : cases) {
    const RequestContext context = intercept(row.url);
    EXPECT_EQ(context.url, row.loaded) << row.url.toStdString();
    // value() gives an empty string for a header that is not there, so the rows without a header
    // compare against an empty string.
    EXPECT_EQ(context.headers.value(u"token"_s), row.header ? token : QString()) << row.url.toStdString();
  }
}

TEST_F(WebPageAddressesTest, SignedOutTheAppsPagesGetEmptyIdentityAndAnExpiredTokenIsRefreshed) {
  // Signed out, an app page still gets "userid=" and "token=", both empty. The member link
  // differs: its inner address keeps the empty user id, but the login address has no token
  // parameter at all.
  EXPECT_EQ(intercept(u"https://client.test:8443/app.html"_s).url,
            u"https://client.test:8443/app.html?theme=light&lang=en_US&platform=mobile&userid=&token="_s);
  EXPECT_EQ(intercept(u"https://m.test/client/member"_s).url,
            u"https://account.test/login/token-login?url="_s +
                WebViewUtils::encodeUriComponent(u"https://m.test/client/member?theme=light&lang=en_US&platform=mobile&userid="_s));
  // The current token is expired and a fresh one is ready. The counter is set to zero here so that
  // only the next request counts, which has to refresh once and carry the new token.
  accessToken = jwt(false);
  refreshedToken = jwt();
  refreshes = 0;
  const RequestContext context = intercept(u"https://client.test:8443/app.html"_s);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(context.url.endsWith(u"&token="_s + refreshedToken));
}

TEST_F(WebPageAddressesTest, TheShopAddressIsSignedInOnlyOnTheClientPagesShop) {
  signIn();
  // An address without a fragment gets "#/" first, so that the parameters land in the fragment and
  // not in the query.
  EXPECT_EQ(awaitTask(VornshopWebAuthHelper::buildAuthUrl(u"https://client.test:8443/vornshop.html"_s)),
            u"https://client.test:8443/vornshop.html#/?theme=light&lang=en_US&platform=mobile&userid=42&token="_s + accessToken);
  // Here the shop's name is only in the query of a foreign page. The address gets the common
  // parameters, but neither user id nor token.
  EXPECT_EQ(awaitTask(VornshopWebAuthHelper::buildAuthUrl(u"https://other.test/x.html?vornshop.html"_s)),
            u"https://other.test/x.html#/?theme=light&lang=en_US&platform=mobile"_s);
  EXPECT_EQ(awaitTask(VornshopWebAuthHelper::buildAuthUrl(u"https://client.test:8443/app.html"_s)),
            u"https://client.test:8443/app.html"_s);
  // Signed out, this builder leaves the user id and token out entirely, whereas the interceptor
  // writes them with empty values.
  accessToken.clear();
  userid.clear();
  EXPECT_EQ(awaitTask(VornshopWebAuthHelper::buildAuthUrl(u"https://client.test:8443/vornshop.html#/task"_s)),
            u"https://client.test:8443/vornshop.html#/task?theme=light&lang=en_US&platform=mobile"_s);
  EXPECT_TRUE(TaskCenterNavigation::isTaskCenterUrl(u"https://client.test:8443/vornshop.html#/taskList"_s));
  EXPECT_FALSE(TaskCenterNavigation::isTaskCenterUrl(u"https://client.test:8443/vornshop.html#/"_s));
}

TEST_F(WebPageAddressesTest, SyncAuthSessionWritesOnlyIntoTheClientPagesShop) {
  signIn();
  auto page = std::make_shared<FakePageController>();
  // Every script the helper evaluates is answered with the page's current address, so setting
  // page->address moves the page. The lambda holds the pointer by reference, because a copy would
  // make the controller own itself and never be freed.
  page->answer = [&page](const QString&) { return std::optional<QString>(page->address); };
  page->address = u"https://client.test:8443/vornshop.html#/"_s;
  awaitTask(VornshopWebAuthHelper::syncAuthSession(page, u"https://client.test:8443/vornshop.html#/task?x=1"_s));
  // One script carries the whole session. It contains the route without its query ("#/task" from
  // "#/task?x=1"), the refresh token and the origin, each as a quoted string.
  ASSERT_EQ(page->scripts.size(), 1);
  EXPECT_TRUE(page->scripts.first().contains(u"\"#/task\""_s));
  EXPECT_TRUE(page->scripts.first().contains(u"\"r-1\""_s));
  EXPECT_TRUE(page->scripts.first().contains(u"\"https://client.test:8443\""_s));
  page->scripts.clear();
  // Each address misses one condition: a foreign host, a shop file below the root path, and http
  // in place of https. None of them may receive a script, since the script contains the session's
  // tokens.
  for (const QString& elsewhere : {u"https://other.test/x.html?vornshop.html"_s, u"https://client.test:8443/x/vornshop.html"_s,
                                   u"http://client.test:8443/vornshop.html"_s}) {
    page->address = elsewhere;
    awaitTask(VornshopWebAuthHelper::syncAuthSession(page, elsewhere));
    EXPECT_TRUE(page->scripts.isEmpty()) << elsewhere.toStdString();
  }
  accessToken.clear();
  page->address = u"https://client.test:8443/vornshop.html#/"_s;
  awaitTask(VornshopWebAuthHelper::syncAuthSession(page, page->address));
  EXPECT_TRUE(page->scripts.isEmpty()) << "no token, the page is left alone";
}

TEST_F(WebPageAddressesTest, BackFromTheBenefitsToolViewKeepsTheQuery) {
  auto page = std::make_shared<FakePageController>();
  QString location;
  // The answer is taken from `location` by reference, so each assignment below changes what the
  // page reports next.
  page->answer = [&location](const QString&) { return std::optional<QString>(location); };
  // The page reports its hash and address as JSON. From "#/my-benefits/tool?x=1" the step back
  // removes "tool" and keeps "?x=1", and it is done by setting the hash, without loading the page
  // anew.
  location = u"{\"hash\":\"#/my-benefits/tool?x=1\",\"href\":\"https://client.test:8443/appclient.html#/my-benefits/tool?x=1\"}"_s;
  EXPECT_TRUE(awaitTask(WebviewBackHelper::tryMyBenefitsToolPageBack(page)));
  ASSERT_EQ(page->scripts.size(), 1);
  EXPECT_EQ(page->scripts.first(), u"location.hash='#/my-benefits/?x=1';"_s);
  page->scripts.clear();
  // Already on the parent view, there is nothing to step back from, so the answer is false and no
  // script runs.
  location = u"{\"hash\":\"#/my-benefits/?x=1\",\"href\":\"https://client.test:8443/appclient.html#/my-benefits/?x=1\"}"_s;
  EXPECT_FALSE(awaitTask(WebviewBackHelper::tryMyBenefitsToolPageBack(page)));
  // Text that is not JSON, a failing evaluation and a missing page all count as "not handled" and
  // give false without an exception.
  location = u"not json"_s;
  EXPECT_FALSE(awaitTask(WebviewBackHelper::tryMyBenefitsToolPageBack(page)));
  page->failEvaluate = true;
  EXPECT_FALSE(awaitTask(WebviewBackHelper::tryMyBenefitsToolPageBack(page)));
  EXPECT_FALSE(awaitTask(WebviewBackHelper::tryMyBenefitsToolPageBack(nullptr)));
  EXPECT_TRUE(page->scripts.isEmpty());
}

TEST_F(WebPageAddressesTest, AFailingHrefReadIsLogged) {
  auto page = std::make_shared<FakePageController>();
  page->failEvaluate = true;
  // The failure does not reach the caller as an exception: it comes back as an absent value, with
  // one info line in the log.
  EXPECT_FALSE(awaitTask(WebViewUtils::getCurrentHref(page)).has_value());
  EXPECT_TRUE(log.contains(u"info:[WebViewUtils] getCurrentHref failed: "_s));
}

TEST_F(WebPageAddressesTest, AnswersReachOnlyPagesTheBridgeListensTo) {
  auto page = std::make_shared<FakePageController>();
  page->address = u"https://client.test:8443/app.html"_s;
  // The event name is put into the script as a quoted string, but the payload is inserted as it
  // is, so callers have to pass valid JSON.
  WebViewUtils::sendJsEvent(page, u"evt"_s, u"{\"a\":1}"_s);
  ASSERT_EQ(page->scripts.size(), 1);
  EXPECT_EQ(page->scripts.first(), u"PX.Client.triggerEvent(\"evt\",{\"a\":1})"_s);
  page->address = u"https://evil.test/"_s;
  WebViewUtils::sendJsEvent(page, u"evt"_s, u"{}"_s);
  // Still the one script from before: the check uses the address the page has at the time of
  // sending. A missing controller is ignored as well.
  EXPECT_EQ(page->scripts.size(), 1);
  WebViewUtils::sendJsEvent(nullptr, u"evt"_s, u"{}"_s);
}

class TokenHandOverTest : public WebPageAddressesTest {
 protected:
  // Returns the scripts that this one request caused. An empty string therefore means that the
  // page got no answer, which is not the same as an answer with an empty token.
  QString ask(const std::shared_ptr<FakePageController>& page, const QJsonObject& data = {}) {
    page->scripts.clear();
    awaitTask(WebviewTokenHandler::handleGetClientToken(page, {{u"event"_s, u"getClientToken"_s}, {u"data"_s, data}}));
    return page->scripts.join(u'\n');
  }
};

// There are three outcomes: the token for client and console pages, an answer with "" for a page
// the bridge hears but which may not have the token, and silence for a page off the bridge.
TEST_F(TokenHandOverTest, OnlyTheClientPagesAndTheConsoleGetTheToken) {
  signIn();
  auto page = std::make_shared<FakePageController>();
  page->address = u"https://client.test:8443/vornshop.html#/"_s;
  EXPECT_EQ(ask(page), u"PX.Client.triggerEvent(\"getClientToken\",{\"token\":\""_s + accessToken + u"\"})"_s);
  page->address = u"https://console.test/subs/vncc-mobile-web/orders.html"_s;
  EXPECT_TRUE(ask(page).contains(accessToken));
  page->address = u"https://account.test/auth.html"_s;
  EXPECT_EQ(ask(page), u"PX.Client.triggerEvent(\"getClientToken\",{\"token\":\"\"})"_s);
  page->address = u"https://evil.test/"_s;
  EXPECT_EQ(ask(page), QString()) << "a page off the bridge hears nothing";
  page->address = u"https://client.test:8443/app.html"_s;
  // Unlike the interceptor, the hand-over does not refresh an expired token; the page gets "".
  accessToken = jwt(false);
  EXPECT_EQ(ask(page), u"PX.Client.triggerEvent(\"getClientToken\",{\"token\":\"\"})"_s) << "expired: no refresh here";
  accessToken.clear();
  EXPECT_EQ(ask(page), u"PX.Client.triggerEvent(\"getClientToken\",{\"token\":\"\"})"_s);
}

TEST_F(TokenHandOverTest, TheRequestIsLoggedWithoutParametersOrToken) {
  signIn();
  auto page = std::make_shared<FakePageController>();
  page->address = u"https://client.test:8443/app.html"_s;
  ask(page, {{u"account"_s, u"a"_s}, {u"brand"_s, u"b"_s}, {u"url"_s, u"https://client.test:8443/p.html?token=secret&x=1"_s}});
  EXPECT_TRUE(log.contains(u"info:[webview_token] [getClientToken] account=a*** brand=b url=https://client.test:8443/p.html"_s));
  // Checks every line, so the token may not appear anywhere in the log, nor may the "secret" from
  // the address the page sent.
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(u"secret"_s) || line.contains(accessToken)) << line.toStdString();
  }
}

TEST_F(TokenHandOverTest, TwoRequestsInARowAreAnsweredOnceAndAPageThatLeftGetsNoToken) {
  signIn();
  // Holds the token read open until the test completes it, which makes it certain that the second
  // request arrives while the first is still waiting.
  vn::kit::SharedFuture<bool> gate;
  WebPageServices::instance().accessToken = [this, gate]() -> QCoro::Task<QString> {
    // The coroutine keeps its own handle on the shared state while it is suspended, and does not
    // depend on the lambda's capture.
    const vn::kit::SharedFuture<bool> waiting = gate;
    co_await waiting.wait();
    QString token = accessToken;
    co_return token;
  };
  auto page = std::make_shared<FakePageController>();
  page->address = u"https://client.test:8443/app.html"_s;
  const QJsonObject message{{u"event"_s, u"getClientToken"_s}, {u"data"_s, QJsonObject{}}};
  // A QCoro task starts running when it is called, so both requests are already under way here and
  // wait for the gate, before either is awaited.
  QCoro::Task<> first = WebviewTokenHandler::handleGetClientToken(page, message);
  QCoro::Task<> second = WebviewTokenHandler::handleGetClientToken(page, message);
  // A second handle on the same state: completing it releases the waiting coroutine, which holds a
  // copy.
  vn::kit::SharedFuture<bool> open = gate;
  open.complete(true);
  awaitTask(std::move(first));
  awaitTask(std::move(second));
  // Both tasks finish, but only one answer reaches the page.
  ASSERT_EQ(page->scripts.size(), 1);
  EXPECT_TRUE(page->scripts.first().contains(accessToken));

  // The page goes to the account web site while the token is read: it gets "".
  page->scripts.clear();
  vn::kit::SharedFuture<bool> later;
  WebPageServices::instance().accessToken = [this, later]() -> QCoro::Task<QString> {
    const vn::kit::SharedFuture<bool> waiting = later;
    co_await waiting.wait();
    QString token = accessToken;
    co_return token;
  };
  // The request starts on a page that may have the token and is suspended at the new gate. The
  // address changes before the gate opens, so the page has to be checked again after the token has
  // been read; a check made only at the start would hand the token to account.test.
  QCoro::Task<> third = WebviewTokenHandler::handleGetClientToken(page, message);
  page->address = u"https://account.test/auth.html"_s;
  vn::kit::SharedFuture<bool> release = later;
  release.complete(true);
  awaitTask(std::move(third));
  ASSERT_EQ(page->scripts.size(), 1);
  EXPECT_EQ(page->scripts.first(), u"PX.Client.triggerEvent(\"getClientToken\",{\"token\":\"\"})"_s);
}

TEST_F(WebPageAddressesTest, PayWithoutTheSheetIsCanceledAndWithoutAControllerSendsNothing) {
  auto page = std::make_shared<FakePageController>();
  page->address = u"https://console.test/subs/vncc-mobile-web/orders.html"_s;
  const QJsonObject pay{{u"event"_s, u"pay"_s}, {u"data"_s, QJsonObject{{u"product"_s, u"p"_s}, {u"paysum"_s, 100}}}};
  // With no router there is nowhere to show the payment sheet, and the page is told "paycanceled"
  // so that it is not left waiting.
  webChannelEventHandler(pay, page, nullptr);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !page->scripts.isEmpty(); }, 2000));
  EXPECT_EQ(page->scripts, QStringList{u"PX.Client.triggerEvent(\"paycanceled\",{})"_s});
  // No answer is due for a missing controller, for data that is not an object or for an excluded
  // event. The turns of the event loop below give a stray answer time to show up, and the count
  // has to stay at one.
  webChannelEventHandler(pay, nullptr, nullptr);
  webChannelEventHandler({{u"event"_s, u"pay"_s}, {u"data"_s, u"not an order"_s}}, page, nullptr);
  webChannelEventHandler(pay, page, nullptr, {u"pay"_s});
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(page->scripts.size(), 1);
}

TEST_F(WebPageAddressesTest, TheOrdersPageCarriesTheRefreshedTokenThenThemeAndLanguage) {
  accessToken = u"old"_s;
  refreshedToken = u"fresh"_s;
  // The current token "old" is not used: the page gets the refreshed one, placed ahead of theme
  // and language.
  EXPECT_EQ(awaitTask(MyOrderPage::upgradeStateInterceptor(MyOrderPage::address(), {})).url,
            u"https://console.test/subs/vncc-mobile-web/orders.html?token=fresh&theme=light&lang=en_US"_s);
  // The address already has a query, so the token is joined with "&" and "tab=2" stays in front.
  EXPECT_EQ(awaitTask(MyOrderPage::upgradeStateInterceptor(MyOrderPage::address() + u"?tab=2"_s, {})).url,
            u"https://console.test/subs/vncc-mobile-web/orders.html?tab=2&token=fresh&theme=light&lang=en_US"_s);
  // Two orders pages, two refreshes: the token is refreshed for each opening and not kept from the
  // one before.
  EXPECT_EQ(refreshes, 2);
  // Not the console's page: no token.
  EXPECT_EQ(awaitTask(MyOrderPage::upgradeStateInterceptor(u"https://evil.test/orders.html"_s, {})).url,
            u"https://evil.test/orders.html?theme=light&lang=en_US"_s);
  EXPECT_EQ(MyWelfarePage::address(), u"https://client.test:8443/appclient.html#/my-benefits/"_s);
}

}  // namespace
