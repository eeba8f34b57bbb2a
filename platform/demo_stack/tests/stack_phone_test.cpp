// The phone's pushes as the demo stack hands them to the push stand-in: each action's topic,
// message type and members, and the apply-open notice's params as the app decodes them.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include "stack_phone.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::demo_stack::phonePushCommand;
using vn::demo_stack::PhoneOptions;

// Supplies the account, host and serial that the tests start from; each test changes the fields it
// is about and passes the options to phonePushCommand with an action name. The returned command
// nests its members under message and json, which messageJson unwraps, while the topic sits at the
// top as description. Refusals give an empty result and a reason. The approval of the service is
// separate: it takes no options and yields a list of commands.
PhoneOptions demoPhone() {
  PhoneOptions options;
  options.userId = u"300001"_s;
  options.remoteId = u"100000001"_s;
  options.hostName = u"Demo-PC"_s;
  options.serial = 42;
  return options;
}

// A missing level, or one that is no object, turns into an empty object here, so a command of the
// wrong shape shows up as empty values in the caller's checks and not as a crash.
QJsonObject messageJson(const QJsonObject& command) {
  return command.value(u"message"_s).toObject().value(u"json"_s).toObject();
}

// One row of the status table: the action and the status put in, then the topic and the
// creditStatus expected in the command.
struct StatusCase {
  const char* action;
  const char* status;  // given with --status; "" takes the action's own
  const char* topic;
  const char* sent;
};

TEST(StackPhoneTest, EachActionPushesItsTopicForTheAccountAndHost) {
  QString error;
  const auto request = phonePushCommand(u"request"_s, demoPhone(), &error);
  ASSERT_TRUE(request) << error.toStdString();
  EXPECT_EQ(request->value(u"cmd"_s).toString(), u"push"_s);
  EXPECT_EQ(request->value(u"description"_s).toString(), u"credit-auth/credit-apply"_s);
  EXPECT_EQ(request->value(u"message"_s).toObject().value(u"type"_s).toString(), u"dto.CreditAuthDispatch"_s);
  EXPECT_EQ(messageJson(*request).value(u"userId"_s).toString(), u"300001"_s);
  EXPECT_EQ(messageJson(*request).value(u"remoteId"_s).toString(), u"100000001"_s);
  EXPECT_EQ(messageJson(*request).value(u"remoteName"_s).toString(), u"Demo-PC"_s);
  // The id is made from the serial: 42 gives demo-auth-42. A new serial therefore makes a new
  // request.
  EXPECT_EQ(messageJson(*request).value(u"creditAuthId"_s).toString(), u"demo-auth-42"_s);
  EXPECT_TRUE(messageJson(*request).value(u"isApp"_s).toBool());
  EXPECT_EQ(messageJson(*request).value(u"ipLocation"_s).toObject().value(u"en"_s).toString(), u"Shanghai"_s);

  PhoneOptions keyed = demoPhone();
  // The keys action needs a key, which demoPhone leaves empty; without it the push is refused.
  keyed.key = u"k1"_s;
  const auto keys = phonePushCommand(u"keys"_s, keyed, &error);
  ASSERT_TRUE(keys) << error.toStdString();
  EXPECT_EQ(keys->value(u"description"_s).toString(), u"credit-auth/other-credit-remote"_s);
  // The member is an array even for one host, and its entry pairs the host's remote id with the
  // key.
  EXPECT_EQ(messageJson(*keys).value(u"remoteKeys"_s).toArray(),
            (QJsonArray{QJsonObject{{u"remoteId"_s, u"100000001"_s}, {u"creditKey"_s, u"k1"_s}}}));
}

TEST(StackPhoneTest, ProhibitAndCloseCarryTheirStatusUnlessToldAnother) {
  // An empty status falls back to the action's own word. A given one replaces it unchanged,
  // capitals included: "Close" is sent as "Close", and prohibit can even carry "open". The topic
  // follows the action in either case.
  const StatusCase cases[] = {
      {"prohibit", "", "credit-auth/credit-prohibit", "prohibit"},
      {"prohibit", "open", "credit-auth/credit-prohibit", "open"},
      {"close", "", "credit-auth/close-credit", "close"},
      {"close", "Close", "credit-auth/close-credit", "Close"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.status);
    PhoneOptions options = demoPhone();
    options.status = QString::fromUtf8(c.status);
    QString error;
    const auto command = phonePushCommand(QString::fromUtf8(c.action), options, &error);
    ASSERT_TRUE(command) << error.toStdString();
    EXPECT_EQ(command->value(u"description"_s).toString(), QString::fromUtf8(c.topic));
    EXPECT_EQ(messageJson(*command).value(u"creditStatus"_s).toString(), QString::fromUtf8(c.sent));
  }
}

