// The Windows-user request, interrupt and add-to-blacklist windows: their start data, size and
// place, their answers in the stand-in service's call log and on the main window's table, and the
// local-mouse rule of their buttons.

#include <QtCore/QJsonArray>
#include <QtWidgets/QLabel>

#include "checkbox/pexa_checkbox.h"
#include "request_windows_fixture.h"
#include "ubw_badge_add_black.h"
#include "ubw_badge_interrupt.h"
#include "ubw_badge_will_connect_by_win_user.h"
#include "sub_window_helper.h"
#include "ubw_badge_cancel_confirm.h"
#include "ubw_badge_close_widget.h"
#include "ubw_notice_roots.h"
#include "ubw_title_bar_badge_widget.h"
#include "hover/pexa_icon_button.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each kind of window gets its own id, by which operationsOf picks its entries out of the shared
// host log.
constexpr qint64 kWinUserWindow = 41;
constexpr qint64 kInterruptWindow = 42;
constexpr qint64 kAddBlackWindow = 43;

// ---- the Windows-user request window

class WinUserRequestTest : public vn::test::RequestWindowTest {
 protected:
  // The index, 6, comes back as the first argument of each answer. The order of the keys matters
  // too: the model has to write them out in the same order.
  static QCborMap start(const QCborValue& user = u"alice"_s) {
    return {{u"subWindowIsMore"_s, true}, {u"rootType"_s, u"willConnectByWinUser"_s},
            {u"keyCode"_s, u"badgeWillConnect_6"_s}, {u"windowId"_s, u"-1"_s},
            {u"index"_s, 6}, {u"clientIdx"_s, 0}, {u"userName"_s, user}};
  }
  std::unique_ptr<UbwBadgeWillConnectByWinUserWidget> open(const QCborMap& data = start()) {
    auto window = std::make_unique<UbwBadgeWillConnectByWinUserWidget>(data, kWinUserWindow);
    window->resize(380, 220);
    window->show();
    QCoreApplication::processEvents();
    return window;
  }
  // One entry for each call that reached the service, as [index, code], whether the service took
  // the answer or refused it.
  QList<QJsonArray> answers() const { return callsOf(u"send_win_user_control_response"_s); }
};

TEST_F(WinUserRequestTest, TheWindowIsCentredAndNamesTheWaitingUser) {
  // An index that is not a number falls back to 0 and a missing user name to an empty text, so
  // incomplete start data still gives a usable model.
  const UbwBadgeWillConnectByWinUserModel model = UbwBadgeWillConnectByWinUserModel::fromFullJson({{u"index"_s, u"x"_s}});
  EXPECT_EQ(model.index, 0);
  EXPECT_TRUE(model.userName.isEmpty());
  // Lists are compared, so a key that is added, lost or moved fails the test.
  EXPECT_EQ(UbwBadgeWillConnectByWinUserModel::fromFullJson(start()).toJsonFullMap().keys(),
            (QList<QCborValue>{u"subWindowIsMore"_s, u"rootType"_s, u"keyCode"_s, u"windowId"_s, u"index"_s,
                               u"clientIdx"_s, u"userName"_s}));
  auto window = open();
  EXPECT_EQ(window->mainText(),
            u"Windows user alice on this PC\nwaiting for remote control.\nYour current user will be logged out. Exit now?"_s);
  EXPECT_EQ(window->confirmLabel(), u"Exit Now (50s)"_s);
  // Placing the window does not finish inside open(). The corner radius serves as the sign that
  // the frame has been recorded; reading the frame without this wait could find an empty list.
  ASSERT_TRUE(waitUntil([&] { return !operationsOf(kWinUserWindow, u"setCornerRadius"_s).isEmpty(); }));
  const QCborMap frame = operationsOf(kWinUserWindow, u"setFrame"_s).last();
  // Centred on the 1920 by 1080 screen: (1920 - 380) / 2 = 770 from the left and (1080 - 220) / 2
  // = 430 from the top.
  EXPECT_EQ(frame.value(u"l"_s).toDouble(), (1920 - 380) / 2.0);
  EXPECT_EQ(frame.value(u"t"_s).toDouble(), (1080 - 220) / 2.0);
  EXPECT_EQ(frame.value(u"w"_s).toDouble(), 380);
  EXPECT_EQ(frame.value(u"h"_s).toDouble(), 220);
  EXPECT_EQ(operationsOf(kWinUserWindow, u"setCornerRadius"_s).last().value(u"radius"_s).toDouble(), 8);
  // 49 of the 50 seconds leave 1 on the label and nothing sent. The next tick reaches zero, sends
  // code 3 and closes the window.
  tick(49);
  EXPECT_EQ(window->confirmLabel(), u"Exit Now (1s)"_s);
  EXPECT_TRUE(answers().isEmpty());
  tick(1);
  ASSERT_TRUE(waitUntil([&] { return answers().size() == 1 && closes() == 1; }));
  EXPECT_EQ(answers().first(), (QJsonArray{6, 3}));
}

