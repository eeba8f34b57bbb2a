// The chart pages' addresses: the keys in the fragment's query, their order, and a serial number
// or token that holds query syntax.
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

#include "await_task.h"
#include "chart_url_utils.h"
#include "web_page_services.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class UrlUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"install-settings.ini"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[web_console]\nhost=console.test\n");
    file.close();
    qputenv("VN_INSTALL_SETTINGS", path.toUtf8());
    WebPageServices::reset();
    WebPageServices& services = WebPageServices::instance();
    services.accessToken = [this]() -> QCoro::Task<QString> {
      QString value = token;
      co_return value;
    };
    services.language = [] { return u"en"_s; };
  }
  void TearDown() override {
    WebPageServices::reset();
    qunsetenv("VN_INSTALL_SETTINGS");
  }

  // The fragment's query as the page reads it.
  static QList<std::pair<QString, QString>> pageQuery(const QString& address) {
    const QString fragment = QUrl(address).fragment(QUrl::FullyEncoded);
    const QUrlQuery query(fragment.mid(fragment.indexOf(u'?') + 1));
    return query.queryItems(QUrl::FullyDecoded);
  }

  QTemporaryDir dir;
  QString token = u"sha256:abc"_s;
};

TEST_F(UrlUtilsTest, TheWeeklyChartOfASocketHasNoIndexAndAPduTabHasItsOwn) {
  const QString week = awaitTask(UrlUtils::urlHandler(UrlUtils::electricWeekUrl(), nullptr, std::nullopt,
                                                      u"H4B2A0007001"_s, u"light"_s));
  EXPECT_EQ(week,
            u"https://console.test/subs/vncc-mobile-web/chart.html#/pdu/electric/"
            u"?theme=light&lang=en&sn=H4B2A0007001&token=sha256:abc"_s);
  const QString tab = awaitTask(
      UrlUtils::urlHandler(UrlUtils::electricDetailUrl(), nullptr, 3, u"H4B2A0007001"_s, u"dark"_s));
  EXPECT_TRUE(tab.startsWith(u"https://console.test/subs/vncc-mobile-web/chart.html#/pdu/electric/log/?theme=dark&"_s))
      << tab.toStdString();
  EXPECT_TRUE(tab.endsWith(u"&index=3"_s)) << tab.toStdString();
  const QString voltage =
      awaitTask(UrlUtils::urlHandler(UrlUtils::voltageLogUrl(), nullptr, 0, u"P1"_s, u"light"_s));
  EXPECT_TRUE(voltage.contains(u"#/pdu/voltage/log/?theme=light&lang=en&sn=P1&"_s)) << voltage.toStdString();
  EXPECT_TRUE(voltage.endsWith(u"&index=0"_s));
  EXPECT_TRUE(UrlUtils::voltageThumbnailUrl().endsWith(u"chart.html#/pdu/voltage/"_s));
}

TEST_F(UrlUtilsTest, QuerySyntaxInTheSerialNumberOrTokenStaysInsideItsOwnValue) {
  struct Case {
    QString sn;
    QString token;
  };
  const QList<Case> cases = {
      {u"A&index=9"_s, u"t"_s},
      {u"A#/x?theme=dark"_s, u"t&sn=B"_s},
      {u"A B+C%41=?;é"_s, u"x.y/z==:@"_s},
      {QString(), QString()},
  };
  for (const Case& c : cases) {
    token = c.token;
    const QString address =
        awaitTask(UrlUtils::urlHandler(UrlUtils::electricWeekUrl(), nullptr, std::nullopt, c.sn, u"light"_s));
    const QList<std::pair<QString, QString>> expected = {
        {u"theme"_s, u"light"_s}, {u"lang"_s, u"en"_s}, {u"sn"_s, c.sn}, {u"token"_s, c.token}};
    EXPECT_EQ(pageQuery(address), expected) << address.toStdString();
    EXPECT_EQ(QUrl(address).fragment().section(u'?', 0, 0), u"/pdu/electric/"_s) << address.toStdString();
  }
}

TEST_F(UrlUtilsTest, WithoutAnAccountTheTokenIsEmptyAndTheMaskedAddressNeverShowsIt) {
  token.clear();
  const QString signedOut =
      awaitTask(UrlUtils::urlHandler(UrlUtils::voltageLogUrl(), nullptr, 0, u"P1"_s, u"light"_s));
  EXPECT_TRUE(signedOut.endsWith(u"&sn=P1&token=&index=0"_s)) << signedOut.toStdString();
  token = u"secret-token"_s;
  const QString address =
      awaitTask(UrlUtils::urlHandler(UrlUtils::electricWeekUrl(), nullptr, std::nullopt, u"P1"_s, u"light"_s));
  ASSERT_TRUE(address.contains(u"secret-token"_s));
  EXPECT_FALSE(WebViewUtils::maskedUrl(address).contains(u"secret-token"_s)) << WebViewUtils::maskedUrl(address).toStdString();
}

}  // namespace
