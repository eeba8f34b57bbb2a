// The chat window of both ends against the stand-in service: what it sends is read in the
// service's call log (as length and digest) or in the window host's record of window messages.

#include <QtCore/QCryptographicHash>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>

#include "app_sub_windows_listener_manager.h"
#include "button/pexa_button.h"
#include "connect_group_fixture.h"
#include "custom_title_bar.h"
#include "rpcclient_events.h"
#include "sub_window_utils.h"
#include "ubw_talk_services.h"
#include "ubw_badge_chat_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Records the analytics; everything else goes to the real owners.
class RecordingTalkServices final : public UbwTalkServices {
 public:
  QList<QStringList> events;
  void sendDataAnalysisEvent(const QString& page, const QString& action, const QString& value) override {
    events << QStringList{page, action, value};
  }
};

// The service's messages as this engine's client receives them.
// The halves of the first two header words, read while the header is there.
struct RpcHeaderWords {
  // Taken from h() of the header's arguments 0 and 1; l32 holds l() of the same two.
  quint32 h32[2] = {0, 0};
  quint32 l32[2] = {0, 0};
};

// Keeps every post in arrival order, but only the latest header words for each message id.
class PostedMessages final : public IVNRPCMsgListener {
 public:
  QList<std::pair<int, QVariantList>> posts;
  QHash<int, RpcHeaderWords> headers;
  // The header arrives as a view, so its numbers are copied into plain integers here rather than
  // keeping the view for the test to read later.
  void callbackVNRPCMsgNotify(int id, const QVariantList& message, const vn::core_link::VNMsgHeaderView& header) override {
    posts << std::make_pair(id, message);
    RpcHeaderWords words;
    for (size_t n = 0; n < 2; ++n) {
      words.h32[n] = quint32(header.args(n).h());
      words.l32[n] = quint32(header.args(n).l());
    }
    // A later message with the same id replaces the earlier words.
    headers.insert(id, words);
  }
  // Searches from the back for the newest message with this id. An empty list means none has
  // arrived yet, which is what the tests' waits check for.
  QVariantList last(int id) const {
    for (qsizetype i = posts.size() - 1; i >= 0; --i) {
      if (posts[i].first == id) return posts[i].second;
    }
    return {};
  }
};

// Builds the digest in the form found in the service's log: "sha256:" followed by the lower-case
// hex of the hash over the UTF-8 bytes. The text has to match byte for byte, a trailing carriage
// return included.
QString digestOf(const QString& text) {
  return u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Opens the chat as either end, types into it with real key events, and reads back the bubbles.
// Messages for the window come in through dispatch(), what it sends is read from the service's log
// or the host's calls.
class ChatTest : public vn::test::ConnectGroupTest {
 protected:
  // Start data for the controlled end. A default QCborValue is undefined, and then the
  // chatItemModel key is left out altogether, which differs from passing an empty map.
  static QCborMap controlled(const QCborValue& first = QCborValue()) {
    QCborMap map{{u"subWindowIsMore"_s, true}, {u"rootType"_s, u"badgeChat"_s}, {u"keyCode"_s, u"badgeChat_3"_s},
                 {u"windowId"_s, u"-1"_s},     {u"windowType"_s, 0},          {u"title"_s, u"Ann"_s},
                 {u"index"_s, 3},              {u"clientIdx"_s, 0}};
    if (!first.isUndefined()) map.insert(u"chatItemModel"_s, first);
    return map;
  }
  // Start data for the controlling end: windowType is 1, and the session is named by its remote
  // id, not by a connection index.
  static QCborMap master(const QString& remoteId) {
    return {{u"rootType"_s, u"badgeChat"_s}, {u"keyCode"_s, QString(u"badgeMasterChat_"_s + remoteId)},
            {u"windowType"_s, 1},          {u"isFastCode"_s, false},
            {u"remoteId"_s, remoteId},     {u"title"_s, u"Office PC"_s},
            {u"pluginType"_s, 0}};
  }
  void SetUp() override {
    ConnectGroupTest::SetUp();
    UbwTalkServices::install(talk);
    // Removes a scripted answer such as the refusal one of the tests below sets up, so it can't
    // carry over into the next test.
    control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"send_chat_message"_s}, {u"clear"_s, true}});
    mark = service->requests().size();
  }
  // The chat is destroyed while the recording services are still installed, then the rest is
  // undone.
  void TearDown() override {
    chat.reset();
    UbwTalkServices::install(nullptr);
    ConnectGroupTest::TearDown();
  }
  // The fixed width of 600 is what the bubble width check further down counts on.
  void openChat(const QCborMap& start) {
    chat = std::make_unique<UbwBadgeChatWidget>(start, kWindowId);
    chat->resize(600, 400);
    chat->show();
    QCoreApplication::processEvents();
  }
  // Sends one key event per character instead of setting the text, so the input's own handling,
  // such as its length limit, takes part.
  void type(const QString& text) {
    chat->input()->setFocus();
    QTest::keyClicks(chat->input(), text);
  }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(chat->input(), key, modifiers); }
  // Marks own messages with "R:" and the other side's with "L:", so one list comparison checks
  // text, side and order.
  QStringList bubbleTexts() const {
    QStringList texts;
    for (const UbwChatBubble* bubble : chat->bubbles()) texts << (bubble->isOwn() ? u"R:"_s : u"L:"_s) + bubble->text();
    return texts;
  }
  // Delivers a message as if sent by another window and returns once its handler has finished, so
  // bubbles can be checked right after. Should the wait fail, only this helper returns; the test
  // goes on with the failure recorded.
  void dispatch(const QString& method, const QCborMap& payload) {
    bool done = false;
    [](QString name, QCborMap data, bool& flag) -> QCoro::Task<> {
      co_await AppSubWindowsListenerManager::share().dispatchMessage(name, data, QString());
      flag = true;
    }(method, payload, done);
    ASSERT_TRUE(waitUntil([&] { return done; }));
  }

  std::shared_ptr<RecordingTalkServices> talk = std::make_shared<RecordingTalkServices>();
  std::unique_ptr<UbwBadgeChatWidget> chat;
};

