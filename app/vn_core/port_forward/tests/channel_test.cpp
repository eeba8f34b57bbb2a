#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "channel.h"
#include "ordered_json.h"

using namespace Qt::Literals::StringLiterals;

namespace {

Channel parsed(const char* json) {
  return Channel::fromJson(QJsonDocument::fromJson(json).object().toVariantMap());
}

TEST(ChannelTest, ReadsEachFieldTolerantly) {
  struct Case {
    const char* json;
    Channel expected;
  };
  const Case cases[] = {
      {R"({"address":"10.0.0.2","channel_id":"c1","port":8080})", {u"10.0.0.2"_s, u"c1"_s, 8080}},
      {R"({"port":"8080"})", {{}, {}, 8080}},
      {R"({"port":" 8080 "})", {{}, {}, 8080}},
      {R"({"port":"x"})", {{}, {}, 0}},
      {R"({"port":22.9})", {{}, {}, 22}},
      {R"({"port":"22.9"})", {{}, {}, 22}},
      {R"({"port":true})", {{}, {}, 0}},
      {R"({"port":null})", {{}, {}, 0}},
      {R"({"address":5})", {u"5"_s, {}, 0}},
      {R"({"address":null,"channel_id":7})", {{}, u"7"_s, 0}},
      {R"({})", {{}, {}, 0}},
  };
  for (const Case& c : cases) {
    const Channel channel = parsed(c.json);
    EXPECT_EQ(channel.address, c.expected.address) << c.json;
    EXPECT_EQ(channel.channelId, c.expected.channelId) << c.json;
    EXPECT_EQ(channel.port, c.expected.port) << c.json;
  }
}

TEST(ChannelTest, WritesTheSameKeysInOrderAndReadsThemBack) {
  const Channel channel{u"127.0.0.1"_s, u"c-9"_s, 3389};
  const QCborMap json = channel.toJson();
  EXPECT_EQ(vn::tool::orderedJson(QCborValue(json)),
            QByteArray(R"({"address":"127.0.0.1","channel_id":"c-9","port":3389})"));
  EXPECT_EQ(Channel::fromJson(json), channel);
}

}  // namespace