TEST(StackPhoneTest, TheApplyOpenParamsAreTheApprovalPagesJsonInBase64) {
  PhoneOptions options = demoPhone();
  // A name whose Base64 holds a "+", so that the blanks have something to stand for.
  options.hostName = u"Demo-PC 卧室"_s;
  // Both forms must decode to the same payload. Without blanks the Base64 text keeps its "+", and
  // with them a blank stands in each place where a "+" was.
  for (const bool blanks : {false, true}) {
    SCOPED_TRACE(blanks ? "blanks" : "plus");
    options.blanks = blanks;
    QString error;
    const auto command = phonePushCommand(u"apply-open"_s, options, &error);
    ASSERT_TRUE(command) << error.toStdString();
    EXPECT_EQ(command->value(u"description"_s).toString(), u"credit-setting/apply-open-notify"_s);
    EXPECT_EQ(command->value(u"message"_s).toObject().value(u"type"_s).toString(), u"dto.CreditSettingDispatch"_s);
    EXPECT_EQ(messageJson(*command).value(u"action"_s).toString(), u"credit"_s);
    QString params = messageJson(*command).value(u"params"_s).toString();
    // These two checks must come before the decoding, because replace() changes params itself and
    // would remove the blanks they look for.
    EXPECT_EQ(params.contains(u' '), blanks);
    EXPECT_EQ(params.contains(u'+'), !blanks);
    // Turning blanks back into "+" does nothing to the plain form. The abort option makes a stray
    // character fail the decoding, where the default would skip it and go on.
    const auto decoded = QByteArray::fromBase64Encoding(params.replace(u' ', u'+').toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(decoded);
    const QJsonObject payload = QJsonDocument::fromJson(*decoded).object();
    EXPECT_EQ(payload.value(u"user_id"_s).toString(), u"300001"_s);
    EXPECT_EQ(payload.value(u"remote_id"_s).toString(), u"100000001"_s);
    // The name holds characters outside ASCII, so this also shows that the payload was encoded as
    // UTF-8 before the Base64 step.
    EXPECT_EQ(payload.value(u"host_name"_s).toString(), u"Demo-PC 卧室"_s);
  }
  // The same host and account make the same notice, whatever the serial.
  PhoneOptions later = options;
  // The options still have blanks set from the last pass of the loop, and the copy shares that, so
  // the serial, 42 against 43, is the one difference between the two commands.
  later.serial = 43;
  QString error;
  EXPECT_EQ(phonePushCommand(u"apply-open"_s, options, &error), phonePushCommand(u"apply-open"_s, later, &error));
}

TEST(StackPhoneTest, AnUnknownActionABadRemoteIdOrAKeylessKeysPushIsRefused) {
  struct Case {
    const char* action;
    const char* remoteId;
    const char* error;
  };
  // Each row has one thing wrong. An empty remote id counts as no number, just like "12a", and the
  // keys row fails because demoPhone sets no key.
  const Case cases[] = {
      {"approve", "100000001", "unknown phone action approve"},
      {"request", "12a", "the remote id must be a number: 12a"},
      {"close", "", "the remote id must be a number: "},
      {"keys", "100000001", "keys needs a key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    PhoneOptions options = demoPhone();
    options.remoteId = QString::fromUtf8(c.remoteId);
    QString error;
    EXPECT_FALSE(phonePushCommand(QString::fromUtf8(c.action), options, &error));
    // Just the beginning is compared, so the message may go on after it, for example with a hint
    // about valid input.
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
  }
}

}  // namespace

namespace {

TEST(StackPhoneTest, AScanTellsTheAppWhichPhoneScannedTheCode) {
  // The empty name tests the fallback and the other a name of the user's choice. The apostrophe
  // must come through unchanged.
  for (const QString& name : {QString(), u"Owner's tablet"_s}) {
    PhoneOptions options = demoPhone();
    options.phoneName = name;
    QString error;
    const auto command = phonePushCommand(u"scan"_s, options, &error);
    ASSERT_TRUE(command) << error.toStdString();
    EXPECT_EQ(command->value(u"description"_s).toString(), u"credit-setting/qrcode-status-notify"_s);
    EXPECT_EQ(messageJson(*command).value(u"qrcodeStatus"_s).toString(), u"success"_s);
    // An empty phone name is replaced by Demo Phone, so the app has a name to show in either case.
    EXPECT_EQ(messageJson(*command).value(u"remoteName"_s).toString(), name.isEmpty() ? u"Demo Phone"_s : name);
  }
}

TEST(StackPhoneTest, AnApprovalSwitchesTheServiceOnAndTellsTheApp) {
  const QList<QJsonObject> commands = vn::demo_stack::phoneApproveServiceCommands();
  // The size is asserted first because the checks below read positions 0 and 1. Their order
  // matters as well: the setting is written before the message that announces it.
  ASSERT_EQ(commands.size(), 2);
  EXPECT_EQ(commands.at(0).value(u"cmd"_s).toString(), u"config"_s);
  EXPECT_EQ(commands.at(0).value(u"section"_s).toString(), u"Security"_s);
  EXPECT_EQ(commands.at(0).value(u"key"_s).toString(), u"useappauthorization"_s);
  // The configuration value is the text "1", while the items of the message that follows are
  // numbers.
  EXPECT_EQ(commands.at(0).value(u"value"_s).toString(), u"1"_s);
  EXPECT_EQ(commands.at(1).value(u"id"_s).toInt(), 1257);
  EXPECT_EQ(commands.at(1).value(u"items"_s).toArray(), (QJsonArray{1, 0}));
}

}  // namespace