TEST_F(ChatTest, TheStartDataReadsLenientlyAndWritesInItsOrder) {
  const UbwBadgeChatItemModel first = UbwBadgeChatItemModel::make(SubChatMessageType::other, u"hello"_s);
  const UbwBadgeChatWindowModel model = UbwBadgeChatWindowModel::fromFullJson(controlled(first.toJsonFullMap()));
  EXPECT_EQ(model.windowType, UbwChatWindowType::controlled);
  EXPECT_EQ(model.index, 3);
  EXPECT_EQ(model.displayTitle(), u"Ann"_s);
  ASSERT_TRUE(model.chatItemModel);
  EXPECT_EQ(model.chatItemModel->chatMessageContent, u"hello"_s);
  EXPECT_EQ(model.chatItemModel->chatMessageType, SubChatMessageType::other);
  // Keys are compared in order, and those missing from the start data, such as isFastCode and
  // fastCode, are written too.
  EXPECT_EQ(model.toJsonFullMap().keys(),
            (QList<QCborValue>{u"subWindowIsMore"_s, u"rootType"_s, u"keyCode"_s, u"windowId"_s, u"windowType"_s,
                               u"isFastCode"_s, u"remoteId"_s, u"title"_s, u"fastCode"_s, u"pluginType"_s, u"index"_s,
                               u"clientIdx"_s, u"chatItemModel"_s}));
  EXPECT_EQ(first.toJsonFullMap().keys(), (QList<QCborValue>{u"chatMessageType"_s, u"chatMessageId"_s,
                                                            u"chatMessageTimeStamp"_s, u"chatMessageContent"_s}));
  // Bad values read as the defaults: type 0, index 0, no first message; no title falls back to
  // the fast code, then to nothing.
  const UbwBadgeChatWindowModel bad = UbwBadgeChatWindowModel::fromFullJson(
      {{u"windowType"_s, u"x"_s}, {u"index"_s, u"abc"_s}, {u"chatItemModel"_s, QCborMap()}, {u"fastCode"_s, u"123"_s}});
  EXPECT_EQ(bad.windowType, UbwChatWindowType::controlled);
  EXPECT_EQ(bad.index, 0);
  EXPECT_TRUE(bad.subWindowIsMore);
  // An empty map still gives a first-message object, but one with an empty id and no content. Code
  // that shows it has to check the content, not just whether the object exists.
  ASSERT_TRUE(bad.chatItemModel);
  EXPECT_TRUE(bad.chatItemModel->chatMessageId.isEmpty());
  EXPECT_FALSE(bad.chatItemModel->chatMessageContent);
  // There is no title here, so the fast code "123" is shown in its place.
  EXPECT_EQ(bad.displayTitle(), u"123"_s);
  EXPECT_TRUE(UbwBadgeChatWindowModel::fromFullJson({}).displayTitle().isEmpty());
  openChat(controlled(QCborMap()));
  EXPECT_TRUE(chat->bubbles().isEmpty()) << "an empty first message shows no bubble";
}

