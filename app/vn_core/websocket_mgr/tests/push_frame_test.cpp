#include <gtest/gtest.h>

#include <QtCore/QtEndian>

#include "frame_dto.pb.h"
#include "proto_enums.h"
#include "remote_blacklist.pb.h"
#include "remote_notification.pb.h"
#include "std_error.pb.h"
#include "web_socket_build_package.h"
#include "web_socket_message_parse.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Call {
  QString kind;
  qint64 serial = 0;
  QString text;
  qint64 number = 0;
  QByteArray body;
};

class RecordingListener final : public IMessageParseListener {
 public:
  QList<Call> calls;
  void dispatchMessage(qint64 s, const QString& d, int t, const QByteArray& b) override { calls.append({u"msg"_s, s, d, t, b}); }
  void dispatchLoginError(qint64 s, qint64 c, const QString& m) override { calls.append({u"err"_s, s, m, c, {}}); }
  void dispatchBrokerSession(qint64 s, const QString& id, qint64 ttl) override { calls.append({u"session"_s, s, id, ttl, {}}); }
};

QByteArray head(qint64 serial, int msgType, qint32 make) {
  QByteArray f(14, '\0');
  qToBigEndian<qint64>(serial, f.data());
  f[8] = char(msgType);
  qToBigEndian<qint32>(make, f.data() + 10);
  return f;
}

QByteArray payloadOf(const std::string& description, const std::string& body) {
  dto::Payload p;
  p.mutable_md()->set_description(description);
  p.set_body(body);
  return QByteArray::fromStdString(p.SerializeAsString());
}

QByteArray withHeader(QByteArray f, qint32 n, const QByteArray& header) {
  QByteArray len(4, '\0');
  qToBigEndian<qint32>(n, len.data());
  return f + len + header;
}

class PushFrameTest : public ::testing::Test {
 protected:
  std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
  WebSocketMessageParse parser;
  void SetUp() override { parser.setMessageParseListener(listener); }
};

TEST_F(PushFrameTest, BuiltRequestHasTheFixedHeadAndHeader) {
  const QByteArray frame = WebSocketBuildPackage::share().buildRpcMessage(1001, u"s"_s, u"t"_s, QByteArray("\x08\x01", 2));
  const QByteArray expected = QByteArray::fromHex("00000000000003E9" "01" "00" "00000001" "00000006" "0A0174120173");
  ASSERT_GE(frame.size(), expected.size());
  EXPECT_EQ(frame.left(expected.size()).toHex(), expected.toHex());
  dto::Payload payload;
  ASSERT_TRUE(payload.ParseFromArray(frame.constData() + 24, int(frame.size() - 24)));
  EXPECT_EQ(payload.md().datatype(), dto::PROTOBUF);
  EXPECT_EQ(payload.md().description(), "");
  EXPECT_EQ(payload.body(), std::string("\x08\x01", 2));
}

TEST_F(PushFrameTest, ShortAndHeaderlessFrames) {
  parser.parseMessage(QByteArray(13, '\0'));
  EXPECT_TRUE(listener->calls.isEmpty());
  parser.parseMessage(head(7, 0, 0));
  ASSERT_EQ(listener->calls.size(), 1);
  EXPECT_EQ(listener->calls[0].kind, u"msg");
  EXPECT_EQ(listener->calls[0].text, QString());
  EXPECT_TRUE(listener->calls[0].body.isEmpty());
}

TEST_F(PushFrameTest, MakeTwoIgnoresWhatFollowsAndMakeOneWithEmptyHeaderReadsFrom18) {
  parser.parseMessage(head(1, 5, 2) + payloadOf("a/B", "xy"));
  parser.parseMessage(withHeader(head(2, 2, 1), 0, {}) + payloadOf("c/D", "z"));
  ASSERT_EQ(listener->calls.size(), 2);
  EXPECT_EQ(listener->calls[0].text, u"a/B");
  EXPECT_EQ(listener->calls[0].number, 5);
  EXPECT_EQ(listener->calls[0].body, "xy");
  EXPECT_EQ(listener->calls[1].text, u"c/D");
  EXPECT_EQ(listener->calls[1].number, 2);
}

