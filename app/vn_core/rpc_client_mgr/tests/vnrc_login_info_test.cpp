#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "rpc_connect_status.h"
#include "vnrc_login_info.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonValue parse(const char* json) {
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json));
  if (document.isObject()) return document.object();
  if (document.isArray()) return document.array();
  return QJsonValue(QString::fromUtf8(json));
}

TEST(VnrcLoginInfoTest, AValueThatIsNotAMapGivesTheDefaults) {
  VnrcLoginInfo defaults;
  defaults.remoteid = u"-1"_s;
  for (const QJsonValue& value :
       {QJsonValue(), QJsonValue(QJsonValue::Null), QJsonValue(u"text"_s), QJsonValue(5),
        QJsonValue(QJsonArray{1, 2}), parse("{}")}) {
    const VnrcLoginInfo info = VnrcLoginInfo::fromJson(value);
    EXPECT_EQ(info, defaults);
    EXPECT_TRUE(info.account.isEmpty());
    EXPECT_EQ(info.remoteid, u"-1"_s);
    EXPECT_TRUE(info.assistance);
  }
}

TEST(VnrcLoginInfoTest, ReadsEveryFieldAndIgnoresTheServiceExtras) {
  const VnrcLoginInfo info = VnrcLoginInfo::fromJson(parse(R"({
      "account": "acc", "fastcode": "123456789", "remoteid": "42", "hostname": "pc",
      "hostdesc": "desk", "userid": "u1", "user_id": "other", "curstatus": 1,
      "licensepwd": "x", "locked": true})"));
  EXPECT_EQ(info.account, u"acc"_s);
  EXPECT_EQ(info.fastcode, u"123456789"_s);
  EXPECT_EQ(info.remoteid, u"42"_s);
  EXPECT_EQ(info.hostname, u"pc"_s);
  EXPECT_EQ(info.hostdesc, u"desk"_s);
  EXPECT_EQ(info.userid, u"u1"_s);
  EXPECT_TRUE(info.assistance);
}

TEST(VnrcLoginInfoTest, RemoteIdAndUserIdRules) {
  struct Case {
    const char* json;
    QString remoteid;
    QString userid;
  };
  const Case cases[] = {
      {R"({"remoteid": 77})", u"77"_s, u""_s},
      {R"({"remoteid": ""})", u"-1"_s, u""_s},
      {R"({"remoteid": null})", u"-1"_s, u""_s},
      {R"({"remoteid": 12345678901})", u"12345678901"_s, u""_s},
      {R"({"userid": "", "user_id": "u9"})", u"-1"_s, u"u9"_s},
      {R"({"user_id": "u9"})", u"-1"_s, u"u9"_s},
      {R"({"userid": null, "user_id": 8})", u"-1"_s, u"8"_s},
      {R"({"userid": "u1", "user_id": "u9"})", u"-1"_s, u"u1"_s},
  };
  for (const Case& c : cases) {
    const VnrcLoginInfo info = VnrcLoginInfo::fromJson(parse(c.json));
    EXPECT_EQ(info.remoteid, c.remoteid) << c.json;
    EXPECT_EQ(info.userid, c.userid) << c.json;
  }
}

TEST(VnrcLoginInfoTest, NonTextValuesAreReadAsTheirText) {
  const VnrcLoginInfo info =
      VnrcLoginInfo::fromJson(parse(R"({"account": 5, "hostname": true, "fastcode": 1.5})"));
  EXPECT_EQ(info.account, u"5"_s);
  EXPECT_EQ(info.hostname, u"true"_s);
  EXPECT_EQ(info.fastcode, u"1.5"_s);
}

TEST(RpcConnectStatusTest, TextForm) {
  EXPECT_EQ(toString(RpcConnectStatus::success), u"RpcConnectStatus.success"_s);
  EXPECT_EQ(toString(RpcConnectStatus::reconnecting), u"RpcConnectStatus.reconnecting"_s);
}

}  // namespace
