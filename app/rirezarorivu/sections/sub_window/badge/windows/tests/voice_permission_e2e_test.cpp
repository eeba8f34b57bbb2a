// The voice alerts, the own voice window and the two permission windows against the stand-in
// service: the answers are read in the service's call log, the messages to the session and the
// connection group in the window host's record; the clock is the test's.

#include <QtTest/QTest>

#include <algorithm>

#include "connect_group_fixture.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "sub_window_helper.h"
#include "sub_window_utils.h"
#include "ubw_badge_chat_widget.h"
#include "ubw_notice_roots.h"
#include "unknown_root_type_page.h"
#include "ubw_badge_km_permission_widget.h"
#include "ubw_badge_self_voice_widget.h"
#include "ubw_badge_voice_alert_widget.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_title_bar_badge_widget.h"
#include "hover/pexa_icon_button.h"
#include "mouse_helper_platform.h"
#include "ubw_badge_change_control.h"
#include "button/pexa_button.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A mouse helper that says every press came from a remote controller.
class RemoteMouse final : public MouseHelperPlatform {
 public:
  // Counts the questions asked, so that a test can tell that a click has really been judged before
  // it checks that nothing followed.
  int asked = 0;
  // The answer is a definite false, which differs from an empty optional: false says that the
  // press was not local.
  QCoro::Task<std::optional<bool>> isLocalMouse() override {
    ++asked;
    co_return false;
  }
  QCoro::Task<std::optional<bool>> changeCursorShape(QString, double) override { co_return std::nullopt; }
  QCoro::Task<> setSystemCursor(QString) override { co_return; }
  QCoro::Task<> setCursorVisibility(bool) override { co_return; }
  QCoro::Task<> lockMouseInWindow(bool) override { co_return; }
  QCoro::Task<> moveMouseToCenter(QPointF) override { co_return; }
  QCoro::Task<bool> startMouseEventMonitor() override { co_return true; }
  QCoro::Task<bool> stopMouseEventMonitor() override { co_return true; }
  QCoro::Task<> setCursor() override { co_return; }
};

class TalkTest : public vn::test::ConnectGroupTest {
 protected:
  // The session and the group have ids of their own, so that callsTo() can tell which of them a
  // message went to.
  static constexpr qint64 kSessionWindow = 21;
  static constexpr qint64 kGroupWindow = 31;