TEST_F(ChatTest, TheControlledEndSendsTheTrimmedWordWithACarriageReturn) {
  openChat(controlled(UbwBadgeChatItemModel::make(SubChatMessageType::other, u"hello"_s).toJsonFullMap()));
  EXPECT_EQ(chat->titleBar()->titleLabel()->text(), u"Ann"_s);
  EXPECT_EQ(bubbleTexts(), QStringList{u"L:hello"_s});
  type(u"  word  "_s);
  press(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return !callsOf(u"send_chat_message"_s).isEmpty(); }));
  const QJsonArray args = callsOf(u"send_chat_message"_s).first();
  EXPECT_EQ(args.at(0).toInteger(), 3);
  // "  word  " is trimmed to 4 characters and the carriage return makes 5.
  EXPECT_EQ(args.at(1).toObject().value("length"_L1).toInt(), 5);
  EXPECT_EQ(args.at(1).toObject().value("digest"_L1).toString(), digestOf(u"word\r"_s));
  // The call is logged before the bubble is known to be there, so the bubble gets a wait of its
  // own.
  ASSERT_TRUE(waitUntil([&] { return chat->bubbles().size() == 2; }));
  EXPECT_EQ(bubbleTexts(), (QStringList{u"L:hello"_s, u"R:word"_s}));
  EXPECT_TRUE(chat->input()->toPlainText().isEmpty());
  EXPECT_EQ(chat->viewModel().messages()->last().chatMessageContent, u"word"_s) << "the record keeps no carriage return";
  // A blank input never reaches the service and is cleared.
  type(u"   "_s);
  press(Qt::Key_Enter, Qt::KeypadModifier);
  settle(100);
  // The count stays at 1, the call from the first message.
  EXPECT_EQ(callsOf(u"send_chat_message"_s).size(), 1);
  EXPECT_TRUE(chat->input()->toPlainText().isEmpty());
}

TEST_F(ChatTest, ARefusedSendKeepsTheTextAndAddsNoBubble) {
  // Makes the service log the call but answer false, so the refusal path runs.
  control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"send_chat_message"_s}, {u"ret"_s, false}});
  openChat(controlled());
  type(u"again"_s);
  QTest::mouseClick(chat->sendButton(), Qt::LeftButton, {}, chat->sendButton()->rect().center());
  ASSERT_TRUE(waitUntil([&] { return callsOf(u"send_chat_message"_s).size() == 1; }));
  // The call shows in the log before its answer has been handled; this gives a wrong bubble or a
  // cleared input time to appear.
  settle(100);
  EXPECT_TRUE(chat->bubbles().isEmpty());
  EXPECT_EQ(chat->input()->toPlainText(), u"again"_s);
  // The send event is recorded once even though the service refused the message.
  EXPECT_EQ(talk->events, (QList<QStringList>{{u"远程电脑桌面_互动"_s, u"文字聊天"_s, u"发送"_s}}));
}

