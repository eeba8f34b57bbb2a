#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

#include "forward_event.h"

using namespace Qt::Literals::StringLiterals;

namespace {

ForwardEvent parsedEvent(const char* json) {
  return ForwardEvent::fromJson(QCborMap::fromJsonObject(QJsonDocument::fromJson(json).object()));
}

TEST(ForwardEventTest, ReadsTheCommandAndWritesItBack) {
  const ForwardEvent event = parsedEvent(
      R"({"eventType":11,"session_id":"s9","channels":[{"address":"127.0.0.1","port":22,"channel_id":"c1"}]})");
  EXPECT_EQ(event.eventType, 11);
  EXPECT_EQ(event.sessionId, u"s9"_s);
  ASSERT_EQ(event.channels.size(), 1);
  EXPECT_EQ(event.channels[0], (Channel{u"127.0.0.1"_s, u"c1"_s, 22}));
  EXPECT_EQ(event.toString(), u"ForwardEvent(eventType: 11, channels: [127.0.0.1:22 (c1)], sessionId: s9)"_s);
  EXPECT_EQ(ForwardEvent::fromJson(event.toJson()).toJson(), event.toJson());
  EXPECT_EQ(event.toJson().keys().size(), 3);
}

TEST(ForwardEventTest, MissingFieldsTakeTheirDefaultsAndAMalformedChannelListIsRefused) {
  for (const char* json : {R"({})", R"({"channels":null,"eventType":"11"})", R"({"channels":[]})"}) {
    SCOPED_TRACE(json);
    const ForwardEvent event = parsedEvent(json);
    EXPECT_TRUE(event.channels.isEmpty());
    EXPECT_EQ(event.eventType, 0);
    EXPECT_EQ(event.sessionId, QString());
  }
  EXPECT_THROW(parsedEvent(R"({"channels":{"a":1}})"), std::invalid_argument);
  EXPECT_THROW(parsedEvent(R"({"channels":[1,2]})"), std::invalid_argument);
}

}  // namespace