// The three ways a user can answer have the codes 0, 1 and 2. Code 3 is left to the countdown, so
// the service can tell a timeout from a choice.
TEST_F(WinUserRequestTest, EachAnswerSendsItsCode) {
  struct Case {
    QString name;
    int code;
  };
  for (const Case& c : {Case{u"exit"_s, 0}, Case{u"cancel"_s, 1}, Case{u"close"_s, 2}}) {
    // Neither log is cleared between rounds, so each round compares with the counts it found at
    // its start.
    const int before = closes();
    const qsizetype sent = answers().size();
    auto window = open();
    if (c.code == 0) click(window->confirmButton());
    if (c.code == 1) click(window->cancelButton());
    if (c.code == 2) click(window->titleBar()->closeMark());
    ASSERT_TRUE(waitUntil([&] { return closes() == before + 1; })) << c.name.toStdString();
    ASSERT_EQ(answers().size(), sent + 1);
    EXPECT_EQ(answers().last(), (QJsonArray{6, c.code})) << c.name.toStdString();
  }
}

TEST_F(WinUserRequestTest, ARefusedExitNowStaysOpenWithTheCountdownStopped) {
  // The call still appears in the service's log; it is its result that says no. That is why one
  // answer is expected below although the window stays.
  refuseAnswers(u"send_win_user_control_response"_s);
  auto window = open();
  click(window->confirmButton());
  ASSERT_TRUE(waitUntil([&] { return answers().size() == 1; }));
  // Something that must not happen cannot be waited for, so the test allows a late close some time
  // before it checks.
  settle(50);
  EXPECT_EQ(closes(), 0);
  EXPECT_FALSE(window->counting());
  // More ticks than the full 50 seconds: a countdown still running would have sent a second answer
  // with code 3.
  tick(60);
  EXPECT_EQ(answers().size(), 1) << "no timeout after a stopped countdown";
  EXPECT_EQ(closes(), 0);
}

TEST_F(WinUserRequestTest, ARemoteControllerCannotLogTheLocalUserOut) {
  // The clicks below then count as coming from the remote side. They are ignored altogether: no
  // answer goes out and, unlike a refused Exit Now, the countdown keeps running.
  requestServices->localMouse = false;
  auto window = open();
  click(window->confirmButton());
  click(window->cancelButton());
  settle(100);
  EXPECT_TRUE(answers().isEmpty());
  EXPECT_TRUE(window->counting());
}

// ---- the interrupt window

