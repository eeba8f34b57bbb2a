// The demo's road of a controller who talks to this PC, on the real owners in one process: the
// stand-in service posts the controller's chat and invitation, the main window's relay opens the
// notice through the creator (the window host records the start data), and the window built from
// that start data answers the service as its engine would.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>

#include "app_localizations.h"
#include "app_sub_windows_listener_manager.h"
#include "button/pexa_button.h"
#include "change_control_connect_helper.h"
#include "connect_group_fixture.h"
#include "custom_title_bar.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "extension_home_sub_window_view_model.h"
#include "l10n.h"
#include "rpcclient_events.h"
#include "ubw_badge_change_control.h"
#include "ubw_badge_chat_widget.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_talk_services.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps each message of the service in the order of arrival, with nothing filtered. The tests wait
// on the count for an id and then read the newest post of that id.
class RoadPosts final : public IVNRPCMsgListener {
 public:
  QList<std::pair<int, QVariantList>> posts;
  void callbackVNRPCMsgNotify(int id, const QVariantList& message, const vn::core_link::VNMsgHeaderView&) override {
    // Stored by value, because the reference is only good for the length of this callback.
    posts << std::make_pair(id, message);
  }
  qsizetype count(int id) const {
    return std::count_if(posts.begin(), posts.end(), [id](const auto& post) { return post.first == id; });
  }
  // Searches from the newest post backwards. An id without posts gives an empty list, so relay()
  // waits for the count to grow before it reads from here.
  QVariantList last(int id) const {
    for (qsizetype i = posts.size() - 1; i >= 0; --i) {
      if (posts[i].first == id) return posts[i].second;
    }
    return {};
  }
};

// Answers the login question with yes at once and drops the analysis events, so the chat window
// needs no account in this process.
class RoadTalkServices final : public UbwTalkServices {
 public:
  QCoro::Task<bool> accountIsLogined() override { co_return true; }
  void sendDataAnalysisEvent(const QString&, const QString&, const QString&) override {}
};

// Plays the hand-over helper as a sub window's engine sees it: it says that it is a sub window,
// and what would go to the main window is recorded in toMain and answered with null.
class MainOfSubEngine final : public ChangeControlServices {
 public:
  QList<std::pair<QString, QCborMap>> toMain;
  bool isSubWindow() override { return true; }
  QCoro::Task<QCborValue> sendToMain(QString method, QCborMap payload) override {
    toMain << std::make_pair(method, payload);
    co_return QCborValue(QCborValue::Null);
  }
};

class TalkRoadTest : public vn::test::ConnectGroupTest {
 protected:
  // The base set-up comes first, because the calls below need its service. The clear commands drop
  // answers set for the two send functions, and the mark is taken last, so that it lies behind the
  // requests of the set-up.
  void SetUp() override {
    ConnectGroupTest::SetUp();
    UbwTalkServices::install(talk);
    vNAddListener(posted);
    for (const QString& fn : {u"send_chat_message"_s, u"send_change_control_response"_s}) {
      control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, fn}, {u"clear"_s, true}});
    }
    connections(QJsonArray{QJsonObject{{u"index"_s, 3}, {u"peername"_s, u"Ann"_s}, {u"os"_s, u"Windows"_s}}});
    mark = service->requests().size();
  }
  // The window goes first, while the services it was built on are still installed. The echo is
  // switched off here and not in the test, so that this also happens after a failed assertion.
  void TearDown() override {
    widget.reset();
    control({{u"cmd"_s, u"visitor-chat-echo"_s}, {u"on"_s, false}});
    ChangeControlServices::install(nullptr);
    UbwTalkServices::install(nullptr);
    ConnectGroupTest::TearDown();
  }
  // The service's post handed to the main window's relay, as its service link does.
  void relay(int id, const QString& handler) {
    // Waits for a post newer than the last one relayed. In the chat test the first call for 1066
    // waits for a count above 0 and stores 1, so the second call waits for a count above 1 and
    // can't relay the first message again. A failed assertion only leaves this helper, which is
    // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(waitUntil([&] { return posted->count(id) > handled.value(id); })) << id;
    handled[id] = posted->count(id);
    ASSERT_TRUE(ExtensionHomeSubWindowViewModel::runHandler(handler, posted->last(id), false));
  }
  // The host keeps start data as JSON text, while the windows take a CBOR map, so the text is
  // parsed and converted. There must already be a window n, hence the callers wait for
  // host.created first.
  QCborMap startOf(qsizetype n) const {
    return QCborValue::fromJsonValue(QJsonDocument::fromJson(host.created.at(n).toUtf8()).object()).toMap();
  }

  std::shared_ptr<RoadPosts> posted = std::make_shared<RoadPosts>();
  std::shared_ptr<RoadTalkServices> talk = std::make_shared<RoadTalkServices>();
  // Per message id, the number of posts that had arrived at the last relay. An id that was never
  // relayed reads as 0.
  QHash<int, qsizetype> handled;
  std::unique_ptr<QWidget> widget;
};