  void SetUp() override {
    ConnectGroupTest::SetUp();
    // Height updates sent to the main window are recorded in toMain and answered with null, so the
    // tests can read what a notice reported.
    AppMainWindowsListenerManager::share().addMethodListener(
        u"methodRightBottomUpdate"_s, syncWindowMethod([this](const QCborMap& payload) -> QCborValue {
          toMain << std::make_pair(u"methodRightBottomUpdate"_s, payload);
          return QCborValue(QCborValue::Null);
        }));
    // One test below makes the service refuse the permission answer. Clearing the answers here
    // keeps such a setting from reaching the next test.
    for (const QString& fn : {u"acceptrefuse_kmauthor_response"_s, u"send_voice_response"_s}) {
      control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, fn}, {u"clear"_s, true}});
    }
    // The service's list holds index 3 alone. A notice for another index, such as 9, therefore
    // finds no name.
    connections(QJsonArray{QJsonObject{{u"index"_s, 3}, {u"peername"_s, u"Ann"_s}}});
    mark = service->requests().size();
  }
  // The window is destroyed before the base fixture takes down what the window works with.
  void TearDown() override {
    widget.reset();
    ConnectGroupTest::TearDown();
  }
  // Enters an open remote desktop window for the tests to send to. Its key is made from the remote
  // id and the desktop plugin type, so it matches the start data of own(), which carries "R1" and
  // type 0. The id also goes into the host's list of open windows.
  void registerSession(const QString& remoteId) {
    AppMainWindowManager::share().addOrUpdateMainWindowData(
        AppWindowBaseModel(true, u"remote"_s,
                           SubWindowUtils::makeVornRemoteDesktopKeyCode(remoteId, PluginType::desktop),
                           QString::number(kSessionWindow))
            .toJsonFullMap());
    host.openIds.append(kSessionWindow);
  }
  // Enters the connection group window, to which an accepted permission is passed on. Like the
  // session, it goes both into the manager's data and the host's list of open windows.
  void registerGroup() {
    AppMainWindowManager::share().addOrUpdateMainWindowData(
        AppWindowBaseModel(true, u"badgeConnectGroup"_s, u"badgeConnectGroup"_s, QString::number(kGroupWindow))
            .toJsonFullMap());
    host.openIds.append(kGroupWindow);
  }
  // The new window is built first and then the one before it is deleted, so a pointer from an
  // earlier call must not be used after the next one. Each window opened here has the same window
  // id, so the close records of a test add up over its windows.
  template <typename W>
  W* open(const QCborMap& start) {
    auto* window = new W(start, kWindowId);
    widget.reset(window);
    window->resize(400, 170);
    window->show();
    // Lets the show and layout events run, so that the buttons have their places before a click is
    // aimed at them.
    QCoreApplication::processEvents();
    return window;
  }
  static void click(QWidget* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }
  // Left and right go by place and not by meaning: Accept is the left button of a voice request
  // but the right one of a permission request.
  static QWidget* left(UbwBottomBtnBadgeWidget* buttons) { return buttons->footer()->cancelButton(); }
  static QWidget* right(UbwBottomBtnBadgeWidget* buttons) { return buttons->footer()->sureButton(); }
  // Counts the closes of the whole test, so a test that opens several windows compares with a
  // count taken earlier.
  int closes() const { return int(operations(u"close"_s).size()); }
  // Reduces each logged call to its first two arguments, the connection index and the code. A
  // voice request accepted on connection 3 reads as {3, 1}.
  QList<QList<qint64>> answers(const QString& fn) const {
    QList<QList<qint64>> found;
    for (const QJsonArray& args : callsOf(fn)) found << QList<qint64>{args.at(0).toInteger(), args.at(1).toInteger()};
    return found;
  }
  // Messages to other windows are left out, so an empty list means that this target was told
  // nothing.
  QList<FakeMultiWindow::Call> callsTo(qint64 target) const {
    QList<FakeMultiWindow::Call> found;
    for (const FakeMultiWindow::Call& call : host.calls) {
      if (call.target == target) found << call;
    }
    return found;
  }
  // Lets the clock run in one-second steps, so that each tick sees its own second.
  void runSeconds(int seconds) {
    // After 59 rounds a countdown of 60 shows one second left. A single jump of 59000 ms would not
    // give the ticks in between their own time.
    for (int i = 0; i < seconds; ++i) {
      clock->advance(1000);
      QCoreApplication::processEvents();
    }
  }
  // The index is a QCborValue and not an int, so a case can also pass a value of another type. The
  // key code stays that of connection 3 whatever index is given.
  static QCborMap voice(int windowType, const QCborValue& index = 3) {
    return {{u"rootType"_s, u"badgeVoice"_s}, {u"keyCode"_s, u"badgeVoice_3"_s}, {u"index"_s, index},
            {u"voiceType"_s, 5},            {u"voiceWindowType"_s, windowType}};
  }
  // The index is 0 here, because these windows reach their session through the remote id in
  // remoteDesktopInfo. The status is in that inner map too, while the right asked for is outside
  // it.
  static QCborMap own(const QString& root, int status, int right = 0, const QString& peer = u"Ann"_s) {
    return {{u"rootType"_s, root},
            {u"keyCode"_s, u"badgeSelf_R1"_s},
            {u"index"_s, 0},
            {u"peerName"_s, peer},
            {u"permissionWindowType"_s, right},
            {u"remoteDesktopInfo"_s,
             QCborMap{{u"remoteId"_s, u"R1"_s}, {u"fastCode"_s, u"123"_s}, {u"pluginType"_s, 0}, {u"status"_s, status}}}};
  }
  // The right comes from permissionWindowType alone. The key code names the clipboard for each
  // right, and the tests still get different answer codes for 0, 1 and 2.
  static QCborMap permission(int right) {
    return {{u"rootType"_s, u"badgeKbMousePermission"_s}, {u"keyCode"_s, u"badgeKMPermissionClipboard_3"_s},
            {u"index"_s, 3}, {u"peerName"_s, u"Ann"_s}, {u"permissionWindowType"_s, right}};
  }

  std::unique_ptr<QWidget> widget;
};

