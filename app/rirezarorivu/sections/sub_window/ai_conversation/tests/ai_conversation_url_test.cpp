// The assistant page's address: its parameters in order inside the fragment, the packed client
// data, the token refresh below 30 s and a log free of the secrets it carries.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtWidgets/QWidget>

#include "ai_conversation_utils.h"
#include "await_task.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

QString tokenExpiringIn(qint64 seconds) {
  const QByteArray payload = QJsonDocument(QJsonObject{{u"iss"_s, u"u1"_s},
                                                       {u"exp"_s, QDateTime::currentSecsSinceEpoch() + seconds}})
                                 .toJson(QJsonDocument::Compact);
  return u"eyJhbGciOiJIUzI1NiJ9."_s +
         QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
         u".c2lnbmF0dXJl"_s;
}

class FakeSources final : public AiConversationUrlSources {
 public:
  // Copies first: GCC 12 loses a member named in co_return.
  QCoro::Task<QString> accessToken() override {
    const QString value = token;
    co_return value;
  }
  QCoro::Task<QString> refreshedToken() override {
    ++refreshes;
    const QString value = refreshed;
    co_return value;
  }
  QCoro::Task<QString> clientId() override { co_return u"client-9"_s; }
  QCoro::Task<QString> userId() override {
    const QString value = user;
    co_return value;
  }
  QString language() override { return u"en_US"_s; }

  QString token;
  QString refreshed = u"fresh-token-secret"_s;
  QString user = u"u1"_s;
  int refreshes = 0;
};

struct Address {
  QString prefix;
  QList<std::pair<QString, QString>> query;
  QJsonObject clientData;
  QByteArray json;
};

// Undoes the page's packing: the query component, then full-URI, Base64 and full-URI again.
Address parse(const QString& address) {
  Address parsed;
  const qsizetype mark = address.indexOf(u'?');
  parsed.prefix = address.left(mark);
  const QUrlQuery query(address.mid(mark + 1));
  parsed.query = query.queryItems(QUrl::FullyDecoded);
  const QString packed = query.queryItemValue(u"clientData"_s, QUrl::FullyDecoded);
  const QByteArray base64 = QByteArray::fromPercentEncoding(packed.toUtf8());
  const QByteArray json = QByteArray::fromPercentEncoding(QByteArray::fromBase64(base64));
  parsed.clientData = QJsonDocument::fromJson(json).object();
  parsed.json = json;
  return parsed;
}

class AiConversationUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AiConversationUrlSources::install(&sources);
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    VnLogger::setImpl(nullptr);
    AiConversationUrlSources::install(nullptr);
  }
  FakeSources sources;
  vn::test::RecordingLogger log;
};

TEST_F(AiConversationUrlTest, AddressCarriesTheParametersInOrderInsideTheFragment) {
  sources.token = tokenExpiringIn(3600);
  QWidget dark;
  QPalette palette = dark.palette();
  palette.setColor(QPalette::Window, Qt::black);
  dark.setPalette(palette);
  const QString address = awaitTask(AiConversationUtils::urlHandler(&dark));
  ASSERT_FALSE(AiConversationUtils::clientWebHost().isEmpty());
  const Address parsed = parse(address);
  EXPECT_EQ(parsed.prefix, u"https://"_s + AiConversationUtils::clientWebHost() + u"/ai.html#/assistant"_s);
  ASSERT_EQ(parsed.query.size(), 4);
  EXPECT_EQ(parsed.query[0], std::pair(u"userid"_s, u"u1"_s));
  EXPECT_EQ(parsed.query[1], std::pair(u"lang"_s, u"en_US"_s));
  EXPECT_EQ(parsed.query[2], std::pair(u"theme"_s, u"dark"_s));
  EXPECT_EQ(parsed.query[3].first, u"clientData"_s);
  EXPECT_EQ(parsed.clientData.value(u"clientid"_s).toString(), u"client-9"_s);
  EXPECT_EQ(parsed.clientData.value(u"token"_s).toString(), sources.token);
  EXPECT_EQ(parsed.clientData.value(u"aichat"_s).toObject(), QJsonObject({{u"type"_s, u"vornic"_s}}));
  // The keys travel in the page's order.
  EXPECT_TRUE(parsed.json.startsWith("{\"clientid\":\"client-9\",\"token\":")) << parsed.json.toStdString();
  EXPECT_EQ(sources.refreshes, 0);
}

TEST_F(AiConversationUrlTest, OwnChatBackEndTravelsAsOpenaiAndNeverReachesTheLog) {
  sources.token = tokenExpiringIn(3600);
  QWidget light;
  const QString address = awaitTask(AiConversationUtils::urlHandler(
      &light, AiChatConfig{u"https://llm.example/v1"_s, u"sk-apikey-secret"_s, u"m-1"_s}));
  const Address parsed = parse(address);
  EXPECT_EQ(parsed.query[2].second, u"light"_s);
  EXPECT_EQ(parsed.clientData.value(u"aichat"_s).toObject(),
            QJsonObject({{u"type"_s, u"openai"_s}, {u"baseurl"_s, u"https://llm.example/v1"_s},
                         {u"apikey"_s, u"sk-apikey-secret"_s}, {u"model"_s, u"m-1"_s}}));
  EXPECT_TRUE(log.contains(u"chat type: openai"_s));
  const QString all = log.lines().join(u'\n');
  EXPECT_FALSE(all.contains(u"sk-apikey-secret"_s));
  EXPECT_FALSE(all.contains(sources.token));
  EXPECT_FALSE(all.contains(u"clientData"_s));
}

TEST_F(AiConversationUrlTest, TokenCloseToExpiryIsRefreshedFirst) {
  struct Case {
    qint64 expiresIn;
    bool refreshed;
  };
  for (const Case c : {Case{20, true}, Case{40, false}, Case{-5, true}}) {
    sources.token = tokenExpiringIn(c.expiresIn);
    sources.refreshes = 0;
    const Address parsed = parse(awaitTask(AiConversationUtils::urlHandler(nullptr)));
    EXPECT_EQ(sources.refreshes, c.refreshed ? 1 : 0) << c.expiresIn;
    EXPECT_EQ(parsed.clientData.value(u"token"_s).toString(), c.refreshed ? sources.refreshed : sources.token)
        << c.expiresIn;
  }
}

TEST_F(AiConversationUrlTest, SignedOutGivesAnEmptyUserId) {
  sources.token.clear();
  sources.refreshed.clear();
  sources.user.clear();
  const Address parsed = parse(awaitTask(AiConversationUtils::urlHandler(nullptr)));
  ASSERT_EQ(parsed.query.size(), 4);
  EXPECT_EQ(parsed.query[0], std::pair(u"userid"_s, QString()));
  EXPECT_EQ(parsed.query[2].second, u"light"_s);
  EXPECT_EQ(parsed.clientData.value(u"token"_s).toString(), QString());
}

}  // namespace