TEST_F(ChatTest, ShiftEnterBreaksTheLineAndTheKeypadEnterSends) {
  openChat(controlled());
  type(u"abcd"_s);
  QTextCursor cursor = chat->input()->textCursor();
  // Selects positions 1 to 3, the "bc" of "abcd". The line break has to replace the selection,
  // which leaves "a", a break and "d" with the cursor at 2, just after the break.
  cursor.setPosition(1);
  cursor.setPosition(3, QTextCursor::KeepAnchor);
  chat->input()->setTextCursor(cursor);
  press(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(chat->input()->toPlainText(), u"a\nd"_s);
  EXPECT_EQ(chat->input()->textCursor().position(), 2);
  settle(100);
  EXPECT_TRUE(callsOf(u"send_chat_message"_s).isEmpty());
  // Shift makes a line break only with the main Return key; with the keypad's Enter the message is
  // sent even while Shift is held.
  press(Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier);
  ASSERT_TRUE(waitUntil([&] { return callsOf(u"send_chat_message"_s).size() == 1; }));
  EXPECT_EQ(callsOf(u"send_chat_message"_s).first().at(1).toObject().value("digest"_L1).toString(),
            digestOf(u"a\nd\r"_s));
}

TEST_F(ChatTest, TheInputTakesTwoHundredCharactersAndMarkupShowsAsTyped) {
  openChat(controlled());
  // Fills the input exactly to its limit, so the "y" typed next would be character 201 and has to
  // be dropped.
  type(QString(200, u'x'));
  type(u"y"_s);
  EXPECT_EQ(chat->input()->toPlainText(), QString(200, u'x'));
  // Clears the input directly; the two messages below come from the other side and don't depend on
  // it.
  chat->input()->clear();
  dispatch(u"controlledReceiveChatMessage"_s, {{u"chatMsg"_s, u"<b>x</b>"_s}});
  dispatch(u"controlledReceiveChatMessage"_s, {});
  ASSERT_EQ(chat->bubbles().size(), 2);
  EXPECT_EQ(chat->bubbles().first()->text(), u"<b>x</b>"_s);
  EXPECT_EQ(chat->bubbles().first()->textFormat(), Qt::PlainText);
  EXPECT_TRUE(chat->bubbles().last()->text().isEmpty()) << "no \"chatMsg\" adds an empty bubble";
  // A bubble may be at most 544 wide in the 600 wide window.
  EXPECT_LE(chat->bubbles().first()->maximumWidth(), 600 - 56);
}

TEST_F(ChatTest, ClosingHidesTheWindowAndTheNextMessageFindsTheHistory) {
  openChat(controlled(UbwBadgeChatItemModel::make(SubChatMessageType::other, u"hello"_s).toJsonFullMap()));
  bool closed = false;
  // Asks this window to close through the listener manager, by its id, as a close request from
  // outside would.
  [](QString id, bool& flag) -> QCoro::Task<> {
    co_await AppSubWindowsListenerManager::share().willCloseSubWindow(QCborValue(), id, u"closeWindow"_s);
    flag = true;
  }(QString::number(kWindowId), closed);
  ASSERT_TRUE(waitUntil([&] { return closed; }));
  // The close request has to end in a hide; a real close would destroy the history the next lines
  // look for.
  ASSERT_TRUE(waitUntil([&] { return operations(u"hide"_s).size() == 1; }));
  EXPECT_TRUE(operations(u"close"_s).isEmpty());
  // The message arrives while the window is hidden. Both bubbles being there shows that the same
  // chat object took it.
  dispatch(u"controlledReceiveChatMessage"_s, {{u"chatMsg"_s, u"are you there"_s}});
  EXPECT_EQ(bubbleTexts(), (QStringList{u"L:hello"_s, u"L:are you there"_s}));
}

TEST_F(ChatTest, TheControllingEndSendsThroughTheHostsSessionWindow) {
  const QString remoteId = u"R123"_s;
  // The session's window is found by a key code made from the remote id and the plugin type, so
  // both have to match the start data from master(). It is registered as window 21 and then listed
  // as open.
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      AppWindowBaseModel(true, u"remote"_s, SubWindowUtils::makeVornRemoteDesktopKeyCode(remoteId, PluginType::desktop),
                         u"21"_s)
          .toJsonFullMap());
  host.openIds.append(21);
  // Only a true answer to masterWantChat stands for an accepted message; other calls get null.
  host.answer = [](const FakeMultiWindow::Call& call) -> QCborValue {
    return call.method == u"masterWantChat"_s ? QCborValue(true) : QCborValue(QCborValue::Null);
  };
  openChat(master(remoteId));
  EXPECT_EQ(chat->title(), u"Office PC"_s);
  type(u"hi"_s);
  press(Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return chat->bubbles().size() == 1; }));
  EXPECT_EQ(bubbleTexts(), QStringList{u"R:hi"_s});
  ASSERT_EQ(host.calls.size(), 1);
  EXPECT_EQ(host.calls.first().target, 21);
  // On this way the text goes out as typed, "hi", without the carriage return the controlled end
  // adds for the service.
  EXPECT_EQ(host.calls.first().arguments.toMap(),
            (QCborMap{{u"chatMsg"_s, u"hi"_s}, {u"plugin_type"_s, 0}, {u"remote_id"_s, remoteId}}));
  EXPECT_TRUE(callsOf(u"send_chat_message"_s).isEmpty());
  // The session window gone, the text stays for another try.
  AppMainWindowManager::share().clear();
  type(u"still here"_s);
  press(Qt::Key_Return);
  settle(200);
  EXPECT_EQ(host.calls.size(), 1);
  EXPECT_EQ(chat->input()->toPlainText(), u"still here"_s);
  EXPECT_EQ(chat->bubbles().size(), 1);
}