TEST_F(PushFrameTest, MalformedFramesThrowBeforeAnyCall) {
  const QList<QByteArray> bad = {
      head(1, 0, 1) + QByteArray(2, '\0'),                         // head cut inside the header length
      withHeader(head(1, 0, 1), 50, QByteArray(3, '\0')),          // header length past the end
      withHeader(head(1, 0, 1), -1, {}),                           // negative header length
      head(1, 0, 0) + QByteArray("\xff\xff\xff", 3),               // payload that does not decode
      head(1, 0, 0) + payloadOf("broker/Session", "\x0a\x05xx"),   // Session cut short
      head(1, 0, 0) + payloadOf("errors/StdErr", "\x10"),          // StdError cut short
  };
  for (const QByteArray& frame : bad) {
    EXPECT_THROW(parser.parseMessage(frame), PushFrameError) << frame.toHex().constData();
  }
  EXPECT_TRUE(listener->calls.isEmpty());
}

TEST_F(PushFrameTest, SessionAndErrorPayloadsGoToTheirOwnCalls) {
  dto::Session session;
  session.set_sessionid("sid-9");
  session.set_ttl(60000);
  errors::StdError error;
  error.set_stdcode(16408581);
  error.set_message("login");
  parser.parseMessage(head(3, 0, 0) + payloadOf("broker/Session", session.SerializeAsString()));
  parser.parseMessage(head(4, 0, 0) + payloadOf("errors/StdErr", error.SerializeAsString()));
  parser.parseMessage(head(5, 0, 0) + payloadOf("Broker/Session", session.SerializeAsString()));
  ASSERT_EQ(listener->calls.size(), 3);
  EXPECT_EQ(listener->calls[0].kind, u"session");
  EXPECT_EQ(listener->calls[0].text, u"sid-9");
  EXPECT_EQ(listener->calls[0].number, 60000);
  EXPECT_EQ(listener->calls[1].kind, u"err");
  EXPECT_EQ(listener->calls[1].serial, 4);
  EXPECT_EQ(listener->calls[1].number, 16408581);
  EXPECT_EQ(listener->calls[2].kind, u"msg");  // case matters
}

TEST_F(PushFrameTest, GoneListenerIsNotCalled) {
  listener.reset();
  EXPECT_NO_THROW(parser.parseMessage(head(1, 0, 0)));
}

TEST(PushMessageTest, EnumNumbersOutsideTheirEnumReadAsTheFirstValue) {
  remote_notification_dto::RemoteNotification n;
  n.ParseFromString(std::string("\x10\x06", 2));
  EXPECT_EQ(vn::proto::actionOf(n), remote_notification_dto::RemoteNotification_Action_Create);
  n.ParseFromString(std::string("\x10\x02", 2));
  EXPECT_EQ(vn::proto::actionOf(n), remote_notification_dto::RemoteNotification_Action_Delete);
}

TEST(PushMessageTest, OneofKeepsTheLastReadAndPackedListsReadBothWays) {
  remote_notification_dto::RemoteNotification both;
  both.mutable_remote()->set_remoteid(5);
  const std::string remoteBytes = both.SerializeAsString();
  remote_notification_dto::RemoteNotification modules;
  modules.mutable_configmodules()->add_moduleids("m");
  remote_notification_dto::RemoteNotification read;
  ASSERT_TRUE(read.ParseFromString(remoteBytes + modules.SerializeAsString()));
  EXPECT_FALSE(read.has_remote());
  EXPECT_TRUE(read.has_configmodules());

  pexa::vornic::remote_blacklist::service::entity::RemoteUserClientBlacklists lists;
  ASSERT_TRUE(lists.ParseFromString(std::string("\x08\x07\x08\x09", 4)));  // unpacked
  ASSERT_EQ(lists.users_size(), 2);
  EXPECT_EQ(lists.users(1), 9);
  EXPECT_EQ(lists.SerializeAsString(), std::string("\x0a\x02\x07\x09", 4));  // written packed
}

}  // namespace