TEST_F(TalkTest, TheStartModelsReadBadValuesAsTheirDefaults) {
  // Each field falls back by itself: the text "x" gives selfStart, the text "abc" gives index 0
  // and the unlisted number 99 gives support.
  const UbwBadgeVoiceWindowModel bad =
      UbwBadgeVoiceWindowModel::fromFullJson({{u"voiceWindowType"_s, u"x"_s}, {u"index"_s, u"abc"_s}, {u"voiceType"_s, 99}});
  EXPECT_EQ(bad.voiceWindowType, UbwVoiceWindowType::selfStart);
  EXPECT_EQ(bad.index, 0);
  EXPECT_EQ(bad.voiceType, CppVoiceType::support);
  // QCborMap keeps its keys in the order of insertion, so this compares the order in which the
  // model writes them as well as their names.
  EXPECT_EQ(UbwBadgeVoiceWindowModel::fromFullJson(voice(4)).toJsonFullMap().keys(),
            (QList<QCborValue>{u"subWindowIsMore"_s, u"rootType"_s, u"keyCode"_s, u"windowId"_s, u"index"_s,
                               u"clientIdx"_s, u"voiceType"_s, u"voiceWindowType"_s}));
  const UbwBadgeSelfChatVoideWindowModel self = UbwBadgeSelfChatVoideWindowModel::fromFullJson(own(u"x"_s, 4));
  EXPECT_EQ(self.status(), RemoteDesktopUbwKmStatusWindowType::request);
  EXPECT_EQ(self.remoteId(), u"R1"_s);
  // The defaults also hold inside the nested map: status 42 becomes wating and a plugin type given
  // as text becomes desktop. A name that is not there stays unset and does not turn into an empty
  // string.
  const UbwBadgeSelfChatVoideWindowModel none = UbwBadgeSelfChatVoideWindowModel::fromFullJson(
      {{u"remoteDesktopInfo"_s, QCborMap{{u"status"_s, 42}, {u"pluginType"_s, u"desk"_s}}}});
  EXPECT_EQ(none.status(), RemoteDesktopUbwKmStatusWindowType::wating);
  EXPECT_EQ(none.pluginType(), PluginType::desktop);
  EXPECT_FALSE(none.peerName);
  const UbwBadgeKMSelfPermissionWindowModel km = UbwBadgeKMSelfPermissionWindowModel::fromFullJson(own(u"x"_s, 1, 2));
  EXPECT_EQ(km.permissionWindowType, UbwKmPermissionWindowType::file);
  EXPECT_EQ(km.status(), RemoteDesktopUbwKmStatusWindowType::reject);
  EXPECT_EQ(km.toJsonFullMap().keys(),
            (QList<QCborValue>{u"subWindowIsMore"_s, u"rootType"_s, u"keyCode"_s, u"windowId"_s, u"index"_s,
                               u"clientIdx"_s, u"peerName"_s, u"permissionWindowType"_s, u"remoteDesktopInfo"_s}));
  EXPECT_EQ(UbwBadgeKMPermissionWindowModel::fromFullJson({{u"permissionWindowType"_s, 7}}).permissionWindowType,
            UbwKmPermissionWindowType::keyboardMouse);
  struct Code {
    UbwKmPermissionWindowType right;
    bool accept;
    int code;
  };
  // The code is a base plus the number of the right, 257 for accepting and 1025 for refusing.
  // Accepting the clipboard, right 1, gives 258, and refusing a file, right 2, gives 1027.
  for (const Code& c : {Code{UbwKmPermissionWindowType::keyboardMouse, true, 257},
                        Code{UbwKmPermissionWindowType::clipboard, true, 258},
                        Code{UbwKmPermissionWindowType::file, true, 259},
                        Code{UbwKmPermissionWindowType::keyboardMouse, false, 1025},
                        Code{UbwKmPermissionWindowType::clipboard, false, 1026},
                        Code{UbwKmPermissionWindowType::file, false, 1027}}) {
    EXPECT_EQ(ubwKmPermissionAnswerCode(c.right, c.accept), c.code);
  }
}

TEST_F(TalkTest, AcceptingAVoiceRequestAnswersOnceAndCloses) {
  auto* alert = open<UbwBadgeVoiceAlertCommonWidget>(voice(1));
  EXPECT_EQ(alert->reminderText(), u"AnnRequesting voice chat"_s);
  EXPECT_EQ(alert->buttons()->leftLabel(), u"Accept"_s);
  EXPECT_EQ(alert->buttons()->rightLabel(), u"Reject(60s)"_s);
  click(left(alert->buttons()));
  ASSERT_TRUE(waitUntil([&] { return closes() == 1; }));
  // The same pair of index and code goes to both functions, one that saves the voice state and one
  // that answers the peer.
  EXPECT_EQ(answers(u"save_voice_param"_s), (QList<QList<qint64>>{{3, 1}}));
  EXPECT_EQ(answers(u"send_voice_response"_s), (QList<QList<qint64>>{{3, 1}}));
  // The host only records the close, so the window object is still there and can be clicked again.
  // The real wait after it gives a wrong second answer time to reach the log.
  click(right(alert->buttons()));
  settle(200);
  EXPECT_EQ(answers(u"send_voice_response"_s).size(), 1) << "a second click sends nothing";
  // Closing the window also tells the main window to take the notice out of its stack at the lower
  // right.
  ASSERT_TRUE(waitUntil([&] {
    return std::any_of(toMain.begin(), toMain.end(), [](const auto& m) { return m.first == u"methodRightBottomDelete"_s; });
  }));
}