TEST_F(ChatTest, TheDemoControllerChatsEchoesAndInvitesThroughTheService) {
  // The listener is shared with the client, so the test keeps its own pointer for reading the
  // posts.
  auto posted = std::make_shared<PostedMessages>();
  vNAddListener(posted);
  ASSERT_TRUE(control({{u"cmd"_s, u"visitor-chat"_s}, {u"index"_s, 3}, {u"text"_s, u"hello"_s}}));
  ASSERT_TRUE(waitUntil([&] { return !posted->last(1066).isEmpty(); }));
  // The first element is skipped; the connection index and the text follow it.
  EXPECT_EQ(posted->last(1066).mid(1), (QVariantList{3, u"hello"_s}));

  // With the echo on, what this PC sends comes back as the controller's answer.
  ASSERT_TRUE(control({{u"cmd"_s, u"visitor-chat-echo"_s}, {u"on"_s, true}}));
  openChat(controlled());
  type(u"word"_s);
  press(Qt::Key_Return);
  // The wait compares the text, not just the presence of a post, because the earlier "hello"
  // already came under the same id. The echo lacks the carriage return that was sent.
  ASSERT_TRUE(waitUntil([&] { return posted->last(1066).value(2).toString() == u"echo: word"_s; }));
  // The test itself carries the posted text over to the chat window.
  dispatch(u"controlledReceiveChatMessage"_s, {{u"chatMsg"_s, posted->last(1066).value(2).toString()}});
  EXPECT_EQ(bubbleTexts(), (QStringList{u"R:word"_s, u"L:echo: word"_s}));
  // Switches the echo off again so that it does not answer messages sent later.
  ASSERT_TRUE(control({{u"cmd"_s, u"visitor-chat-echo"_s}, {u"on"_s, false}}));

  // The invitation carries the visitor's name from the service's list, its codes as given.
  ASSERT_TRUE(control({{u"cmd"_s, u"visitor-handover"_s}, {u"index"_s, 3}, {u"fastcode"_s, u" k12 34 "_s},
                       {u"code"_s, u" 99 "_s}, {u"permission"_s, 2}}));
  ASSERT_TRUE(waitUntil([&] { return !posted->last(1231).isEmpty(); }));
  // The invitation is JSON text in the second element. Text that doesn't parse gives an empty
  // object, so the checks below fail instead of crashing.
  const QJsonObject body = QJsonDocument::fromJson(posted->last(1231).value(1).toString().toUtf8()).object();
  // Packs 5 into the second byte and 1 into the lowest: 5 * 256 + 1 = 1281.
  EXPECT_EQ(body.value("author"_L1).toInt(), (5 << 8) | 1);
  // The spaces and the letter are still there: the service passes the code on uncleaned, and
  // cleaning is left to the receiving side.
  EXPECT_EQ(body.value("fastcode"_L1).toString(), u" k12 34 "_s);
  EXPECT_EQ(body.value("permission_setting"_L1).toInt(), 2);
  // The command refuses "mouse" as a right, while "clipboard" below is accepted.
  EXPECT_FALSE(control({{u"cmd"_s, u"visitor-permission"_s}, {u"index"_s, 3}, {u"right"_s, u"mouse"_s}}));
  ASSERT_TRUE(control({{u"cmd"_s, u"visitor-permission"_s}, {u"index"_s, 3}, {u"right"_s, u"clipboard"_s}}));
  ASSERT_TRUE(waitUntil([&] { return !posted->last(1113).isEmpty(); }));
  // The request's details are in the header words, not in the message list, so they are read from
  // the copy the listener kept.
  const RpcHeaderWords words = posted->headers.value(1113);
  EXPECT_EQ(words.l32[0], 3U) << "the connection index";
  // The lowest byte holds 2 and the next one 5, together 1282.
  EXPECT_EQ(words.h32[1], 2U | (5U << 8)) << "the clipboard, asked";
}

}  // namespace
