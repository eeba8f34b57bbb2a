// The signed-in addresses of the app's own web pages and their request interceptors: what each
// page is given, in which order, and that no log line carries the token or the client data.
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "account_rc_rules_pages.h"
#include "app_remote_backlist_widget.h"
#include "await_task.h"
#include "benefits_page.h"
#include "blacklist_webview_widget.h"
#include "cloud_storage_guide_dialog.h"
#include "device_grant_widget.h"
#include "notification_page.h"
#include "pexa_activity_vorn_page.h"
#include "toolkit_page.h"
#include "toolkit_utils.h"
#include "web_pages_fixture.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// The toolkit's clientData as its JSON text (URI component of Base64 of the URI-encoded JSON).
QString decodeToolkitClientData(const QString& value) {
  // The layers come off from the outside in: percent-decoding the query value gives the Base64
  // text, decoding that gives the URI-encoded JSON, and a second percent-decoding gives the JSON.
  // Base64 first would go wrong on an escaped padding sign: in %3D the characters 3 and D would be
  // read as data.
  const QByteArray base64 = QByteArray::fromPercentEncoding(value.toUtf8());
  return QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray::fromBase64(base64)));
}

using WebPageAddressTest = WebPagesTest;

TEST_F(WebPageAddressTest, TheToolkitAddressCarriesTheClientDataInItsOrderAndTheAdvertSwitch) {
  const QString url = awaitTask(ToolkitUtils::urlHandler(ToolkitUtils::baseUrl()));
  // The parameters stand behind the '#', so they belong to the fragment and not to the URL's own
  // query; that is why they are read with fragmentQuery below.
  EXPECT_TRUE(url.startsWith(u"https://client.test:8443/app.html#/?theme=light&lang=en_US&userid=42&clientData="_s)) << url.toStdString();
  EXPECT_TRUE(url.endsWith(u"&showMarketAdv=0"_s));
  const auto query = fragmentQuery(url);
  EXPECT_EQ(names(query), (QStringList{u"theme"_s, u"lang"_s, u"userid"_s, u"clientData"_s, u"showMarketAdv"_s}));
  const QString json = decodeToolkitClientData(valueOf(query, u"clientData"_s));
  // The order is read from the JSON text because QJsonObject sorts its keys. The list is flat: the
  // four keys after remoteInfo are its members, and account and token are those of userInfo.
  EXPECT_EQ(keyOrder(json), (QStringList{u"lang"_s, u"remoteInfo"_s, u"clientid"_s, u"cloudStorageIsOpen"_s,
                                         u"remoteName"_s, u"remoteid"_s, u"theme"_s, u"userInfo"_s, u"account"_s,
                                         u"token"_s}));
  const QJsonObject data = QJsonDocument::fromJson(json.toUtf8()).object();
  const QJsonObject remote = data.value(u"remoteInfo"_s).toObject();
  EXPECT_EQ(remote.value(u"clientid"_s).toString(), u"cid"_s);
  // Compared as a JSON value, so the key has to be there as a real false; toBool() would give
  // false for a missing key too.
  EXPECT_EQ(remote.value(u"cloudStorageIsOpen"_s), QJsonValue(false));
  EXPECT_EQ(remote.value(u"remoteName"_s).toString(), u"my-pc"_s);
  EXPECT_EQ(remote.value(u"remoteid"_s).toString(), u"r-9"_s);
  EXPECT_EQ(data.value(u"userInfo"_s).toObject().value(u"token"_s).toString(), accessToken);
  EXPECT_EQ(data.value(u"theme"_s).toString(), u"light"_s);

  // The switch is flipped between two calls, which shows that it is read for each address: the
  // first ended in 0, this one ends in 1.
  advert = true;
  const QString targeted = awaitTask(ToolkitUtils::urlHandler(ToolkitUtils::baseUrl(), nullptr, ToolkitPageUrlParams{u"myToolkit"_s}));
  EXPECT_TRUE(targeted.endsWith(u"&showMarketAdv=1"_s));
  // The target goes between userid and clientData, not at the end; without a target the name is
  // left out, as in the first list.
  EXPECT_EQ(names(fragmentQuery(targeted)),
            (QStringList{u"theme"_s, u"lang"_s, u"userid"_s, u"target"_s, u"clientData"_s, u"showMarketAdv"_s}));
  EXPECT_EQ(valueOf(fragmentQuery(targeted), u"target"_s), u"myToolkit"_s);
}