TEST_F(TalkTest, AnUnansweredVoiceRequestTimesOutWithCodeTen) {
  auto* alert = open<UbwBadgeVoiceAlertCommonWidget>(voice(1));
  // One second before the end the label reads 1s and nothing has been sent. This shows that the
  // answer comes from the 60th tick and not from an earlier one.
  runSeconds(59);
  EXPECT_EQ(alert->buttons()->rightLabel(), u"Reject(1s)"_s);
  EXPECT_TRUE(answers(u"send_voice_response"_s).isEmpty());
  runSeconds(1);
  ASSERT_TRUE(waitUntil([&] { return answers(u"send_voice_response"_s).size() == 1; }));
  // A timeout is told apart from a click: it sends 10, where Accept sends 1.
  EXPECT_EQ(answers(u"save_voice_param"_s), (QList<QList<qint64>>{{3, 10}}));
  EXPECT_EQ(answers(u"send_voice_response"_s), (QList<QList<qint64>>{{3, 10}}));
}

TEST_F(TalkTest, TheAlertKindsShowTheirTextsAndButtons) {
  struct Case {
    int type;
    QString text;
    QString left;
    QString right;
  };
  // Type 1 is left out, since the two tests before this one cover it. Each round replaces the
  // window of the round before.
  for (const Case& c : {Case{0, u"Waiting for acceptance..."_s, u"Cancel(60s)"_s, QString()},
                        Case{2, u"Peer is in a call\nTry later or text chat"_s, QString(), u"OK"_s},
                        Case{3, u"Voice request rejected"_s, QString(), u"OK"_s},
                        Case{4, u"Voice timeout\nRequest not accepted"_s, u"OK"_s, u"Retry"_s}}) {
    auto* alert = open<UbwBadgeVoiceAlertCommonWidget>(voice(c.type));
    EXPECT_EQ(alert->reminderText(), c.text) << c.type;
    EXPECT_EQ(alert->buttons()->leftLabel(), c.left) << c.type;
    EXPECT_EQ(alert->buttons()->rightLabel(), c.right) << c.type;
  }
  // Without an entry in the service's list the name is empty.
  auto* nameless = open<UbwBadgeVoiceAlertCommonWidget>(voice(1, 9));
  EXPECT_EQ(nameless->reminderText(), u"Requesting voice chat"_s);
}

TEST_F(TalkTest, ARejectAlertSitsOnTheCurrentMonitorAndGoesAfterThreeSeconds) {
  open<UbwBadgeVoiceAlertCommonWidget>(voice(3));
  ASSERT_TRUE(waitUntil([&] { return !operations(u"setAlignmentPosition"_s).isEmpty(); }));
  // The rejection must name the current monitor as its placement. Only the width is compared,
  // since an alert's height follows its text.
  EXPECT_EQ(operations(u"setAlignmentPosition"_s).first().value(u"placement"_s).toInteger(),
            int(vn::toolkit::MonitorPlacement::current));
  EXPECT_EQ(operations(u"setAlignmentPosition"_s).first().value(u"w"_s).toDouble(), 400);
  // The limit is tested from both sides: nothing has closed at 2900 ms, and the further 100 ms
  // make the full 3000. The real wait between them gives an early close time to show.
  clock->advance(2900);
  settle(50);
  EXPECT_EQ(closes(), 0);
  clock->advance(100);
  ASSERT_TRUE(waitUntil([&] { return closes() == 1; }));
  // The alert only reports a refusal that has already happened, so its closing must not send an
  // answer of its own.
  EXPECT_TRUE(answers(u"send_voice_response"_s).isEmpty());
}

TEST_F(TalkTest, RetryAsksAgainUnlessAWaitingAlertIsOpen) {
  auto* timedOut = open<UbwBadgeVoiceAlertCommonWidget>(voice(4));
  click(right(timedOut->buttons()));
  ASSERT_TRUE(waitUntil([&] { return answers(u"send_voice_response"_s).size() == 1; }));
  // Retry sends 5, which starts a new request, and not one of the answer codes.
  EXPECT_EQ(answers(u"save_voice_param"_s), (QList<QList<qint64>>{{3, 5}}));
  ASSERT_TRUE(waitUntil([&] { return !host.created.isEmpty(); }));
  // The new request gets a waiting alert of its own, whose key differs from that of the incoming
  // alert on the same connection.
  EXPECT_TRUE(host.created.first().contains(u"badgeVoiceSelfStart_3"_s)) << host.created.first().toStdString();
  // This wait passes real time while the test's clock stands still. The window must stay open,
  // which shows that its close hangs on the clock that is moved next.
  settle(50);
  EXPECT_EQ(closes(), 0);
  clock->advance(600);
  ASSERT_TRUE(waitUntil([&] { return closes() == 1; }));

  // A waiting alert of the connection is shown instead of a second request.
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      AppWindowBaseModel(true, u"badgeVoice"_s, u"badgeVoiceSelfStart_3"_s, u"40"_s).toJsonFullMap());
  host.openIds.append(40);
  // The mark moves past the first retry, so that the emptiness check below looks at the second
  // click alone.
  mark = service->requests().size();
  auto* again = open<UbwBadgeVoiceAlertCommonWidget>(voice(4));
  click(right(again->buttons()));
  ASSERT_TRUE(waitUntil([&] { return host.operationNames(40).contains(u"show"_s); }));
  // Showing window 40 proves that the click was handled; the wait then leaves time for a request
  // that should not come.
  settle(100);
  EXPECT_TRUE(answers(u"send_voice_response"_s).isEmpty());
  // The one created window is from the first half of the test, so the second click made none.
  EXPECT_EQ(host.created.size(), 1);
}

