// The pushed authorisation events: the account test, the records handed on, the key deletion of
// a prohibit, and the apply-open notice parser.

#include <gtest/gtest.h>

#include "credit.pb.h"
#include "credit_long_connect_mgr.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "ws_receivers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CreditLongConnectTest : public ::testing::Test {
 protected:
  // The services must be set before attachCredit, because attaching registers at once and would
  // otherwise hand the listeners to the real web socket.
  void SetUp() override {
    VnLogger::setImpl(&log);
    CreditLongConnectManager::Services services;
    services.currentUserId = [] { return u"42"_s; };
    // Reads the member on each call, so a test can change the language between two events.
    services.language = [this] { return language; };
    services.deleteCreditLocalKeys = [this] { ++deletions; };
    // Keeps the listeners in the fixture; the tests then act as the push channel by calling them
    // directly. A detach passes nulls through here and so clears both members.
    services.registerListeners = [this](std::shared_ptr<ICreditListener> c, std::shared_ptr<ICreditApplyOpenNotifyListener> a) {
      credit = std::move(c);
      applyOpen = std::move(a);
    };
    manager().setServices(std::move(services));
    CreditLongConnectManager::Callbacks callbacks;
    // Makes a callback that notes its name in seen and its record in infos. The two setting
    // callbacks write to seen only, so the lists share indexes just as long as no setting event
    // has come before.
    const auto keep = [this](const QString& name) {
      return [this, name](const CreditLongConnectInfo& info) {
        seen << name;
        infos << info;
      };
    };
    callbacks.apply = keep(u"apply"_s);
    callbacks.prohibit = keep(u"prohibit"_s);
    callbacks.firstDevice = keep(u"first"_s);
    callbacks.otherRemote = keep(u"other"_s);
    callbacks.close = keep(u"close"_s);
    callbacks.qrcodeScanSuccess = [this](const CreditSettingDispatchInfo& info) { seen << u"qr "_s + info.qrcodeStatus; };
    callbacks.applyOpenNotify = [this](const CreditSettingDispatchInfo& info) { seen << u"open "_s + info.params; };
    manager().attachCredit(std::move(callbacks));
  }
  void TearDown() override {
    // Detached while the injected registration is still in place, since afterwards it would reach
    // the web socket. The manager outlives each test, so lambdas left in it would point into a
    // destroyed fixture.
    manager().detachCredit();
    manager().setServices({});
    VnLogger::setImpl(nullptr);
  }
  static CreditLongConnectManager& manager() { return CreditLongConnectManager::share(); }
  // The default remote id has eight digits so that the masked form shows its last four, and both
  // location texts are set so that the language decides which one is used.
  static dto::CreditAuthDispatch dispatch(qint64 userId, qint64 remoteId = 12345678, const char* status = "") {
    dto::CreditAuthDispatch m;
    m.set_userid(userId);
    m.set_remoteid(remoteId);
    m.set_creditstatus(status);
    m.set_creditauthid("auth-1");
    m.mutable_iplocation()->set_cn("上海");
    m.mutable_iplocation()->set_en("Shanghai");
    return m;
  }

  vn::test::RecordingLogger log;
  QString language = u"en"_s;
  int deletions = 0;
  QStringList seen;
  QList<CreditLongConnectInfo> infos;
  std::shared_ptr<ICreditListener> credit;
  std::shared_ptr<ICreditApplyOpenNotifyListener> applyOpen;
};

TEST_F(CreditLongConnectTest, TheListenersHandEachEventToItsCallback) {
  ASSERT_TRUE(credit);
  ASSERT_TRUE(applyOpen);
  credit->onCreditApply(dispatch(42));
  // The status "open" keeps this prohibit away from the key deletion.
  credit->onCreditProhibit(dispatch(42, 1, "open"));
  credit->onCreditFirstAutoCredit(dispatch(42));
  credit->onCreditOtherRemote(dispatch(42));
  credit->onCreditClose(dispatch(42, 1, "close"));
  dto::CreditSettingDispatch setting;
  setting.set_userid(42);
  setting.set_qrcodestatus("SUCCESS");
  setting.set_params("p");
  credit->onCreditQrcodeScanSuccess(setting);
  setting.set_userid(7);  // apply-open notices are checked by the coordinator
  applyOpen->onCreditApplyOpenNotify(setting);
  // The five authorisation events also fill infos, so below index 0 is the apply, 3 the other
  // remote and 4 the close.
  EXPECT_EQ(seen, (QStringList{u"apply"_s, u"prohibit"_s, u"first"_s, u"other"_s, u"close"_s, u"qr SUCCESS"_s, u"open p"_s}));
  EXPECT_EQ(infos[0].creditAuthId, u"auth-1"_s);
  EXPECT_EQ(infos[0].ipLocation, u"Shanghai"_s);
  // A message without remote keys gives no map at all, not an empty one.
  EXPECT_FALSE(infos[3].remoteKeyMap.has_value());
  EXPECT_EQ(infos[4].creditStatusEnum(), CreditLongConnectInfo::CreditStatus::close);
  EXPECT_TRUE(log.contains(u"[credit_long_connect_mgr] [_handleCreditAuthApply] receive credit apply info"_s));
  EXPECT_TRUE(log.contains(u"[credit_long_connect_mgr] calling _applyFunc, remoteId=***5678"_s));
  EXPECT_TRUE(log.contains(u"[credit_long_connect_mgr] _applyFunc returned"_s));
}