class InterruptTest : public vn::test::RequestWindowTest {
 protected:
  // The data names a session, not a connection index. The window has to look up the session's
  // connections itself when the user disconnects.
  static QCborMap start(const QCborValue& session = u"s1"_s) {
    return {{u"subWindowIsMore"_s, true}, {u"rootType"_s, u"badgeInterrupt"_s},
            {u"keyCode"_s, u"badgeInterrupt_s1"_s}, {u"windowId"_s, u"-1"_s},
            {u"session"_s, session}, {u"clientIdx"_s, 0}};
  }
  std::unique_ptr<UbwBadgeInterruptWidget> open() {
    auto window = std::make_unique<UbwBadgeInterruptWidget>(start(), kInterruptWindow);
    window->resize(400, 172);
    window->show();
    QCoreApplication::processEvents();
    return window;
  }
  // The messages that end connections, as the main window received them: one for each connection,
  // with its index in newsCppIndex.
  QList<QCborMap> ends() const { return sentToMain(u"connectGroupCancelConfirmClick"_s); }
};

TEST_F(InterruptTest, TheWarningWaitsTenSecondsAndKeepsTheConnection) {
  EXPECT_EQ(UbwBadgeInterruptModel::fromFullJson(start()).toJsonFullMap().keys(),
            (QList<QCborValue>{u"subWindowIsMore"_s, u"rootType"_s, u"keyCode"_s, u"windowId"_s, u"session"_s,
                               u"clientIdx"_s}));
  auto window = open();
  EXPECT_EQ(window->warningText(), u"Peer will control your PC\nVerify identity, beware fraud!"_s);
  EXPECT_EQ(window->buttons()->continueLabel(), u"Continue(10s)"_s);
  ASSERT_TRUE(waitUntil([&] { return !operationsOf(kInterruptWindow, u"setCornerRadius"_s).isEmpty(); }));
  const QCborMap size = operationsOf(kInterruptWindow, u"setSize"_s).last();
  EXPECT_EQ(size.value(u"w"_s).toDouble(), 400);
  EXPECT_EQ(size.value(u"h"_s).toDouble(), 172);
  EXPECT_FALSE(operationsOf(kInterruptWindow, u"center"_s).isEmpty());
  // A scale of 2 sizes the window again in physical terms.
  window->viewModel().checkPixelRatio(2);
  // The height doubles with the scale, 172 * 2 = 344. The last setSize is read again on each try,
  // because the first one, with 172, stays in the log.
  ASSERT_TRUE(waitUntil([&] { return operationsOf(kInterruptWindow, u"setSize"_s).last().value(u"h"_s).toDouble() == 344; }));
  // Letting the ten seconds run out has the same effect as Continue: the window closes and no
  // connection is ended.
  tick(10);
  ASSERT_TRUE(waitUntil([&] { return closes() == 1; }));
  EXPECT_TRUE(ends().isEmpty());
}

TEST_F(InterruptTest, DisconnectNowEndsEveryConnectionOfTheSession) {
  // The connection group window has to be in the registry and its id, 21, among the host's open
  // windows, so that it can be reached as a second receiver of the messages.
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      AppWindowBaseModel(true, u"badgeConnectGroup"_s, u"badgeConnectGroup"_s, u"21"_s).toJsonFullMap());
  host.openIds.append(21);
  // Three of the four belong to s1, and their indexes come as a whole number, a double and a text.
  // All three forms have to be read; index 4 belongs to s2 and has to be left alone. The plugin
  // makes no difference.
  ASSERT_TRUE(connections({QJsonObject{{u"index"_s, 3}, {u"session"_s, u"s1"_s}, {u"plugin"_s, u"desktop"_s}},
                           QJsonObject{{u"index"_s, 4}, {u"session"_s, u"s2"_s}, {u"plugin"_s, u"desktop"_s}},
                           QJsonObject{{u"index"_s, 5.0}, {u"session"_s, u"s1"_s}, {u"plugin"_s, u"sound"_s}},
                           QJsonObject{{u"index"_s, u"6"_s}, {u"session"_s, u"s1"_s}, {u"plugin"_s, u"file"_s}}}));
  auto window = open();
  click(window->buttons()->interruptButton());
  ASSERT_TRUE(waitUntil([&] { return closes() == 1; }));
  ASSERT_EQ(ends().size(), 3);
  QList<qint64> indexes;
  for (const QCborMap& end : ends()) {
    indexes << end.value(u"newsCppIndex"_s).toInteger();
    EXPECT_EQ(end.value(u"enumIndex"_s).toInteger(), 1);
  }
  // The messages follow the order of the connection list: 3, 5.0 read as 5, and "6" read as 6.
  EXPECT_EQ(indexes, (QList<qint64>{3, 5, 6}));
  // Each message goes to the group window as well as to the main window, so three connections give
  // three calls to window 21 besides the three counted above.
  const auto toGroup = std::count_if(host.calls.begin(), host.calls.end(), [](const FakeMultiWindow::Call& call) {
    return call.target == 21 && call.method == u"connectGroupCancelConfirmClick"_s;
  });
  EXPECT_EQ(toGroup, 3);
}