TEST_F(WebPageAddressTest, AnExpiredTokenIsRefreshedAndTheInterceptorLogsNeitherTokenNorClientData) {
  // The two tokens have to differ for the checks below to tell which one was used; the added x
  // also keeps the refreshed one from equalling a plain jwt(true).
  accessToken = jwt(false);
  refreshedToken = jwt(true) + u"x"_s;
  const QString url = awaitTask(ToolkitUtils::urlHandler(ToolkitUtils::baseUrl()));
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(log.contains(u"[toolkit_page] [urlHandler] refreshing token for ToolkitPage"_s));
  const QString json = decodeToolkitClientData(valueOf(fragmentQuery(url), u"clientData"_s));
  EXPECT_TRUE(json.contains(refreshedToken));
  // The interceptor hands the address and the caller's headers on unchanged. Only its log line is
  // shortened: it stops at '#/', before the parameters.
  const RequestContext context = awaitTask(ToolkitPage::webToolkitInterceptor(url, {{u"h"_s, u"v"_s}}));
  EXPECT_EQ(context.url, url);
  EXPECT_EQ(context.headers.value(u"h"_s), u"v"_s);
  EXPECT_TRUE(log.contains(u"info:[toolkit_page] [webToolkitInterceptor] loading toolkit page - url: https://client.test:8443/app.html#/"_s));
  // Checked after both calls, so the lines of the address handler and those of the interceptor are
  // covered together.
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(refreshedToken) || line.contains(u"clientData="_s)) << line.toStdString();
  }
  // The masking helper hides the client data as well as the token.
  const QString masked = WebViewUtils::maskedUrl(url + u"&token=abc"_s);
  EXPECT_FALSE(masked.contains(refreshedToken));
  EXPECT_TRUE(masked.contains(u"clientData=***"_s));
  EXPECT_TRUE(masked.contains(u"token=***"_s));
}

TEST_F(WebPageAddressTest, TheTabsAddressesCarryTheirQueriesInOrder) {
  const QString messages = awaitTask(NotificationPage::urlHandler(NotificationPage::baseUrl()));
  EXPECT_TRUE(messages.startsWith(u"https://console.test/subs/vncc-mobile-web/messages.html#/?"_s)) << messages.toStdString();
  // The null string is an entry with an empty name between userid and type. It is part of the
  // expected address, so a change that tidies it away fails here.
  EXPECT_EQ(names(fragmentQuery(messages)), (QStringList{u"theme"_s, u"lang"_s, u"userid"_s, QString(), u"type"_s,
                                                         u"alarmMesRemiStatus"_s, u"token"_s}));
  // Without page parameters the type is 0; the call further down passes 3 and gets 3.
  EXPECT_EQ(valueOf(fragmentQuery(messages), u"type"_s), u"0"_s);
  EXPECT_EQ(valueOf(fragmentQuery(messages), u"userid"_s), u"42"_s);
  EXPECT_EQ(valueOf(fragmentQuery(messages), u"alarmMesRemiStatus"_s), u"1"_s);
  EXPECT_EQ(valueOf(fragmentQuery(messages), u"token"_s), accessToken);
  const QString typed = awaitTask(NotificationPage::urlHandler(NotificationPage::baseUrl(), NotificationPagePageUrlParams{u"3"_s}));
  EXPECT_EQ(valueOf(fragmentQuery(typed), u"type"_s), u"3"_s);

  const QString benefits = awaitTask(BenefitsPage::urlHandler(BenefitsPage::baseUrl()));
  EXPECT_TRUE(benefits.startsWith(u"https://client.test:8443/appclient.html#/my-benefits/tool?theme=light&lang=en_US"_s));
  // The address names lang twice: en_US next to the theme at the front and zh_CN as the very last
  // parameter. Both ends are fixed by these two checks.
  EXPECT_TRUE(benefits.endsWith(u"&platform=pc&userid=42&token="_s + accessToken + u"&lang=zh_CN"_s)) << benefits.toStdString();

  const QString activity = awaitTask(PexaActivityVornPage::urlHandler(u"https://s.test/aIrGZr"_s));
  // This address has no fragment, so the parameters form an ordinary query. Comparing the whole
  // text also shows that the activity is given the user id but no token.
  EXPECT_EQ(activity, u"https://s.test/aIrGZr?theme=light&lang=en_US&userid=42"_s);

  // Nobody signed in: the pages still load, with an empty user id.
  userid.clear();
  const QString signedOut = awaitTask(NotificationPage::urlHandler(NotificationPage::baseUrl()));
  EXPECT_EQ(valueOf(fragmentQuery(signedOut), u"userid"_s), QString());
}

