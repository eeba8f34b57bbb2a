// The demo's visitors: the service commands `scripts/demo-stack visitor` sends, and how the
// stand-in service lists a visitor's connection and announces its start and stop.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include "stack_visitor.h"
#include "visitor_table.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::demo_stack::visitorServiceCommand;
using vn::demo_stack::VisitorOptions;
using vn::service_standin::VisitorTable;

// Covers two stages of a visitor's life. visitorServiceCommand turns a verb, its words and
// VisitorOptions into one JSON command, or returns nothing and fills in the error. VisitorTable
// then takes connect objects with a time, gives each entry an index and defaults, and forgets it
// again on leave. Options left unset are mostly missing from the command, so the defaults of a
// connection come from the table. Indexes tie the stages together, since the later verbs name the
// connection they act on by its index.
TEST(StackVisitorRequestTest, ARequestCarriesWhoAsksForWhatAndRefusedAnswersComeFirst) {
  QString error;
  VisitorOptions ann = VisitorOptions::of(u"Ann"_s, QString(), QString());
  ann.support = true;
  ann.client = u"c9"_s;
  ann.session = u"s1"_s;
  ann.winUser = u"alice"_s;
  ann.blockRecord = u"{\"Uid\":\"u1\"}"_s;
  ann.ip = u"10.0.0.5"_s;
  ann.code = u"ab12cd"_s;
  // Neither kind nor login type was set, so the request fills in 0 and 2. The block record is JSON
  // by content but travels as plain text, quotes included.
  EXPECT_EQ(visitorServiceCommand({u"request"_s}, ann, &error),
            (QJsonObject{{u"cmd"_s, u"visitor-request"_s}, {u"kind"_s, 0}, {u"login_type"_s, 2}, {u"peer"_s, u"Ann"_s},
                         {u"support"_s, true}, {u"winuser"_s, u"alice"_s}, {u"client"_s, u"c9"_s},
                         {u"session"_s, u"s1"_s}, {u"block_record"_s, u"{\"Uid\":\"u1\"}"_s},
                         {u"ip"_s, u"10.0.0.5"_s}, {u"code"_s, u"ab12cd"_s}}));
  // No name is set here, and the expected object has no peer member. The kind and login type given
  // as text replace the defaults as the numbers 3 and 1.
  VisitorOptions ssh;
  ssh.kind = u"3"_s;
  ssh.loginType = u"1"_s;
  ssh.changeControl = true;
  EXPECT_EQ(visitorServiceCommand({u"request"_s}, ssh, &error),
            (QJsonObject{{u"cmd"_s, u"visitor-request"_s}, {u"kind"_s, 3}, {u"login_type"_s, 1},
                         {u"change_control"_s, true}}));
  // The same options passed a moment ago, so the kind 7 is the sole reason for this refusal.
  ssh.kind = u"7"_s;
  EXPECT_FALSE(visitorServiceCommand({u"request"_s}, ssh, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(visitorServiceCommand({u"risk-query"_s, u"100"_s}, {}, &error),
            (QJsonObject{{u"cmd"_s, u"visitor-risk-query"_s}, {u"index"_s, 100}}));
  EXPECT_FALSE(visitorServiceCommand({u"risk-query"_s}, {}, &error));
  // A connection names its client, session and login type.
  VisitorOptions partner;
  partner.client = u"c9"_s;
  partner.session = u"s1"_s;
  partner.loginType = u"1"_s;
  // The client option is sent as clientid here but as client in a request. The login type appears
  // because it was set; a connection without one gets no default.
  EXPECT_EQ(visitorServiceCommand({u"connect"_s}, partner, &error),
            (QJsonObject{{u"cmd"_s, u"visitor-connect"_s}, {u"clientid"_s, u"c9"_s}, {u"session"_s, u"s1"_s},
                         {u"login_type"_s, 1}}));
  // With default options there is nothing to script. Refusing yields two commands, the first of
  // which gives send_control_response2 the result false.
  EXPECT_TRUE(vn::demo_stack::visitorAnswerCommands({}).isEmpty());
  VisitorOptions refusing;
  refusing.refuseAnswers = true;
  const QList<QJsonObject> answers = vn::demo_stack::visitorAnswerCommands(refusing);
  ASSERT_EQ(answers.size(), 2);
  EXPECT_EQ(answers.first(), (QJsonObject{{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"send_control_response2"_s}, {u"ret"_s, false}}));
}

TEST(StackVisitorTest, TheScriptsFormsBecomeServiceCommands) {
  QString error;
  const auto connect = visitorServiceCommand({u"connect"_s}, VisitorOptions::of(u"Ann"_s, u"desktop"_s, u"windows"_s), &error);
  ASSERT_TRUE(connect);
  EXPECT_EQ(*connect, (QJsonObject{{u"cmd"_s, u"visitor-connect"_s}, {u"peer"_s, u"Ann"_s}, {u"plugin"_s, u"desktop"_s},
                                   {u"os"_s, u"windows"_s}}));
  // A bare connect names neither plugin nor system. The table adds desktop and windows when it
  // lists the connection.
  EXPECT_EQ(visitorServiceCommand({u"connect"_s}, {}, &error), (QJsonObject{{u"cmd"_s, u"visitor-connect"_s}}));
  // The index is text on the command line and a number in the command; words that are no number
  // and negative ones are refused below.
  EXPECT_EQ(visitorServiceCommand({u"leave"_s, u"4"_s}, {}, &error),
            (QJsonObject{{u"cmd"_s, u"visitor-leave"_s}, {u"index"_s, 4}}));
  VisitorOptions ann = VisitorOptions::of(u"Ann"_s, u"desktop"_s, u"windows"_s);
  ann.fastcode = u"k 123 456"_s;
  ann.changeControl = true;
  EXPECT_EQ(visitorServiceCommand({u"connect"_s}, ann, &error),
            (QJsonObject{{u"cmd"_s, u"visitor-connect"_s}, {u"peer"_s, u"Ann"_s}, {u"plugin"_s, u"desktop"_s},
                         {u"os"_s, u"windows"_s}, {u"fastcode"_s, u"k 123 456"_s}, {u"change_control"_s, true}}));
  // What the controller does through a connection: events of the service with their values.
  VisitorOptions file;
  file.name = u"/home/demo/a.txt"_s;
  file.done = u"50"_s;
  file.total = u"200"_s;
  file.down = true;
  const auto status = visitorServiceCommand({u"file"_s, u"3"_s}, file, &error);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->value(u"event"_s).toString(), u"file-status"_s);
  EXPECT_EQ(status->value(u"index"_s).toInteger(), 3);
  // The value is a JSON text inside the command and is parsed before comparing. The sizes stay
  // text, "50" and "200", while updatetype 0 and an empty file_tranid are present although no
  // option set them.
  EXPECT_EQ(QJsonDocument::fromJson(status->value(u"value"_s).toString().toUtf8()).object(),
            (QJsonObject{{u"filename"_s, u"/home/demo/a.txt"_s}, {u"file_completed_size"_s, u"50"_s},
                         {u"file_total_size"_s, u"200"_s}, {u"isdown"_s, true}, {u"updatetype"_s, 0},
                         {u"file_tranid"_s, u""_s}}));
  EXPECT_EQ(visitorServiceCommand({u"browse"_s, u"3"_s, u"/home/demo"_s}, {}, &error),
            (QJsonObject{{u"cmd"_s, u"visitor-event"_s}, {u"event"_s, u"explorer-path"_s}, {u"index"_s, 3},
                         {u"value"_s, u"/home/demo"_s}}));
  EXPECT_EQ(visitorServiceCommand({u"delete"_s, u"3"_s, u"/a"_s}, {}, &error)->value(u"event"_s), u"file-delete"_s);
  // The literal can be compared as it stands because QJsonObject keeps its keys sorted, so newname
  // is written before oldname although the old name comes first among the words.
  EXPECT_EQ(visitorServiceCommand({u"rename"_s, u"3"_s, u"a"_s, u"b"_s}, {}, &error)->value(u"value"_s),
            uR"({"newname":"b","oldname":"a"})"_s);
  // The voice value is a number, not text: 8 is accepted, while 11 is refused in the table below.
  EXPECT_EQ(visitorServiceCommand({u"voice"_s, u"3"_s, u"8"_s}, {}, &error)->value(u"value"_s), 8);
  // Copied from the options that were accepted above, so the type "3" is what gets this row
  // refused.
  VisitorOptions badType = file;
  badType.type = u"3"_s;
  for (const auto& [arguments, options] :
       QList<std::pair<QStringList, VisitorOptions>>{{{u"file"_s, u"3"_s}, {}}, {{u"file"_s, u"3"_s}, badType},
                                                     {{u"voice"_s, u"3"_s, u"11"_s}, {}},
                                                     {{u"browse"_s, u"x"_s, u"/a"_s}, {}},
                                                     {{u"rename"_s, u"3"_s, u"a"_s}, {}}}) {
    // Cleared before each call, so that a non-empty text afterwards must come from this refusal
    // and not from an earlier one.
    error.clear();
    EXPECT_FALSE(visitorServiceCommand(arguments, options, &error)) << arguments.join(u' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
  // Besides missing or bad indexes and an unknown verb, this covers a surplus word: connect takes
  // its details from the options and refuses a 2 after the verb.
  for (const QStringList& bad : {QStringList{}, QStringList{u"leave"_s}, QStringList{u"leave"_s, u"x"_s},
                                 QStringList{u"leave"_s, u"-1"_s}, QStringList{u"connect"_s, u"2"_s},
                                 QStringList{u"dance"_s}}) {
    error.clear();
    EXPECT_FALSE(visitorServiceCommand(bad, {}, &error)) << bad.join(u' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(StackVisitorTest, TheServiceListsEachConnectionAndAnnouncesItsKind) {
  VisitorTable table;
  QString error;
  // Just a name is given. The table adds the first index, 1, the desktop plugin and the windows
  // system, and makes the client id from the name in lower case: Ann becomes visitor-ann. The time
  // is the 1000 passed in, so the test does not depend on a clock.
  const auto ann = table.connect(QJsonObject{{u"peer"_s, u"Ann"_s}}, 1000, &error);
  ASSERT_TRUE(ann);
  EXPECT_EQ(ann->value(u"index"_s).toInteger(), 1);
  EXPECT_EQ(ann->value(u"plugin"_s).toString(), u"desktop"_s);
  EXPECT_EQ(ann->value(u"os"_s).toString(), u"windows"_s);
  EXPECT_EQ(ann->value(u"time"_s).toInteger(), 1000);
  EXPECT_EQ(ann->value(u"clientid"_s).toString(), u"visitor-ann"_s);
  // Reusing Ann's session does not merge the two: the sound connection is an entry of its own with
  // the next index, 2.
  const auto sound = table.connect(
      QJsonObject{{u"peer"_s, u"Ann"_s}, {u"plugin"_s, u"soundv2"_s}, {u"session"_s, ann->value(u"session"_s)}}, 1000,
      &error);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->value(u"index"_s).toInteger(), 2);
  const QJsonArray listed = QJsonDocument::fromJson(table.listText().toUtf8()).array();
  ASSERT_EQ(listed.size(), 2);
  EXPECT_EQ(listed.at(1).toObject().value(u"session"_s), ann->value(u"session"_s));
  // The items are the connection's index followed by its kind. Index 1 with desktop, whose kind is
  // 5, gives [1, 5].
  EXPECT_EQ(VisitorTable::featureMessage(1051, 1, VisitorTable::featureKind(u"desktop"_s)).value(u"items"_s).toArray(),
            (QJsonArray{1, 5}));
  EXPECT_EQ(VisitorTable::featureKind(u"extendscreen"_s), 13);
  // A listed index, a bad index or a name that is no text is refused and lists nothing.
  EXPECT_FALSE(table.connect(QJsonObject{{u"index"_s, 2}}, 1000, &error));
  EXPECT_FALSE(table.connect(QJsonObject{{u"index"_s, u"x"_s}}, 1000, &error));
  EXPECT_FALSE(table.connect(QJsonObject{{u"peer"_s, 5}}, 1000, &error));
  // Index 7 is free, so the refusal here and in the next line is due to the wrong value type. A
  // refused connection must not take the index, because the valid one below uses it.
  EXPECT_FALSE(table.connect(QJsonObject{{u"index"_s, 7}, {u"change_control"_s, u"yes"_s}}, 1000, &error));
  EXPECT_FALSE(table.connect(QJsonObject{{u"index"_s, 7}, {u"fastcode"_s, 5}}, 1000, &error));
  // The controller's device ID and its hand-over support are listed as the service lists them.
  const auto bo = table.connect(QJsonObject{{u"index"_s, 7}, {u"fastcode"_s, u"k 123 456"_s}, {u"change_control"_s, true}},
                                1000, &error);
  ASSERT_TRUE(bo);
  EXPECT_EQ(bo->value(u"fastcode"_s).toString(), u"k 123 456"_s);
  // The flag goes in as change_control and is listed under another name,
  // is_support_change_control.
  EXPECT_TRUE(bo->value(u"is_support_change_control"_s).toBool());
  EXPECT_TRUE(table.leave(7));
  // Two entries remain, Ann's desktop and sound, which also shows that the refused connections
  // above added nothing.
  EXPECT_EQ(table.entries().size(), 2);
  EXPECT_TRUE(table.leave(1));
  // Leaving twice is reported as false the second time, since the entry is already gone.
  EXPECT_FALSE(table.leave(1));
  EXPECT_FALSE(table.contains(1));
  // Leaving goes by index and not by session: the sound connection stays although it shares the
  // session of the one removed.
  EXPECT_TRUE(table.contains(2));
}

TEST(StackVisitorTest, TheControllersTalkBecomesServiceCommands) {
  QString error;
  // The words after the index are joined with single blanks, so a message need not be quoted:
  // hello and there become "hello there".
  EXPECT_EQ(visitorServiceCommand({u"chat"_s, u"3"_s, u"hello"_s, u"there"_s}, {}, &error),
            (QJsonObject{{u"cmd"_s, u"visitor-chat"_s}, {u"index"_s, 3}, {u"text"_s, u"hello there"_s}}));
  EXPECT_EQ(visitorServiceCommand({u"chat-echo"_s, u"on"_s}, {}, &error),
            (QJsonObject{{u"cmd"_s, u"visitor-chat-echo"_s}, {u"on"_s, true}}));
  EXPECT_EQ(visitorServiceCommand({u"voice"_s, u"3"_s, u"5"_s}, {}, &error)->value(u"event"_s), u"voice"_s);
  VisitorOptions withdrawn;
  withdrawn.state = u"6"_s;
  // Without a state option the command carries 5. The next check sets 6, and 7 is refused below.
  EXPECT_EQ(visitorServiceCommand({u"permission"_s, u"3"_s, u"clipboard"_s}, {}, &error),
            (QJsonObject{{u"cmd"_s, u"visitor-permission"_s}, {u"index"_s, 3}, {u"right"_s, u"clipboard"_s},
                         {u"state"_s, 5}}));
  EXPECT_EQ(visitorServiceCommand({u"permission"_s, u"3"_s, u"km"_s}, withdrawn, &error)->value(u"state"_s), 6);
  VisitorOptions invitation;
  // The blanks around the device id and the code are deliberate: both must reach the command
  // untrimmed, while the permission becomes the number 2.
  invitation.fastcode = u" k12 34 "_s;
  invitation.code = u" 99 "_s;
  invitation.permission = u"2"_s;
  EXPECT_EQ(visitorServiceCommand({u"handover"_s, u"3"_s}, invitation, &error),
            (QJsonObject{{u"cmd"_s, u"visitor-handover"_s}, {u"index"_s, 3}, {u"fastcode"_s, u" k12 34 "_s},
                         {u"code"_s, u" 99 "_s}, {u"permission"_s, 2}}));
  VisitorOptions badState;
  badState.state = u"7"_s;
  // Starts from the invitation accepted above, so the empty code alone causes the refusal. A
  // handover needs a code, unlike a plain connection.
  VisitorOptions noCode = invitation;
  noCode.code.clear();
  // The other rows are a chat without text, an index that is no number, an echo setting other than
  // on or off, and a right that is not known, here mouse.
  for (const auto& [arguments, options] :
       QList<std::pair<QStringList, VisitorOptions>>{{{u"chat"_s, u"3"_s}, {}},
                                                     {{u"chat"_s, u"x"_s, u"hi"_s}, {}},
                                                     {{u"chat-echo"_s, u"maybe"_s}, {}},
                                                     {{u"permission"_s, u"3"_s, u"mouse"_s}, {}},
                                                     {{u"permission"_s, u"3"_s, u"km"_s}, badState},
                                                     {{u"handover"_s, u"3"_s}, noCode}}) {
    error.clear();
    EXPECT_FALSE(visitorServiceCommand(arguments, options, &error)) << arguments.join(u' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
}

}  // namespace