TEST_F(TalkTest, CancellingTheOwnWaitingAlertSendsSix) {
  auto* alert = open<UbwBadgeVoiceAlertCommonWidget>(voice(0));
  click(left(alert->buttons()));
  ASSERT_TRUE(waitUntil([&] { return answers(u"send_voice_response"_s).size() == 1; }));
  // Cancelling one's own request has the code 6, apart from the timeout's 10 and the acceptance's
  // 1.
  EXPECT_EQ(answers(u"send_voice_response"_s), (QList<QList<qint64>>{{3, 6}}));
}

TEST_F(TalkTest, TheOwnWaitingVoiceWindowCountsDownAndClosesSilently) {
  // The session is registered although it must hear nothing. Without it the last check could pass
  // just because there was nobody to send to.
  registerSession(u"R1"_s);
  auto* window = open<UbwBadgeSelfKChatVoicenWidget>(own(u"badgeSelfChatVoice"_s, 0));
  EXPECT_EQ(window->titleBar()->titleText(), u"Voice chat request"_s);
  EXPECT_EQ(window->reminderText(), u"Waiting Ann to accept (60s)"_s);
  ASSERT_TRUE(waitUntil([&] { return !operations(u"setAlignmentPosition"_s).isEmpty(); }));
  const QCborMap placed = operations(u"setAlignmentPosition"_s).first();
  EXPECT_EQ(QSize(int(placed.value(u"w"_s).toDouble()), int(placed.value(u"h"_s).toDouble())), QSize(400, 170));
  ASSERT_TRUE(waitUntil([&] {
    return std::any_of(toMain.begin(), toMain.end(), [](const auto& m) { return m.first == u"methodRightBottomUpdate"_s; });
  }));
  // The wait above makes sure of at least one height report. Each one must say 170, the height
  // that is also used for placing the window.
  for (const auto& [method, payload] : toMain) {
    if (method == u"methodRightBottomUpdate"_s) {
      EXPECT_EQ(payload.value(u"height"_s).toDouble(), 170);
    }
  }
  runSeconds(59);
  EXPECT_EQ(window->reminderText(), u"Waiting Ann to accept (1s)"_s);
  EXPECT_EQ(closes(), 0);
  runSeconds(1);
  // The end of the countdown closes at once, while the Cancel button in the next test closes a
  // second later.
  ASSERT_TRUE(waitUntil([&] { return closes() == 1; }));
  EXPECT_TRUE(callsTo(kSessionWindow).isEmpty()) << "the countdown tells the session nothing";
}

TEST_F(TalkTest, CancelTellsTheSessionFalseAndClosesASecondLater) {
  registerSession(u"R1"_s);
  auto* window = open<UbwBadgeSelfKChatVoicenWidget>(own(u"badgeSelfChatVoice"_s, 0));
  click(left(window->buttons()));
  ASSERT_TRUE(waitUntil([&] { return callsTo(kSessionWindow).size() == 1; }));
  const FakeMultiWindow::Call call = callsTo(kSessionWindow).first();
  EXPECT_EQ(call.method, u"kAppDesktopVoiceSelfStartChange"_s);
  // The whole payload is compared, types included. The enumIndex repeats the window's status, here
  // 0 for waiting, and the remote id tells the session which connection is meant.
  EXPECT_EQ(call.arguments.toMap(),
            (QCborMap{{u"remote_id"_s, u"R1"_s},
                      {u"plugin_type"_s, 0},
                      {u"innerMap"_s, QCborMap{{u"newsCppIndex"_s, 0}, {u"enumIndex"_s, 0}, {u"boolValue"_s, false}}}}));
  // The message has gone out but the test's clock has not moved, so the window must still be open.
  // It closes when the clock has run for 1000 ms.
  settle(50);
  EXPECT_EQ(closes(), 0);
  clock->advance(1000);
  ASSERT_TRUE(waitUntil([&] { return closes() == 1; }));
}