TEST_F(WebPageAddressTest, NotificationLinksToAnotherHostOrPathOpenOutside) {
  const QString page = u"https://console.test/subs/vncc-mobile-web/messages.html#/?a=1"_s;
  // Only host and path decide here: a new fragment on the same page stays inside, while another
  // file name or another host goes outside.
  EXPECT_FALSE(NotificationPage::opensOutside(page, u"https://console.test/subs/vncc-mobile-web/messages.html#/detail"_s));
  EXPECT_TRUE(NotificationPage::opensOutside(page, u"https://console.test/subs/vncc-mobile-web/other.html"_s));
  EXPECT_TRUE(NotificationPage::opensOutside(page, u"https://elsewhere.test/subs/vncc-mobile-web/messages.html"_s));
}

TEST_F(WebPageAddressTest, TheBlacklistAndRecordPagesAreSignedInOnTheWebConsoleOnly) {
  EXPECT_EQ(awaitTask(BlacklistWebviewWidget::getBlacklistUrl(u"user"_s)),
            u"https://console.test/subs/vncc-mobile-web/blacklist.html?tab=user&theme=light&lang=en_US"_s);
  // An empty tab drops the parameter altogether, so the query starts with theme and holds no bare
  // "tab=".
  EXPECT_EQ(awaitTask(BlacklistWebviewWidget::getBlacklistUrl(QString())),
            u"https://console.test/subs/vncc-mobile-web/blacklist.html?theme=light&lang=en_US"_s);
  const QString page = u"https://console.test/subs/vncc-mobile-web/blacklist.html?tab=device&theme=light&lang=en_US"_s;
  // The address already has a query, so the sign-in is joined to it with '&' and what was there
  // stays untouched.
  EXPECT_EQ(awaitTask(BlacklistWebviewWidget::deviceGrantStateInterceptor(page, {})).url,
            page + u"&userid=42&token="_s + accessToken);
  // The compact page adds tab=user behind the tab=device already present, so the address then
  // names tab twice, and platform=mobile closes it.
  EXPECT_EQ(awaitTask(AppRemoteBacklistWidget::stateInterceptor(page, {})).url,
            page + u"&tab=user&userid=42&token="_s + accessToken + u"&platform=mobile"_s);
  // The theme comes from the argument: the result says dark although the other addresses in this
  // test say light.
  const QString records = awaitTask(AccountRcRules::signedUrl(u"dark"_s));
  EXPECT_EQ(records, u"https://console.test/subs/vncc-mobile-web/record.html?theme=dark&lang=en_US&userid=42&token="_s +
                         accessToken);
  // The address is put together in two steps, theme and language and then the sign-in; a second
  // '?' would make the later parameters part of a value.
  EXPECT_EQ(records.count(u'?'), 1);
  // This address comes in without a query, unlike the ones above; the handset marker must still be
  // the last parameter.
  const QString compact = awaitTask(AppAccountRcRulesWidget::deviceGrantStateInterceptor(
                                        u"https://console.test/subs/vncc-mobile-web/record.html"_s, {}))
                              .url;
  EXPECT_TRUE(compact.endsWith(u"&platform=mobile"_s));
  // Another site is given neither the user nor the token.
  for (const QString& outside : {u"https://evil.test/blacklist.html"_s, u"http://console.test/blacklist.html"_s}) {
    const QString got = awaitTask(BlacklistWebviewWidget::deviceGrantStateInterceptor(outside, {})).url;
    EXPECT_FALSE(got.contains(u"token"_s) || got.contains(u"userid"_s)) << got.toStdString();
  }
}