TEST_F(InterruptTest, ABadListEndsNothingAndStaysOpen) {
  // Pushes a connection list that is not valid JSON, in place of the one the window would search
  // for its session.
  control({{u"cmd"_s, u"property"_s}, {u"id"_s, 5}, {u"name"_s, QString()}, {u"type"_s, 6}, {u"value"_s, u"{bad"_s}});
  auto window = open();
  click(window->buttons()->interruptButton());
  settle(150);
  EXPECT_EQ(closes(), 0);
  EXPECT_TRUE(ends().isEmpty());
  // No session of this window among the connections: nothing goes out and the window stays.
  ASSERT_TRUE(connections({QJsonObject{{u"index"_s, 4}, {u"session"_s, u"s2"_s}}}));
  // The same window is clicked again, so the failed first attempt must not have left its button
  // dead.
  click(window->buttons()->interruptButton());
  settle(150);
  EXPECT_EQ(closes(), 0);
  // A remote controller's tap on Continue does nothing either.
  requestServices->localMouse = false;
  click(window->buttons()->continueButton());
  settle(100);
  EXPECT_EQ(closes(), 0);
  requestServices->localMouse = true;
  // The same button closes the window once the pointer is local again, which shows that the
  // earlier tap was held back by that check alone.
  click(window->buttons()->continueButton());
  ASSERT_TRUE(waitUntil([&] { return closes() == 1; }));
}

TEST_F(InterruptTest, AFailedMessageIsPrintedAndKeepsTheWindow) {
  ASSERT_TRUE(connections({QJsonObject{{u"index"_s, 3}, {u"session"_s, u"s1"_s}}}));
  // The listener already registered under this name has to go first, so that the failing one below
  // is the one that answers.
  AppMainWindowsListenerManager::share().removeMethodListener(u"connectGroupCancelConfirmClick"_s);
  AppMainWindowsListenerManager::share().addMethodListener(
      u"connectGroupCancelConfirmClick"_s, [](QCborMap) -> QCoro::Task<QCborValue> {
        throw vn::toolkit::WindowAnswerError(u"the status bar is gone"_s);
        // Never reached, but co_return makes the lambda a coroutine. The exception is then kept in
        // the task and comes out where the task is awaited, not at the call itself.
        co_return QCborValue();
      });
  auto window = open();
  click(window->buttons()->interruptButton());
  ASSERT_TRUE(waitUntil([&] { return printedLine(u"取消确认子窗口关闭事件报错了:"_s); }));
  settle(50);
  EXPECT_EQ(closes(), 0);
}

// ---- the add-to-blacklist window

