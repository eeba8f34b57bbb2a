// The framed link against a scripted central: frames out, frames in, replies, time-outs, close.

#include "blufi_session.h"

#include "ble_test_run.h"
#include "fake_ble_client.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "vn_logger.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using vn::test::FakeBleClient;
using vn::test::pump;

namespace {

const QString kDevice = u"AA:BB:CC:00:72:01"_s;
const QString kWrite = u"0000ff01-0000-1000-8000-00805f9b34fb"_s;
const QString kNotify = u"0000ff02-0000-1000-8000-00805f9b34fb"_s;

// Builds type, frame control, sequence, payload length and payload: frame(0x4D, 0, 1, "ab") is 4D
// 00 01 02 61 62. The length is one byte, so a payload must not exceed 255 bytes. Serves both for
// the device's frames and for the expected writes.
QByteArray frame(int type, int fc, int seq, const QByteArray& payload) {
  QByteArray out;
  out.append(char(type));
  out.append(char(fc));
  out.append(char(seq));
  out.append(char(payload.size()));
  return out + payload;
}

// Puts the count of bytes still to come, this fragment's included, before the content, low byte
// first: 30 becomes 1E 00 and 300 becomes 2C 01.
QByteArray fragmentPayload(int remaining, const QByteArray& content) {
  QByteArray out;
  out.append(char(remaining % 256));
  out.append(char(remaining / 256));
  return out + content;
}

// Runs the session against a fake client and a manual clock, so waits of 30 seconds take no real
// time and limits can be tested to the millisecond.
class BlufiSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    // Tests that need another MTU, other services or a connect that never completes change this
    // entry before they prepare the session.
    client.devices.insert(kDevice, FakeBleClient::Device{{FakeBleClient::standardService()}, 185, true, false});
    session = makeSession();
  }
  void TearDown() override {
    // The session goes first, then queued resumptions run while the client and the logger still
    // exist.
    session.reset();
    QCoreApplication::processEvents();
    VnLogger::setImpl(nullptr);
  }

  // The callbacks add to errors and ready of the fixture, which a new session does not empty; a
  // test that makes a second session and counts entries has to clear them itself.
  std::unique_ptr<_BlufiSession> makeSession() {
    return std::make_unique<_BlufiSession>(
        client, vn::platform::BleDevice{kDevice, u"J7-V2-J7AB00007201"_s},
        [this](int code, const QString& message) { errors.append({code, message}); },
        [this](bool ok, const QString& service, const QString& write, const QString& notify) {
          ready.append({ok, service, write, notify});
        });
  }

  // One millisecond is enough because the fake client answers at once. The assertions end this
  // helper only, not the test that calls it.
  void prepare() {
    auto run = vn::test::startVoid(session->connectAndPrepare(10'000));
    pump(*clock, 1);
    ASSERT_TRUE(run->done) << run->errorText().toStdString();
    ASSERT_FALSE(run->error) << run->errorText().toStdString();
    ASSERT_TRUE(session->prepared());
  }

  // Sends a device reply for `msgId` as one frame.
  void reply(int seq, int msgId, const QByteArray& extra = {}) {
    // extra is inserted straight after data, so it has to start with a comma of its own. The whole
    // text must fit one frame, as it is not split.
    const QByteArray json = R"({"method":"reply","function":"get_dev_info","msg_id":)" + QByteArray::number(msgId) +
                            R"(,"version":"0.0.1","code":0,"data":{"ok":1})" + extra + "}";
    client.notifyFrame(kDevice, kNotify, frame(0x4D, 0, seq, json));
  }

  struct Ready {
    bool ok;
    QString service, write, notify;
  };

  // Declared ahead of the client and the session: members are built in this order and destroyed in
  // reverse, so the manual time is in place for as long as they exist.
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource timeGuard{clock};
  vn::test::RecordingLogger log;
  FakeBleClient client;
  QList<QPair<int, QString>> errors;
  QList<Ready> ready;
  std::unique_ptr<_BlufiSession> session;
};

TEST_F(BlufiSessionTest, PreparesThroughFf01AndFf02AndSettlesThePacketSizeFromTheMtu) {
  prepare();
  ASSERT_EQ(ready.size(), 1);
  EXPECT_TRUE(ready[0].ok);
  EXPECT_EQ(ready[0].write, kWrite);
  EXPECT_EQ(ready[0].notify, kNotify);
  EXPECT_EQ(session->postPackageLimit, 128);
  EXPECT_TRUE(log.contains(u"[bt_device_manager] [connectAndPrepare] mtu=185 postPackageLimit=128"_s));
  // Comparing the whole list also shows that notifications were switched on once only.
  EXPECT_EQ(client.notifyEnabled, QStringList{kNotify});
}

TEST_F(BlufiSessionTest, MtuGivesThePacketLimit) {
  // The limit is the MTU less 3, capped at 128: 23 gives 20, 100 gives 97, while 185 and 517 would
  // give 182 and 514 and are cut. A failed MTU request falls back to 20.
  const QList<QPair<std::optional<int>, int>> table{{23, 20}, {185, 128}, {100, 97}, {517, 128}, {std::nullopt, 20}};
  for (const auto& [mtu, limit] : table) {
    client.devices[kDevice].mtu = mtu;
    client.devices[kDevice].mtuRequestFails = !mtu.has_value();
    session = makeSession();
    prepare();
    EXPECT_EQ(session->postPackageLimit, limit) << (mtu ? *mtu : -1);
  }
}

TEST_F(BlufiSessionTest, ConnectTimeOutToldAsMinusOneAndLeavesTheLinkUnprepared) {
  client.devices[kDevice].connectCompletes = false;
  auto run = vn::test::startVoid(session->connectAndPrepare(10'000));
  // Stops 1 ms short of the limit; the next 2 ms pass it. The time-out goes to the error callback
  // and the task ends without an exception, so callers cannot rely on a throw.
  pump(*clock, 9'999);
  EXPECT_FALSE(run->done);
  pump(*clock, 2);
  ASSERT_TRUE(run->done);
  EXPECT_FALSE(run->error);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0], qMakePair(-1, u"connection timeout"_s));
  EXPECT_TRUE(ready.isEmpty());
  EXPECT_FALSE(session->prepared());
}

TEST_F(BlufiSessionTest, CharacteristicsFallBackToAServiceOfTwoOrFailWhenNone) {
  // The first service offers nothing to write to or be notified by. The second has one
  // characteristic for each direction, so the pair is taken from there although the identifiers
  // are not the usual ones.
  client.devices[kDevice].services = {{u"1800"_s, {{u"2a00"_s, false, false, false}}},
                                      {u"0000abcd-0000"_s, {{u"0000aa11"_s, true, true, false}, {u"0000aa12"_s, false, false, true}}}};
  prepare();
  ASSERT_EQ(ready.size(), 1);
  EXPECT_EQ(ready[0].service, u"0000abcd-0000"_s);
  EXPECT_EQ(ready[0].write, u"0000aa11"_s);
  EXPECT_EQ(ready[0].notify, u"0000aa12"_s);

  client.devices[kDevice].services = {{u"1800"_s, {{u"2a00"_s, false, false, false}}}};
  ready.clear();
  session = makeSession();
  auto run = vn::test::startVoid(session->connectAndPrepare(10'000));
  pump(*clock, 1);
  ASSERT_TRUE(run->done);
  // Unlike the time-out, missing characteristics both throw and call the ready callback, with
  // false and empty identifiers.
  EXPECT_EQ(run->errorText(), u"Blufi write/notify characteristics not found"_s);
  ASSERT_EQ(ready.size(), 1);
  EXPECT_FALSE(ready[0].ok);
  EXPECT_TRUE(ready[0].service.isEmpty());
}

TEST_F(BlufiSessionTest, ThirtyBytesAtLimitTwentyGoOutAsThreeFramesTenMillisecondsApart) {
  prepare();
  // At limit 20 a fragment has 4 bytes of header and 2 of count, which leaves 14 for content.
  // Thirty bytes therefore go out as 14, 14 and 2.
  session->postPackageLimit = 20;
  QByteArray content;
  for (int i = 0; i < 30; ++i) content.append(char('a' + i % 26));
  auto run = vn::test::startVoid(session->_post(content));
  pump(*clock, 30);
  ASSERT_TRUE(run->done);
  ASSERT_FALSE(run->error) << run->errorText().toStdString();
  ASSERT_EQ(client.writes.size(), 3);
  EXPECT_EQ(client.writes[0].value, frame(0x4D, 0x10, 0, fragmentPayload(30, content.mid(0, 14))));
  EXPECT_EQ(client.writes[1].value, frame(0x4D, 0x10, 1, fragmentPayload(16, content.mid(14, 14))));
  // The last frame has no fragment flag and no count, so its content starts right after the
  // header. The counts before it were 30 and 30 - 14 = 16.
  EXPECT_EQ(client.writes[2].value, frame(0x4D, 0x00, 2, content.mid(28)));
  EXPECT_EQ(client.writes[1].atMs - client.writes[0].atMs, 10);
  EXPECT_EQ(client.writes[2].atMs - client.writes[1].atMs, 10);
  for (const auto& write : client.writes) {
    EXPECT_LE(write.value.size(), 20);
    EXPECT_EQ(write.characteristic, kWrite);
  }
}

TEST_F(BlufiSessionTest, OneFrameUpToLimitLessFourOneByteMoreIsFragmented) {
  prepare();
  for (int limit : {20, 128}) {
    session->postPackageLimit = limit;
    client.writes.clear();
    // A lone frame spends 4 bytes on its header, so 16 bytes at limit 20 fill it exactly.
    auto fits = vn::test::startVoid(session->_post(QByteArray(limit - 4, 'x')));
    pump(*clock, 1);
    ASSERT_TRUE(fits->done);
    ASSERT_EQ(client.writes.size(), 1);
    EXPECT_EQ(client.writes[0].value.size(), limit);
    EXPECT_EQ(quint8(client.writes[0].value.at(1)), 0x00);

    client.writes.clear();
    // One byte more needs fragments, whose count takes another 2 bytes: at limit 20 the 17 bytes
    // split into 14 and 3.
    auto over = vn::test::startVoid(session->_post(QByteArray(limit - 3, 'y')));
    pump(*clock, 30);
    ASSERT_TRUE(over->done);
    ASSERT_EQ(client.writes.size(), 2);
    EXPECT_EQ(quint8(client.writes[0].value.at(1)), 0x10);
    EXPECT_EQ(client.writes[0].value.size(), limit);
    // The length byte covers the count as well as the content, at limit 20 that is 2 + 14 = 16.
    EXPECT_EQ(quint8(client.writes[0].value.at(3)), limit - 4);
    // The sum comes to 3 for either limit: limit - 3 bytes in all, less the limit - 6 sent in the
    // first frame.
    EXPECT_EQ(client.writes[1].value.mid(4), QByteArray(limit - 3 - (limit - 6), 'y'));
  }
}

TEST_F(BlufiSessionTest, SendSequenceStartsAtZeroAndWrapsAfter255) {
  prepare();
  // The sequence is a single byte, so 257 sends are the fewest that show both 255 and the second
  // value after it being reused from the start. No clock step is needed, as a single frame goes
  // out at once.
  for (int i = 0; i < 257; ++i) {
    auto run = vn::test::startVoid(session->_post("x"));
    ASSERT_TRUE(run->done);
  }
  EXPECT_EQ(quint8(client.writes[0].value.at(2)), 0);
  EXPECT_EQ(quint8(client.writes[255].value.at(2)), 255);
  EXPECT_EQ(quint8(client.writes[256].value.at(2)), 0);
}

TEST_F(BlufiSessionTest, FirstRequestCarriesTheDeviceKeyOrderAndCompletesOnItsReply) {
  prepare();
  auto run = vn::test::start(session->requestCustom(u"get_dev_info"_s, {}));
  pump(*clock, 50);
  ASSERT_FALSE(run->done);
  QByteArray sent;
  // Skips 6 bytes in a fragment, 4 of header and 2 of count, and 4 in a last or lone frame, so the
  // joined text is right however the request was split.
  for (const auto& write : client.writes) sent += write.value.mid(quint8(write.value.at(1)) & 0x10 ? 6 : 4);
  EXPECT_EQ(sent, R"({"method":"request","function":"get_dev_info","msg_id":1,"version":"0.0.1"})");
  EXPECT_EQ(quint8(client.writes[0].value.at(2)), 0);

  reply(0, 1);
  // A frame that ends a message but has no fragment before it is held for 500 ms in case earlier
  // ones are still on their way. At 499 ms the request waits, at 501 ms it is done.
  pump(*clock, 499);
  EXPECT_FALSE(run->done) << "a lone frame waits for the hold time";
  pump(*clock, 2);
  ASSERT_TRUE(run->done);
  ASSERT_FALSE(run->error) << run->errorText().toStdString();
  EXPECT_EQ(run->value->msgId, 1);
  EXPECT_EQ(run->value->data.toObject().value(u"ok"_s).toInt(), 1);
  EXPECT_TRUE(session->pendingMessageIds().isEmpty());
}

TEST_F(BlufiSessionTest, ParametersKeepTheirOrder) {
  // Compared as text because the order matters: a QJsonObject sorts its keys and would put port
  // before server.
  EXPECT_EQ(_BlufiSession::requestText(u"set_client_init"_s, 3,
                                       {{u"server"_s, u"mq.example"_s}, {u"port"_s, u"1883"_s}, {u"username"_s, u"SN1"_s}}),
            R"({"method":"request","function":"set_client_init","msg_id":3,"version":"0.0.1","param":{"server":"mq.example","port":"1883","username":"SN1"}})");
}

TEST_F(BlufiSessionTest, NoReplyIn30SecondsFailsAndALateReplyIsDropped) {
  prepare();
  auto run = vn::test::start(session->requestCustom(u"get_dev_info"_s, {}));
  // Looks 10 ms before and 10 ms after the 30 second limit.
  pump(*clock, 29'990);
  EXPECT_FALSE(run->done);
  pump(*clock, 20);
  ASSERT_TRUE(run->done);
  EXPECT_EQ(run->errorText(), u"custom get_dev_info timeout"_s);
  EXPECT_TRUE(log.contains(u"[bt_device_manager] [requestCustom] functionName=get_dev_info msgId=1 TIMEOUT after 30s"_s));
  // The request with id 1 has already failed and been forgotten, so its answer finds nobody
  // waiting and must not bring the id back.
  reply(0, 1);
  pump(*clock, 600);
  EXPECT_TRUE(session->pendingMessageIds().isEmpty());
}

TEST_F(BlufiSessionTest, RepliesThatAreNotAnswersCompleteNothing) {
  prepare();
  auto run = vn::test::start(session->requestCustom(u"get_dev_info"_s, {}));
  pump(*clock, 1);
  // In turn a message that is no reply, an id nobody waits for, an id given as text, a byte that
  // is not valid UTF-8 and JSON cut short. The sequence numbers run on without a gap, so the
  // frames are turned down for their content and not for their order.
  client.notifyFrame(kDevice, kNotify, frame(0x4D, 0, 0, R"({"method":"notify","msg_id":1})"));
  client.notifyFrame(kDevice, kNotify, frame(0x4D, 0, 1, R"({"method":"reply","msg_id":9})"));
  client.notifyFrame(kDevice, kNotify, frame(0x4D, 0, 2, R"({"method":"reply","msg_id":"1"})"));
  client.notifyFrame(kDevice, kNotify, frame(0x4D, 0, 3, "{\"method\":\"reply\",\"msg_id\":1,\"x\":\"\xff\"}"));
  client.notifyFrame(kDevice, kNotify, frame(0x4D, 0, 4, R"({"method":"reply","msg_id":1)"));
  pump(*clock, 600);
  EXPECT_FALSE(run->done);
  EXPECT_EQ(log.matching(u"[_handleCustomData] parse error: "_s).size(), 3);
  // The request is still waiting, so a proper reply could complete it yet.
  EXPECT_EQ(session->pendingMessageIds(), QList<int>{1});
}

TEST_F(BlufiSessionTest, ClosingFailsEveryWaitingRequestWithBlufiClosed) {
  prepare();
  // Two requests wait at the same time, so closing has to fail all of them and not just the
  // latest.
  auto first = vn::test::start(session->requestCustom(u"get_dev_info"_s, {}));
  auto second = vn::test::start(session->requestCustom(u"get_usr_conf"_s, {}));
  pump(*clock, 1);
  auto closing = vn::test::startVoid(session->close());
  pump(*clock, 1);
  ASSERT_TRUE(first->done && second->done && closing->done);
  EXPECT_EQ(first->errorText(), u"blufi closed"_s);
  EXPECT_EQ(second->errorText(), u"blufi closed"_s);
  EXPECT_EQ(client.disconnects, 1);
  // After closing the session counts as unprepared. The error is there without moving the clock,
  // because the request fails before anything is sent.
  auto late = vn::test::start(session->requestCustom(u"get_dev_info"_s, {}));
  EXPECT_EQ(late->errorText(), u"blufi not prepared"_s);
}

TEST_F(BlufiSessionTest, SendingBeforePreparationFails) {
  auto run = vn::test::start(session->requestCustom(u"get_dev_info"_s, {}));
  // Done without a pump: the check comes before the first wait, so the request does not sit out
  // its 30 seconds.
  ASSERT_TRUE(run->done);
  EXPECT_EQ(run->errorText(), u"blufi not prepared"_s);
}

// The device's frames, in the order they arrive, and what reaches the waiting request.
struct ReceiveCase {
  const char* name;
  int lastSeq;  // lastRecvSequence before the frames (-1: none yet)
  QList<QPair<int, QByteArray>> frames;  // sequence, frame control + payload
  bool completes;
  // How long the clock runs before the outcome is checked. 1 ms shows that a complete run of
  // fragments is handled at once, 501 ms passes the hold for a lone frame, and 600 ms proves that
  // nothing comes after it.
  qint64 withinMs;
};

TEST_F(BlufiSessionTest, ReceivedFramesAreOrderedReassembledAndFiltered) {
  const QByteArray json = R"({"method":"reply","function":"get_dev_info","msg_id":1,"data":"abcdefghij"})";
  // The text is 75 bytes long, so the parts have 30, 30 and 15 bytes and the counts in the two
  // fragments are 75 and 45.
  const QByteArray a = json.mid(0, 30), b = json.mid(30, 30), c = json.mid(60);
  const auto frag = [](const QByteArray& part, int remaining) -> QByteArray { return QByteArray("\x10", 1) + fragmentPayload(remaining, part); };
  // The length of 1 has to be given, since a QByteArray made from the literal alone would end at
  // the zero byte and be empty.
  const auto last = [](const QByteArray& part) -> QByteArray { return QByteArray("\x00", 1) + part; };
  const int total = int(json.size());
  // Frames are listed as they arrive. In the wrap case 0 comes first but belongs after 254 and
  // 255; in the gap case 1 never comes, so the last part must not be joined to the first.
  const QList<ReceiveCase> cases{
      {"in order", -1, {{0, frag(a, total)}, {1, frag(b, total - 30)}, {2, last(c)}}, true, 1},
      {"reordered", -1, {{2, last(c)}, {0, frag(a, total)}, {1, frag(b, total - 30)}}, true, 1},
      {"repeat dropped", -1, {{0, frag(a, total)}, {0, frag(a, total)}, {1, frag(b, total - 30)}, {2, last(c)}}, true, 1},
      {"across the wrap", 253, {{0, last(c)}, {254, frag(a, total)}, {255, frag(b, total - 30)}}, true, 1},
      {"gap drops the half message", -1, {{0, frag(a, total)}, {2, last(c)}}, false, 600},
      {"single frame after the hold", -1, {{0, last(json)}}, true, 501},
  };
  for (const ReceiveCase& c0 : cases) {
    // Every case starts with a new session, and with it new sequence counters and message ids, so
    // the reply's id 1 fits each time.
    session = makeSession();
    prepare();
    if (c0.lastSeq >= 0) {
      // Frames the device sent before bring the receive counter to lastSeq.
      for (int s = 0; s <= c0.lastSeq; ++s) client.notifyFrame(kDevice, kNotify, frame(0x3D, 0, s, "x"));
      // Lets the hold time pass, so that these frames are processed and the counter has moved
      // before the case itself begins.
      pump(*clock, 600);
      ASSERT_EQ(session->lastRecvSequence(), c0.lastSeq) << c0.name;
    }
    auto run = vn::test::start(session->requestCustom(u"get_dev_info"_s, {}));
    pump(*clock, 1);
    for (const auto& [seq, body] : c0.frames) {
      QByteArray bytes;
      bytes.append(char(0x4D));
      bytes.append(body.at(0));
      bytes.append(char(seq));
      // The first byte of body is the frame control and belongs to the header, so it is not
      // counted in the length.
      bytes.append(char(body.size() - 1));
      client.notifyFrame(kDevice, kNotify, bytes + body.mid(1));
    }
    pump(*clock, c0.withinMs);
    EXPECT_EQ(run->done, c0.completes) << c0.name;
    if (run->done) {
      EXPECT_FALSE(run->error) << c0.name << run->errorText().toStdString();
    }
  }
}

TEST_F(BlufiSessionTest, ARepeatDoesNotDisturbAHalfCollectedMessage) {
  prepare();
  auto run = vn::test::start(session->requestCustom(u"get_dev_info"_s, {}));
  pump(*clock, 1);
  const QByteArray json = R"({"method":"reply","msg_id":1})";
  client.notifyFrame(kDevice, kNotify, frame(0x4D, 0x10, 0, fragmentPayload(int(json.size()), json.mid(0, 10))));
  pump(*clock, 600);  // processed alone after the hold
  // The same frame again, after the first was processed. It has to be dropped by its sequence
  // number: added once more it would spoil the text, and starting over would lose the half already
  // collected.
  client.notifyFrame(kDevice, kNotify, frame(0x4D, 0x10, 0, fragmentPayload(int(json.size()), json.mid(0, 10))));
  pump(*clock, 600);
  // The rest carries sequence 1, the direct successor of the fragment, and completes the message.
  client.notifyFrame(kDevice, kNotify, frame(0x4D, 0x00, 1, json.mid(10)));
  pump(*clock, 600);
  ASSERT_TRUE(run->done);
  EXPECT_FALSE(run->error);
}

TEST_F(BlufiSessionTest, DeviceErrorReportsAndMalformedFrames) {
  prepare();
  // The device's code is in the payload and is told as 3000 plus the code, here 3007. The next
  // frame has no payload and is told as 2999, as if the code were -1.
  client.notifyFrame(kDevice, kNotify, frame(0x49, 0, 0, QByteArray(1, char(7))));
  client.notifyFrame(kDevice, kNotify, frame(0x49, 0, 1, {}));
  client.notifyFrame(kDevice, kNotify, QByteArray("\x4D\x00", 2));                    // too short
  client.notifyFrame(kDevice, kNotify, QByteArray("\x4D\x00\x02\x09" "ab", 6));       // shorter than announced
  client.notifyFrame(kDevice, kNotify, QByteArray("\x4D\x02\x03\x01" "a", 5));        // checksum missing
  client.notifyFrame(kDevice, kNotify, QByteArray("\x4D\x10\x04\x01" "a", 5));        // fragment without count
  client.notifyFrame(kDevice, kNotify, frame(0x4C, 0, 5, "{}"));                      // control frame
  pump(*clock, 600);
  // Just the two error frames are reported; the malformed ones and the control frame add nothing.
  // The receive counter still ends at 5, the sequence of the last well-formed frame.
  ASSERT_EQ(errors.size(), 2);
  EXPECT_EQ(errors[0], qMakePair(3007, u"device error"_s));
  EXPECT_EQ(errors[1], qMakePair(2999, u"device error"_s));
  EXPECT_EQ(session->lastRecvSequence(), 5);
}

TEST_F(BlufiSessionTest, NotifyStreamErrorsAreToldAs9000) {
  prepare();
  // The signal is emitted directly and the callback runs within it, so no clock step is needed.
  Q_EMIT client.notifyError(kDevice, kNotify, u"link lost"_s);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0], qMakePair(9000, u"notify error: link lost"_s));
}

TEST(BlufiChain, CompleteChainEnd) {
  // Only the first two bytes of each frame are given: f is a fragment with more to follow, l is
  // the end of a message.
  const QByteArray f("\x4D\x10", 2), l("\x4D\x00", 2);
  struct Row {
    QList<int> seqs;
    QList<QByteArray> frames;
    std::optional<int> end;
  };
  // The result is a position in the list, not a sequence number: 255 followed by 0 ends at 1. A
  // chain needs at least one fragment, then consecutive numbers up to a last frame. A lone last
  // frame gives nothing, which is why such a frame has to wait for the hold time.
  const QList<Row> rows{
      {{0}, {l}, std::nullopt},
      {{0, 1}, {f, l}, 1},
      {{0, 1, 2}, {f, f, l}, 2},
      {{0, 2}, {f, l}, std::nullopt},
      {{0, 1}, {l, l}, std::nullopt},
      {{255, 0}, {f, l}, 1},
      {{0, 1, 2, 3}, {f, l, f, l}, 1},  // the later message's run starts at a finished one
      {{0, 1, 5}, {f, l, f}, 1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(_BlufiSession::_completeChainEndIndex(row.seqs, row.frames), row.end);
  }
}

}  // namespace
