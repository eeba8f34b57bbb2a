/*
 * Checks how the address of the web sign-in page is put together. urlHandler takes a base address
 * and options and returns the address with its parameters in the fragment; the tests decode that
 * fragment again to see which names and values arrived. addQueryParameters is tried on plain
 * strings, for the choice between query and fragment and for replacing names already there. The
 * log is also searched, because the token and the full client id must not appear in it.
 */
#include <QtCore/QUrlQuery>

#include "login_fixture.h"
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "login_utils.h"

namespace {

// Takes all fields by position, so each table row states its whole set of options; std::nullopt
// means the caller gave no value.
LoginUrlOptions options(bool isAddAccount, std::optional<QString> loginType, std::optional<QString> theme,
                        std::optional<QString> token, bool useToken) {
  LoginUrlOptions o;
  o.isAddAccount = isAddAccount;
  o.loginType = std::move(loginType);
  o.theme = std::move(theme);
  o.token = std::move(token);
  o.useToken = useToken;
  return o;
}

// One row of the address table: keys that must be in the fragment's query and keys that must not.
// Other keys are not checked.
struct UrlCase {
  const char* name;
  LoginUrlOptions options;
  QStringList present;
  QStringList absent;
};

class UrlHandlerTest : public LoginFixture {
 protected:
  // The query of the address's fragment, where the page reads its parameters.
  QUrlQuery fragmentQuery(const QString& address) {
    const QString fragment = address.mid(address.indexOf(u'#') + 1);
    return QUrlQuery(fragment.mid(fragment.indexOf(u'?') + 1));
  }
};

TEST_F(UrlHandlerTest, ParametersGoInsideTheFragmentAndTheTokenOnlyWithUseToken) {
  // The last three rows separate the token from its switch: a given token is left out without
  // `useToken`, and with `useToken` a token is present even when none was given.
  const QList<UrlCase> cases = {
      {"sign-in page", options(false, u"2"_s, std::nullopt, std::nullopt, false), {u"theme"_s, u"lang"_s, u"loginType"_s, u"clientData"_s},
       {u"isAddAccount"_s, u"token"_s}},
      {"add account", options(true, std::nullopt, std::nullopt, std::nullopt, false), {u"isAddAccount"_s}, {u"loginType"_s, u"token"_s}},
      {"token without useToken", options(false, std::nullopt, std::nullopt, u"tok-secret"_s, false), {}, {u"token"_s}},
      {"given token", options(false, std::nullopt, std::nullopt, u"tok-secret"_s, true), {u"token"_s}, {}},
      {"refreshed token", options(false, std::nullopt, std::nullopt, std::nullopt, true), {u"token"_s}, {}},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString address =
        awaitTask(LoginUtils::urlHandler(u"https://web.example/auth.html#/"_s, nullptr, c.options));
    // Fails if a parameter landed before the '#', since the '?' must directly follow the
    // fragment's "/".
    ASSERT_TRUE(address.startsWith(u"https://web.example/auth.html#/?"_s)) << address.toStdString();
    const QUrlQuery query = fragmentQuery(address);
    for (const QString& key : c.present) EXPECT_TRUE(query.hasQueryItem(key)) << key.toStdString();
    for (const QString& key : c.absent) EXPECT_FALSE(query.hasQueryItem(key)) << key.toStdString();
  }
}

TEST_F(UrlHandlerTest, ValuesAndClientDataDecodeAndNoTokenIsLogged) {
  const QString address = awaitTask(LoginUtils::urlHandler(
      u"https://web.example/auth.html#/"_s, nullptr, options(false, u"2"_s, std::nullopt, u"tok-secret"_s, true)));
  const QUrlQuery query = fragmentQuery(address);
  // The options carry no theme here, so "light" is the value used without an argument; the next
  // test shows an argument replacing it.
  EXPECT_EQ(query.queryItemValue(u"theme"_s), u"light"_s);
  EXPECT_EQ(query.queryItemValue(u"lang"_s), u"zh_CN"_s);
  EXPECT_EQ(query.queryItemValue(u"loginType"_s), u"2"_s);
  EXPECT_EQ(query.queryItemValue(u"token"_s), u"tok-secret"_s);
  // clientData: URI-encoded Base64 of URI-encoded JSON.
  const QString encoded = QUrl::fromPercentEncoding(query.queryItemValue(u"clientData"_s, QUrl::FullyEncoded).toUtf8());
  // Undoes the remaining layers from the outside in: Base64, then percent escapes, then JSON. The
  // outer escapes were taken off above from the fully encoded value, so that characters such as
  // '+' or '=' in the Base64 text survive.
  const QByteArray json = QUrl::fromPercentEncoding(QByteArray::fromBase64(encoded.toUtf8())).toUtf8();
  const QJsonObject info = QJsonDocument::fromJson(json).object().value(u"remoteInfo"_s).toObject();
  EXPECT_EQ(info.value(u"clientid"_s).toString(), u"c-9"_s);
  EXPECT_EQ(info.value(u"remoteName"_s).toString(), u"pc-1"_s);
  EXPECT_EQ(info.value(u"mac"_s).toString(), u"AA-BB"_s);
  EXPECT_TRUE(log.contains(u"[inapp_web_login] page config: theme: light"_s));
  // The client id signs this PC in: the line names only its end and length.
  EXPECT_TRUE(log.contains(u", client id: ***-9(len=3), device name: pc-1"_s));
  // Searches every recorded line, not just the one checked above, for the token and the unmasked
  // client id.
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(u"tok-secret"_s)) << line.toStdString();
    EXPECT_FALSE(line.contains(u"c-9"_s)) << line.toStdString();
  }
}