class AddBlackTest : public vn::test::RequestWindowTest {
 protected:
  // The user id also goes into the key code, so windows for different users have different keys.
  // entSubAccount is the text "true", which the model has to read as a bool.
  static QCborMap start(const QString& uid = u"u1"_s) {
    return {{u"subWindowIsMore"_s, true}, {u"rootType"_s, u"badgeAddBlack"_s},
            {u"keyCode"_s, QString(u"badgeAdddBlack_"_s + uid + u"_c9"_s)}, {u"windowId"_s, u"-1"_s},
            {u"peerName"_s, u"Ann"_s}, {u"userId"_s, uid}, {u"clientId"_s, u"c9"_s},
            {u"osName"_s, u"Windows"_s}, {u"entSubAccount"_s, u"true"_s}};
  }
  // Waits for the window's own show operation on the host, which may come after the widget's
  // show() has returned. Tests click only after that.
  std::unique_ptr<UbwBadgeAddBlackWidget> open(const QString& uid = u"u1"_s) {
    auto window = std::make_unique<UbwBadgeAddBlackWidget>(start(uid), kAddBlackWindow);
    window->resize(400, 220);
    window->show();
    EXPECT_TRUE(waitUntil([this] { return !operationsOf(kAddBlackWindow, u"show"_s).isEmpty(); }));
    return window;
  }
  QStringList jumps() const {
    QStringList tabs;
    for (const QCborMap& jump : sentToMain(u"jumptoBlacklist"_s)) tabs << jump.value(u"tab"_s).toString();
    return tabs;
  }
};

TEST_F(AddBlackTest, EachChoiceBlacklistsItsOwnAndOpensTheMatchingTab) {
  const UbwBadgeAddBlackModel model = UbwBadgeAddBlackModel::fromFullJson(start());
  EXPECT_TRUE(model.entSubAccount);
  EXPECT_EQ(model.toJsonFullMap().keys(),
            (QList<QCborValue>{u"subWindowIsMore"_s, u"rootType"_s, u"keyCode"_s, u"windowId"_s, u"peerName"_s,
                               u"userId"_s, u"clientId"_s, u"osName"_s, u"entSubAccount"_s}));
  struct Case {
    bool account;
    bool device;
    QString call;
    QString tab;
    QString value;
  };
  // The rows cover account alone, device alone and both. With both chosen a single combined call
  // goes out, and the account decides the tab.
  for (const Case& c : {Case{true, false, u"user:u1"_s, u"user"_s, u"拉黑账号"_s},
                        Case{false, true, u"client:c9"_s, u"client"_s, u"拉黑设备"_s},
                        Case{true, true, u"user-client:u1,c9"_s, u"user"_s, u"拉黑账号和设备"_s}}) {
    // The lists are compared whole further down, so what an earlier round left in them would fail
    // the next one.
    requestServices->blocked.clear();
    toMain.clear();
    const int before = closes();
    auto window = open();
    EXPECT_EQ(window->hintText(), u"If suspicious, add to blacklist to prevent account/device from accessing again"_s);
    EXPECT_TRUE(window->accountBox()->isVisible());
    // The window opens with the account ticked and the device not. A click toggles, so the account
    // box is clicked to turn it off and the device box to turn it on; the first row needs neither.
    if (!c.account) click(window->accountBox());
    if (c.device) click(window->deviceBox());
    // A click on a box may take effect after click() returns. Pressing the block button before the
    // model has both values could send the previous choice.
    ASSERT_TRUE(waitUntil([&] { return window->viewModel().blockAccountOn() == c.account &&
                                       window->viewModel().blockDeviceOn() == c.device; }));
    click(window->blockButton());
    ASSERT_TRUE(waitUntil([&] { return closes() == before + 1; }));
    EXPECT_EQ(requestServices->blocked, QStringList{c.call});
    EXPECT_EQ(sentToMain(u"mainWindowShow"_s).size(), 1);
    EXPECT_EQ(jumps(), QStringList{c.tab});
    EXPECT_EQ(requestServices->events.last(), (QStringList{u"系统桌面"_s, u"拉黑弹层_拉黑"_s, c.value}));
  }
}