TEST_F(TalkRoadTest, AControllersChatOpensTheWindowAndTheEchoComesBack) {
  ASSERT_TRUE(control({{u"cmd"_s, u"visitor-chat"_s}, {u"index"_s, 3}, {u"text"_s, u"hello"_s}}));
  ASSERT_NO_FATAL_FAILURE(relay(1066, u"receiveChatMessageMethod"_s));
  // The window may be created after the handler has returned, so the test waits for it and does
  // not look at once.
  ASSERT_TRUE(waitUntil([&] { return host.created.size() == 1; }));
  const QCborMap start = startOf(0);
  EXPECT_EQ(start.value(u"keyCode"_s).toString(), u"badgeChat_3"_s);
  const qint64 chatWindow = host.openIds.last();
  ASSERT_TRUE(waitUntil([&] { return host.operationNames(chatWindow).contains(u"setFrame"_s); }));
  // The wait above ensures that at least one setFrame is there; without it this loop could pass
  // with nothing compared.
  for (const FakeMultiWindow::Operation& op : host.operations) {
    if (op.windowId == chatWindow && op.operation == u"setFrame"_s) {
      EXPECT_EQ(QSize(int(op.arguments.value(u"w"_s).toDouble()), int(op.arguments.value(u"h"_s).toDouble())),
                QSize(600, 400));
    }
  }
  // Built with the id the host gave out, so that the window's own calls and the relay's lookup
  // speak of the same window.
  auto* chat = new UbwBadgeChatWidget(start, chatWindow);
  widget.reset(chat);
  chat->resize(600, 400);
  chat->show();
  EXPECT_EQ(chat->titleBar()->titleLabel()->text(), u"Ann"_s);
  // The first message travels inside the start data, so its bubble is there before any message is
  // sent to the window.
  ASSERT_EQ(chat->bubbles().size(), 1);
  EXPECT_EQ(chat->bubbles().first()->text(), u"hello"_s);
  EXPECT_FALSE(chat->bubbles().first()->isOwn());

  // Switched on only now, after the first message: the next text typed here, "how are you", comes
  // back as "echo: how are you".
  ASSERT_TRUE(control({{u"cmd"_s, u"visitor-chat-echo"_s}, {u"on"_s, true}}));
  chat->input()->setFocus();
  QTest::keyClicks(chat->input(), u"how are you"_s);
  QTest::keyClick(chat->input(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return chat->bubbles().size() == 2; }));
  // The window is registered now: the relay shows it and sends it the message.
  ASSERT_NO_FATAL_FAILURE(relay(1066, u"receiveChatMessageMethod"_s));
  QList<FakeMultiWindow::Call> toChat;
  ASSERT_TRUE(waitUntil([&] {
    // Each poll goes through the whole call record again, so the list is emptied first; otherwise
    // the same call would be added once per round.
    toChat.clear();
    for (const FakeMultiWindow::Call& call : host.calls) {
      if (call.target == chatWindow && call.method == u"controlledReceiveChatMessage"_s) toChat << call;
    }
    return !toChat.isEmpty();
  }));
  EXPECT_EQ(host.created.size(), 1) << "no second chat window";
  bool done = false;
  // The lambda captures nothing and takes the payload by value, since the lambda object is gone
  // after this statement while the coroutine may still be suspended. The flag is how the test
  // learns that the dispatch has ended.
  [](QCborMap payload, bool& flag) -> QCoro::Task<> {
    co_await AppSubWindowsListenerManager::share().dispatchMessage(u"controlledReceiveChatMessage"_s, payload, QString());
    flag = true;
  }(toChat.first().arguments.toMap(), done);
  ASSERT_TRUE(waitUntil([&] { return done; }));
  ASSERT_EQ(chat->bubbles().size(), 3);
  EXPECT_EQ(chat->bubbles().last()->text(), u"echo: how are you"_s);
  EXPECT_TRUE(chat->bubbles().at(1)->isOwn());
}

TEST_F(TalkRoadTest, AnInvitationOpensTheRequestWhoseAcceptOpensTheInvitersDevice) {
  auto helper = std::make_shared<MainOfSubEngine>();
  // The codes carry blanks and a letter on purpose. The fast code " k12 34 " must reach the
  // session opener as "1234", and " 735911 " as "735911".
  ASSERT_TRUE(control({{u"cmd"_s, u"visitor-handover"_s}, {u"index"_s, 3}, {u"fastcode"_s, u" k12 34 "_s},
                       {u"code"_s, u" 735911 "_s}, {u"permission"_s, 2}}));
  ASSERT_NO_FATAL_FAILURE(relay(1231, u"rspChangeControlMethod"_s));
  ASSERT_TRUE(waitUntil([&] { return host.created.size() == 1; }));
  const QCborMap start = startOf(0);
  EXPECT_EQ(start.value(u"keyCode"_s).toString(), u"badgeChangeControlRequest_3"_s);
  // The window's engine: its hand-over helper talks to the main window.
  ChangeControlServices::install(helper);
  auto* invite = new UbwBadgeChangeControlRequestWidget(start, host.openIds.last());
  widget.reset(invite);
  invite->resize(400, 170);
  invite->show();
  // The peer's name comes from the service's connection list.
  EXPECT_EQ(invite->messageText(), getLocalizations(invite).rdChangeControlIncomingRequest(u"Ann"_s));
  // In this window Accept sits in the footer's cancel place, so the button is picked by its
  // position and not by its meaning.
  QWidget* accept = invite->buttons()->footer()->cancelButton();
  QTest::mouseClick(accept, Qt::LeftButton, {}, accept->rect().center());
  ASSERT_TRUE(waitUntil([&] { return !callsOf(u"send_change_control_response"_s).isEmpty(); }));
  EXPECT_EQ(callsOf(u"send_change_control_response"_s).first(), (QJsonArray{3, 260}));
  // Accepting must ask the main window exactly once; a second entry would be a second request to
  // open the device.
  ASSERT_EQ(helper->toMain.size(), 1);
  EXPECT_EQ(helper->toMain.first().second.value(u"fastCode"_s).toString(), u"1234"_s);
  EXPECT_EQ(helper->toMain.first().second.value(u"changeControlPwd"_s).toString(), u"735911"_s);
  // The code reaches the session opener and nothing that the service writes down.
  for (const QJsonObject& line : service->requests()) {
    EXPECT_FALSE(QJsonDocument(line).toJson().contains("735911")) << QJsonDocument(line).toJson().toStdString();
  }
}

}  // namespace