TEST_F(TalkTest, TheOwnRequestWindowAnswersAcceptAndItsCloseMarkFalse) {
  registerSession(u"R1"_s);
  auto* window = open<UbwBadgeSelfKChatVoicenWidget>(own(u"badgeSelfChatVoice"_s, 4));
  EXPECT_EQ(window->reminderText(), u"AnnRequesting voice chat"_s);
  EXPECT_EQ(window->buttons()->rightLabel(), u"Reject(60s)"_s);
  click(left(window->buttons()));
  ASSERT_TRUE(waitUntil([&] { return callsTo(kSessionWindow).size() == 1 && closes() == 1; }));
  // Accept sends the integer 1 and refusing sends the boolean false. QCborValue compares the type
  // as well, so a true here would fail.
  EXPECT_EQ(callsTo(kSessionWindow).first().arguments.toMap().value(u"innerMap"_s).toMap().value(u"boolValue"_s),
            QCborValue(1));
  // Status 4 is the request state, and it comes back to the session unchanged.
  EXPECT_EQ(callsTo(kSessionWindow).first().arguments.toMap().value(u"innerMap"_s).toMap().value(u"enumIndex"_s),
            QCborValue(4));

  // A fresh window is needed, because the first one has already given its answer. The close mark
  // must count as a refusal and not leave the session without an answer.
  auto* closing = open<UbwBadgeSelfKChatVoicenWidget>(own(u"badgeSelfChatVoice"_s, 4));
  click(closing->titleBar()->closeMark());
  ASSERT_TRUE(waitUntil([&] { return callsTo(kSessionWindow).size() == 2; }));
  EXPECT_EQ(callsTo(kSessionWindow).last().arguments.toMap().value(u"innerMap"_s).toMap().value(u"boolValue"_s),
            QCborValue(false));

  // Status 5 is the notice about the microphone. Its Settings button closes the window but is no
  // answer, so the session still has just the two messages from before.
  auto* microphone = open<UbwBadgeSelfKChatVoicenWidget>(own(u"badgeSelfChatVoice"_s, 5));
  EXPECT_EQ(microphone->titleBar()->titleText(), u"Microphone permission not enabled"_s);
  EXPECT_EQ(microphone->buttons()->rightLabel(), u"Settings"_s);
  const int before = closes();
  click(right(microphone->buttons()));
  ASSERT_TRUE(waitUntil([&] { return closes() == before + 1; }));
  EXPECT_EQ(callsTo(kSessionWindow).size(), 2);
}

TEST_F(TalkTest, AcceptingAClipboardRequestTellsTheServiceThenTheGroup) {
  registerGroup();
  auto* window = open<UbwBadgeKMPermissionWidget>(permission(1));
  EXPECT_EQ(window->reminderText(), u"AnnRequesting Sync Clipboard permission"_s);
  EXPECT_EQ(window->buttons()->leftLabel(), u"Reject(60s)"_s);
  click(right(window->buttons()));
  // The group is told last, so once its message is there both calls to the service can be read
  // from the log.
  ASSERT_TRUE(waitUntil([&] { return callsTo(kGroupWindow).size() == 1; }));
  EXPECT_EQ(answers(u"acceptrefuse_kmauthor_response"_s), (QList<QList<qint64>>{{3, 258}}));
  EXPECT_EQ(answers(u"update_ctrlauthor_desktop"_s), (QList<QList<qint64>>{{3, 258}}));
  EXPECT_EQ(callsTo(kGroupWindow).first().method, u"connectGroupKMPermissionChange"_s);
  // The group gets the connection index 3, the right 1 for the clipboard and the new value true,
  // so it can change this one switch.
  EXPECT_EQ(callsTo(kGroupWindow).first().arguments.toMap(),
            (QCborMap{{u"innerMap"_s, QCborMap{{u"newsCppIndex"_s, 3}, {u"enumIndex"_s, 1}, {u"boolValue"_s, true},
                                                {u"needSync"_s, false}}}}));
  // The close waits for 300 ms on the test's clock, so real time alone must not bring it about.
  settle(50);
  EXPECT_EQ(closes(), 0);
  clock->advance(300);
  ASSERT_TRUE(waitUntil([&] { return closes() == 1; }));
}