TEST_F(CreditLongConnectTest, AnotherAccountsEventReachesNoCallback) {
  credit->onCreditApply(dispatch(43));
  // Zero is what protobuf returns for a user id that was never set, so a message lacking one is
  // dropped too.
  credit->onCreditClose(dispatch(0));
  EXPECT_TRUE(seen.isEmpty());
  // One line for each dropped event.
  EXPECT_EQ(log.matching(u"receive long connect with different user id"_s).size(), 2);
  EXPECT_FALSE(log.contains(u"receive credit apply info"_s));
}

TEST_F(CreditLongConnectTest, AProhibitOtherThanOpenDeletesTheKeptKeys) {
  credit->onCreditProhibit(dispatch(42, 1, "open"));
  EXPECT_EQ(deletions, 0);
  EXPECT_TRUE(log.contains(u"receive credit prohibit with open status"_s));
  credit->onCreditProhibit(dispatch(42, 1, "prohibit"));
  // The capital letter makes this differ from "open", so it deletes like any other status: two
  // deletions from three events, while the callback ran for all three.
  credit->onCreditProhibit(dispatch(42, 1, "Open"));
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(seen.size(), 3);
}

TEST_F(CreditLongConnectTest, RecordsCarryKeysStatusAndLocation) {
  // "Close" with a capital is not a known status, so the enum below has no value.
  dto::CreditAuthDispatch m = dispatch(42, 1234, "Close");
  auto* first = m.add_remotekeys();
  first->set_remoteid(456);
  first->set_creditkey("k2");
  auto* second = m.add_remotekeys();
  second->set_remoteid(123);
  second->set_creditkey("k1");
  language = u"zh_cn"_s;
  credit->onCreditOtherRemote(m);
  ASSERT_EQ(infos.size(), 1);
  // The numeric remote ids become text keys, and the order in which they were added has no effect
  // on the comparison.
  EXPECT_EQ(infos[0].remoteKeyMap, (QMap<QString, QString>{{u"123"_s, u"k1"_s}, {u"456"_s, u"k2"_s}}));
  EXPECT_FALSE(infos[0].creditStatusEnum().has_value());
  EXPECT_EQ(infos[0].ipLocation, u"上海"_s);
  language = u"zh_tw"_s;  // no text for it: English
  credit->onCreditOtherRemote(m);
  EXPECT_EQ(infos[1].ipLocation, u"Shanghai"_s);
  // Four digits is the longest id that is hidden whole.
  EXPECT_EQ(CreditLongConnectManager::maskRemoteId(1234), u"***"_s);
  EXPECT_EQ(CreditLongConnectManager::maskRemoteId(12345678), u"***5678"_s);
}

TEST_F(CreditLongConnectTest, DetachedEventsGoNowhere) {
  // This copy keeps the listener alive after the detach has cleared the member, like a channel
  // that still delivers a late event. The event passes the account test and ends at an empty
  // callback.
  const auto kept = credit;
  manager().detachCredit();
  EXPECT_FALSE(credit);
  kept->onCreditApply(dispatch(42));
  EXPECT_TRUE(seen.isEmpty());
}

TEST(CreditApplyOpenNotifyParserTest, PayloadsDecodeOrGiveNone) {
  // The value is chosen for its base64: the three bytes "a> encode as ImE+, which gives the plus
  // sign that the spaced variant turns into a blank.
  const QByteArray json = R"({"user_id":42,"x":"a>b?"})";
  const QString base64 = QString::fromLatin1(json.toBase64());
  ASSERT_TRUE(base64.contains(u'+') || base64.contains(u'/'));
  QString spaced = base64;
  spaced.replace(u'+', u' ');
  struct Row {
    const char* name;
    QString action;
    QString params;
    bool parses;
  };
  // The action is compared trimmed and without regard to case, so " Credit " parses. The failing
  // rows each break one step: the action, blank params, the base64, the JSON shape, a blank user
  // id and the text encoding.
  const QList<Row> rows{
      {"plain", u"credit"_s, base64, true},
      {"spaces for plus", u" Credit "_s, spaced, true},
      {"other action", u"open"_s, base64, false},
      {"empty params", u"credit"_s, u"  "_s, false},
      {"bad base64", u"credit"_s, u"@@not base64@@"_s, false},
      {"not an object", u"credit"_s, QString::fromLatin1(QByteArray("[1]").toBase64()), false},
      {"no user id", u"credit"_s, QString::fromLatin1(QByteArray(R"({"user_id":" "})").toBase64()), false},
      {"not utf-8", u"credit"_s, QString::fromLatin1(QByteArray("\xff\xfe{}").toBase64()), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The two leading fields stay empty because the parser's result here depends only on action
    // and params.
    const auto payload = CreditApplyOpenNotifyParser::tryParse(CreditSettingDispatchInfo{{}, {}, row.action, row.params});
    EXPECT_EQ(payload.has_value(), row.parses);
    if (payload) {
      // The id is a number in the JSON and comes out as text.
      EXPECT_EQ(CreditApplyOpenNotifyParser::userIdOf(*payload), u"42"_s);
    }
  }
  EXPECT_FALSE(CreditApplyOpenNotifyParser::tryParse(std::nullopt).has_value());
  // Zero is an id that is present, so it parses and reads as "0"; only a blank one was refused
  // above.
  const auto zero = CreditApplyOpenNotifyParser::tryParse(
      CreditSettingDispatchInfo{{}, {}, u"credit"_s, QString::fromLatin1(QByteArray(R"({"user_id":0})").toBase64())});
  ASSERT_TRUE(zero.has_value());
  EXPECT_EQ(CreditApplyOpenNotifyParser::userIdOf(*zero), u"0"_s);
}

}  // namespace