TEST_F(AddBlackTest, TheRequesterSignedInHereCanOnlyHaveTheDeviceBlacklisted) {
  // The same id as the requester's in the start data, which makes the requester the account signed
  // in on this PC.
  requestServices->user = u"u1"_s;
  auto window = open();
  ASSERT_TRUE(waitUntil([&] { return window->viewModel().isSameAccount(); }));
  EXPECT_EQ(window->viewModel().checkRows(), 1);
  EXPECT_FALSE(window->accountBox()->isVisible());
  EXPECT_FALSE(window->deviceBox()->options().value);
  // With the account row gone and the device not ticked nothing is chosen, so the block button
  // stays disabled until the device box is clicked.
  EXPECT_TRUE(window->blockButton()->options().disabled);
  click(window->deviceBox());
  ASSERT_TRUE(waitUntil([&] { return !window->blockButton()->options().disabled; }));
}

TEST_F(AddBlackTest, AFailedCallClosesWithoutAJumpAndRemoteTapsChangeNothing) {
  requestServices->localMouse = false;
  auto window = open();
  // From a remote pointer neither click counts: the account stays ticked and the window stays
  // open.
  click(window->accountBox());
  click(window->unblockButton());
  settle(100);
  EXPECT_TRUE(window->viewModel().blockAccountOn());
  EXPECT_EQ(closes(), 0);
  requestServices->localMouse = true;
  // The service now reports failure. The window closes all the same, but the main window is
  // neither shown nor sent to a blacklist tab.
  requestServices->blockAnswer = false;
  click(window->blockButton());
  ASSERT_TRUE(waitUntil([&] { return closes() == 1; }));
  EXPECT_TRUE(jumps().isEmpty());
  EXPECT_TRUE(sentToMain(u"mainWindowShow"_s).isEmpty());
  // The window placed itself by its content and left the stack on closing.
  const QList<QCborMap> placed = operationsOf(kAddBlackWindow, u"setAlignmentPosition"_s);
  ASSERT_FALSE(placed.isEmpty());
  EXPECT_EQ(placed.last().value(u"w"_s).toDouble(), 400);
  // The height comes from the content and varies with the text, so a lower bound is checked, while
  // the width is fixed at 400.
  EXPECT_GE(placed.last().value(u"h"_s).toDouble(), 100);
  EXPECT_EQ(sentToMain(u"methodRightBottomDelete"_s).size(), 1);
}

// ---- the engine's roots

// The engine builds each of the five kinds as its own root.
TEST_F(WinUserRequestTest, TheEngineBuildsTheRequestWindowsRoots) {
  // Registers the builders that getBodyWidget looks up by type, so it has to run before the first
  // root is built.
  installNoticeWindowRoots();
  vn::toolkit::WindowController controller(host, 51);
  const auto root = [&](UBRootType type) {
    // getBodyWidget hands over a plain pointer and the unique_ptr takes ownership, so each root is
    // destroyed at the end of its check, before the controller it was given. The start data is
    // empty, so each kind also has to build from defaults.
    return std::unique_ptr<QWidget>(SubWindowHelper::getBodyWidget(type, QCborMap(), &controller, false, 0, 0));
  };
  EXPECT_NE(dynamic_cast<UbwBadgeCloseDataWidget*>(root(UBRootType::willConnect).get()), nullptr);
  EXPECT_NE(dynamic_cast<UbwBadgeWillConnectByWinUserWidget*>(root(UBRootType::willConnectByWinUser).get()), nullptr);
  EXPECT_NE(dynamic_cast<UbwBadgeInterruptWidget*>(root(UBRootType::badgeInterrupt).get()), nullptr);
  EXPECT_NE(dynamic_cast<UbwBadgeAddBlackWidget*>(root(UBRootType::badgeAddBlack).get()), nullptr);
  EXPECT_NE(dynamic_cast<UbwBadgeCancelConfirmWidget*>(root(UBRootType::badgeCancelConfirm).get()), nullptr);
  // The builders are registered for the whole process, so an empty set is installed to keep them
  // from reaching later tests.
  SubWindowHelper::installNoticeRoots({});
}

}  // namespace