TEST_F(TalkTest, AFileRequestLeftAloneIsRefusedAndARefusedAnswerKeepsTheWindow) {
  registerGroup();
  open<UbwBadgeKMPermissionWidget>(permission(2));
  // The 60 seconds run out without a click, and the file request is refused with 1025 + 2 = 1027.
  runSeconds(60);
  ASSERT_TRUE(waitUntil([&] { return answers(u"acceptrefuse_kmauthor_response"_s).size() == 1; }));
  EXPECT_EQ(answers(u"acceptrefuse_kmauthor_response"_s), (QList<QList<qint64>>{{3, 1027}}));

  // From here on the service reports failure for the permission answer. The marks and records are
  // reset with it, because the same function is counted again below.
  control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"acceptrefuse_kmauthor_response"_s}, {u"ret"_s, false}});
  mark = service->requests().size();
  host.calls.clear();
  const int before = closes();
  auto* refused = open<UbwBadgeKMPermissionWidget>(permission(0));
  click(refused->titleBar()->closeMark());
  ASSERT_TRUE(waitUntil([&] { return answers(u"acceptrefuse_kmauthor_response"_s).size() == 1; }));
  EXPECT_EQ(answers(u"acceptrefuse_kmauthor_response"_s), (QList<QList<qint64>>{{3, 1025}}))
      << "the close mark rejects";
  // The clock goes well past the 300 ms after which an answered window closes. A window that is
  // still open therefore stays because the service refused the answer, and for the same reason the
  // group was not told.
  clock->advance(1000);
  settle(100);
  EXPECT_TRUE(callsTo(kGroupWindow).isEmpty());
  EXPECT_EQ(closes(), before);
}

TEST_F(TalkTest, TheOwnPermissionWindowCutsLongNamesAndCancelsThroughTheSession) {
  registerSession(u"R1"_s);
  auto* window = open<UbwBadgeSelfKMPermissionWidget>(own(u"badgeSelfKbMousePermission"_s, 0, 0));
  EXPECT_EQ(window->reminderText(), u"Waiting Ann keyboard/mouse auth (60s)"_s);
  auto* longName = open<UbwBadgeSelfKMPermissionWidget>(
      own(u"badgeSelfKbMousePermission"_s, 1, 1, u"A very long controller name indeed"_s));
  // The name is cut by its drawn width and not by its number of letters. In the font of the
  // reminder label it may take 100 at most, with the three dots included.
  EXPECT_TRUE(longName->shownPeerName().endsWith(u"..."_s));
  EXPECT_LE(QFontMetricsF(longName->findChild<QLabel*>(u"selfKmPermissionReminder"_s)->font())
                .horizontalAdvance(longName->shownPeerName()),
            100);
  // The rest of the sentence is kept whole; only the name is shortened.
  EXPECT_EQ(longName->reminderText(), longName->shownPeerName() + u" rejected clipboard sync request"_s);
  // Opened anew, because the window from the start of the test was deleted when the long-name
  // window took its place.
  window = open<UbwBadgeSelfKMPermissionWidget>(own(u"badgeSelfKbMousePermission"_s, 0, 0));
  click(left(window->buttons()));
  ASSERT_TRUE(waitUntil([&] { return callsTo(kSessionWindow).size() == 1; }));
  // The permission window uses another method name than the voice window, with the same shape of
  // payload. The enumIndex is 0 here for keyboard and mouse.
  EXPECT_EQ(callsTo(kSessionWindow).first().method, u"kDesktopConnectGroupKMPermissionChange"_s);
  EXPECT_EQ(callsTo(kSessionWindow).first().arguments.toMap(),
            (QCborMap{{u"remote_id"_s, u"R1"_s},
                      {u"plugin_type"_s, 0},
                      {u"innerMap"_s, QCborMap{{u"newsCppIndex"_s, 0}, {u"enumIndex"_s, 0}, {u"boolValue"_s, false}}}}));
  settle(50);
  const int before = closes();
  clock->advance(1000);
  ASSERT_TRUE(waitUntil([&] { return closes() == before + 1; }));
}