TEST_F(UrlHandlerTest, ThemeArgumentWinsAndChannelNameOnlyWhenKnown) {
  // Has to be set before urlHandler runs, since this is the value expected as `channelName`.
  channel = u"store"_s;
  const QString address =
      awaitTask(LoginUtils::urlHandler(u"https://web.example/auth.html#/"_s, nullptr, options(false, std::nullopt, u"dark"_s, std::nullopt, false)));
  const QUrlQuery query = fragmentQuery(address);
  EXPECT_EQ(query.queryItemValue(u"theme"_s), u"dark"_s);
  EXPECT_EQ(query.queryItemValue(u"channelName"_s), u"store"_s);
}

TEST(LoginQueryParameters, AddsToTheRightPart) {
  // A fragment that already has a query is extended with '&'.
  EXPECT_EQ(LoginUtils::addQueryParameters(u"https://h/a#/x?b=1"_s, {u"c=2"_s}), u"https://h/a#/x?b=1&c=2"_s);
  EXPECT_EQ(LoginUtils::addQueryParameters(u"https://h/a?b=1"_s, {u"c=2"_s}), u"https://h/a?b=1&c=2"_s);
  // The "z=1" before the '#' stays as it is; the fragment has no query yet and gets its own '?'.
  EXPECT_EQ(LoginUtils::addQueryParameters(u"https://h/a?z=1#/"_s, {u"c=2"_s}), u"https://h/a?z=1#/?c=2"_s);
  // Nothing to add leaves the address without a trailing '?'.
  EXPECT_EQ(LoginUtils::addQueryParameters(u"https://h/a"_s, {}), u"https://h/a"_s);
  // Names the address carries already take the later value in their place.
  EXPECT_EQ(LoginUtils::addQueryParameters(u"https://h/a#/?theme=light&lang=en&x=1"_s, {u"theme=dark"_s, u"y=2"_s}),
            u"https://h/a#/?theme=dark&lang=en&x=1&y=2"_s);
  // The value itself contains '=', so only the first one ends the name. The address keeps its own
  // order, theme before d, although the new values come the other way round.
  EXPECT_EQ(LoginUtils::addQueryParameters(u"https://h/a?theme=light&d=YQ=="_s, {u"d=Yg=="_s, u"theme=dark"_s}),
            u"https://h/a?theme=dark&d=Yg=="_s);
  // A '?' with nothing behind it takes the parameter directly, with no '&' in between.
  EXPECT_EQ(LoginUtils::addQueryParameters(u"https://h/a#/x?"_s, {u"c=2"_s}), u"https://h/a#/x?c=2"_s);
}

}  // namespace