TEST_F(WebPageAddressTest, TheGrantPageFollowsTheAccountKindTabAndLayout) {
  const QString device = awaitTask(DeviceGrantWidget::getUrl(false, 1));
  EXPECT_EQ(device, u"https://client.test:8443/remote.html#/access?tab=1&isEnt=0&theme=light&lang=en_US"_s);
  EXPECT_EQ(awaitTask(DeviceGrantWidget::deviceGrantStateInterceptor(device, {})).url,
            device + u"&userid=42&clientid=cid&isAdapt=1&token="_s + accessToken);
  // The compact layout uses another page and route, and a missing tab is left out of the address
  // instead of being sent as a default.
  EXPECT_EQ(awaitTask(DeviceGrantWidget::getUrl(true, std::nullopt)),
            u"https://client.test:8443/appclient.html#/remote-access?platform=mobile&isEnt=0&theme=light&lang=en_US"_s);
  personal = false;
  // With no tab, isEnt follows the '?' directly; it is 1 for an account that is not personal and
  // was 0 above.
  EXPECT_TRUE(awaitTask(DeviceGrantWidget::getUrl(false, std::nullopt)).contains(u"#/access?isEnt=1&"_s));
  // Signed out there is no account kind and so no address: the spinner stays.
  personal = std::nullopt;
  EXPECT_EQ(awaitTask(DeviceGrantWidget::getUrl(false, 0)), QString());
}

TEST_F(WebPageAddressTest, TheCloudGuideDefaultClientDataHoldsExactlyThemeLangAndUser) {
  const QString url = awaitTask(CloudStorageGuideDialog::defaultUrl());
  const QString prefix = u"https://client.test:8443/app.html#/storage/guide?clientData="_s;
  // A fatal check, since the value below is cut out by the length of this prefix and would be
  // meaningless if the address began otherwise.
  ASSERT_TRUE(url.startsWith(prefix)) << url.toStdString();
  // Unlike the toolkit's value, this one is Base64 of the bare JSON with no percent-encoding in
  // either layer, so decodeToolkitClientData does not fit. It is also the last parameter, so the
  // rest of the address is the value.
  const QString json = QString::fromUtf8(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1()));
  EXPECT_EQ(keyOrder(json), (QStringList{u"theme"_s, u"lang"_s, u"userInfo"_s, u"account"_s, u"token"_s}));
  const QJsonObject data = QJsonDocument::fromJson(json.toUtf8()).object();
  // Three counts the top level only; the five names above include account and token, which sit
  // inside userInfo.
  EXPECT_EQ(data.keys().size(), 3);
  EXPECT_EQ(data.value(u"userInfo"_s).toObject().value(u"token"_s).toString(), accessToken);
  // Without a token the page is still given the keys, empty.
  accessToken.clear();
  const QString empty = awaitTask(CloudStorageGuideDialog::defaultUrl());
  const QJsonObject none =
      QJsonDocument::fromJson(QByteArray::fromBase64(empty.mid(prefix.size()).toLatin1())).object();
  EXPECT_EQ(none.value(u"userInfo"_s).toObject().value(u"token"_s).toString(), QString());
  // The option never lets a refused certificate through and offers no prompt.
  const WebViewOption option = awaitTask(CloudStorageGuideDialog::buildOption(u"https://client.test:8443/x"_s, {}));
  EXPECT_FALSE(option.ignoreCertificateErrors);
  EXPECT_FALSE(static_cast<bool>(option.onCertificateError));
  // No interceptor is needed to sign the guide in, because its default address already holds the
  // account and token in clientData.
  EXPECT_TRUE(option.requestInterceptors.isEmpty());
}

}  // namespace