TEST_F(TalkTest, ARemoteControllersClicksAnswerNoNotice) {
  auto mouse = std::make_shared<RemoteMouse>();
  // Set before the first window opens, so that each press in this test is judged as coming from
  // the remote side.
  MouseHelperPlatform::setInstance(mouse);
  // The group and the session are both there to receive a message, so the empty call record at the
  // end means that the clicks were held back.
  registerGroup();
  registerSession(u"R1"_s);
  // Presses left, right and the close mark of one notice, and skips a button that is null, since
  // click() would fail on it.
  const auto clickAll = [](UbwBottomBtnBadgeWidget* buttons, UbwTitleBarBadgeWidget* title) {
    for (QWidget* button : {left(buttons), right(buttons), static_cast<QWidget*>(title->closeMark())}) {
      if (button != nullptr) click(button);
    }
  };
  auto* voiceAlert = open<UbwBadgeVoiceAlertCommonWidget>(voice(1));
  clickAll(voiceAlert->buttons(), voiceAlert->titleBar());
  // The next open() deletes this alert, so the test first waits until its three presses have been
  // judged.
  ASSERT_TRUE(waitUntil([&] { return mouse->asked >= 3; }));
  auto* request = open<UbwBadgeKMPermissionWidget>(permission(1));
  clickAll(request->buttons(), request->titleBar());
  auto* ownVoice = open<UbwBadgeSelfKChatVoicenWidget>(own(u"badgeSelfChatVoice"_s, 4));
  clickAll(ownVoice->buttons(), ownVoice->titleBar());
  auto* invite = open<UbwBadgeChangeControlRequestWidget>(
      QCborMap{{u"keyCode"_s, u"badgeChangeControlRequest_3"_s}, {u"index"_s, 3}, {u"fastcode"_s, u"1"_s},
               {u"password"_s, u"2"_s}});
  clickAll(invite->buttons(), invite->titleBar());
  // Four windows with three presses each make 12 questions. Only when all have been asked do the
  // empty logs below mean anything.
  ASSERT_TRUE(waitUntil([&] { return mouse->asked >= 12; }));
  settle(200);
  // Put back before the checks, since the instance is shared by the process and would otherwise
  // hold back the clicks of later tests.
  MouseHelperPlatform::setInstance(nullptr);
  for (const QString& fn : {u"save_voice_param"_s, u"send_voice_response"_s, u"acceptrefuse_kmauthor_response"_s,
                            u"update_ctrlauthor_desktop"_s, u"send_change_control_response"_s}) {
    EXPECT_TRUE(callsOf(fn).isEmpty()) << fn.toStdString();
  }
  EXPECT_TRUE(host.calls.isEmpty());
  EXPECT_EQ(closes(), 0);
}

TEST_F(TalkTest, TheEngineBuildsTheTalkRootsFromBadStartDataWithTheirDefaults) {
  // Makes the notice window types known to the helper, so that getBodyWidget() can build them from
  // a root type, as an engine does at its start.
  installNoticeWindowRoots();
  struct Case {
    UBRootType root;
    QCborMap start;
    // Each case judges the built widget by its class, and where a default can be seen from
    // outside, by that value too.
    std::function<bool(QWidget*)> expected;
  };
  const QList<Case> cases{
      {UBRootType::badgeVoice, {{u"voiceWindowType"_s, u"x"_s}, {u"index"_s, u"abc"_s}},
       [](QWidget* w) {
         // A window type of the wrong kind, the text "x", falls back to selfStart and still gives
         // an alert. The case after this one differs: the number 99 is a readable type that no
         // alert has, and it gives the page for unknown roots.
         auto* alert = qobject_cast<UbwBadgeVoiceAlertCommonWidget*>(w);
         return alert != nullptr && alert->viewModel().windowType() == UbwVoiceWindowType::selfStart &&
                alert->viewModel().model().index == 0;
       }},
      {UBRootType::badgeVoice, {{u"voiceWindowType"_s, 99}},
       [](QWidget* w) { return qobject_cast<UnknownRootTypePage*>(w) != nullptr; }},
      {UBRootType::badgeChat, {{u"chatItemModel"_s, QCborMap()}, {u"windowType"_s, u"x"_s}},
       [](QWidget* w) {
         // An empty first message must give a chat without bubbles, and not one with a blank
         // bubble.
         auto* chat = qobject_cast<UbwBadgeChatWidget*>(w);
         return chat != nullptr && chat->bubbles().isEmpty() && chat->title().isEmpty();
       }},
      {UBRootType::badgeKbMousePermission, {{u"permissionWindowType"_s, u"1"_s}, {u"index"_s, u"abc"_s}},
       [](QWidget* w) { return qobject_cast<UbwBadgeKMPermissionWidget*>(w) != nullptr; }},
      {UBRootType::badgeSelfChatVoice, {{u"remoteDesktopInfo"_s, u"nonsense"_s}},
       [](QWidget* w) { return qobject_cast<UbwBadgeSelfKChatVoicenWidget*>(w) != nullptr; }},
      {UBRootType::badgeChangeControlWaiting, {{u"index"_s, QCborMap()}},
       [](QWidget* w) { return qobject_cast<UbwBadgeChangeControlWaitingWidget*>(w) != nullptr; }},
  };
  for (const Case& c : cases) {
    // Built without a parent, so the unique_ptr owns the widget and deletes it before the next
    // case is built.
    std::unique_ptr<QWidget> root(SubWindowHelper::getBodyWidget(c.root, c.start, nullptr, false, 0, 0));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(c.expected(root.get())) << UBRootTypes::wireName(c.root).toStdString();
  }
  // An empty set takes the place of the installed roots, so that they don't stay registered for
  // the tests that follow.
  SubWindowHelper::installNoticeRoots({});
}

}  // namespace
