// The hand-over windows: the answer words in the service's call log, the session the accept
// opens and the withdrawal, as the hand-over helper sends them from a sub-window engine.

#include <QtTest/QTest>

#include "button/pexa_button.h"
#include "change_control_connect_helper.h"
#include "change_control_permission_store.h"
#include "connect_group_fixture.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "hover/pexa_icon_button.h"
#include "ubw_badge_change_control.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_talk_services.h"
#include "ubw_title_bar_badge_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Lets a test choose the sign-in state and records the analytics events; signedIn is read at each
// call, so it can be changed before a click.
class SignInTalkServices final : public UbwTalkServices {
 public:
  bool signedIn = true;
  QList<QStringList> events;
  QCoro::Task<bool> accountIsLogined() override { co_return signedIn; }
  void sendDataAnalysisEvent(const QString& page, const QString& action, const QString& value) override {
    events << QStringList{page, action, value};
  }
};

// The hand-over helper as a sub-window engine runs it: everything goes to the main window.
class SubEngineChangeControl final : public ChangeControlServices {
 public:
  QList<std::pair<QString, QCborMap>> toMain;
  bool isSubWindow() override { return true; }
  // Records the message and completes with null, so the helper's await goes on without a real main
  // window.
  QCoro::Task<QCborValue> sendToMain(QString method, QCborMap payload) override {
    toMain << std::make_pair(method, payload);
    co_return QCborValue(QCborValue::Null);
  }
};

class ChangeControlTest : public vn::test::ConnectGroupTest {
 protected:
  // The fakes are installed after the base set-up and before any window is opened, so each window
  // finds them in place.
  void SetUp() override {
    ConnectGroupTest::SetUp();
    UbwTalkServices::install(talk);
    ChangeControlServices::install(helper);
    // The store is shared by the whole process; without the reset, a value left by an earlier test
    // could satisfy the check for 2.
    ChangeControlPermissionStore::share().changeControlPermissionSetting.reset();
    // Drops any scripted answer for this call before the mark is taken, so set-up traffic comes
    // before the mark.
    control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"send_change_control_response"_s}, {u"clear"_s, true}});
    mark = service->requests().size();
  }
  // Undoes the set-up in reverse. The window goes first, while the services it may use are still
  // installed.
  void TearDown() override {
    widget.reset();
    ChangeControlServices::install(nullptr);
    UbwTalkServices::install(nullptr);
    ConnectGroupTest::TearDown();
  }
  // The codes carry spaces and a letter on purpose, to show how they are cleaned. Index and peer
  // can be replaced to try bad start data.
  static QCborMap request(const QCborValue& index = 3, const QString& peer = u"Ann"_s) {
    return {{u"rootType"_s, u"badgeChangeControlRequest"_s}, {u"keyCode"_s, u"badgeChangeControlRequest_3"_s},
            {u"index"_s, index},       {u"peerName"_s, peer},
            {u"permission_setting"_s, 2}, {u"fastcode"_s, u" k12 34 "_s},
            {u"password"_s, u" 99 "_s}};
  }
  // Opens a window of the given type and hands it to the fixture. The returned pointer stays valid
  // only until the next open() or the end of the test.
  template <typename W>
  W* open(const QCborMap& start) {
    auto* window = new W(start, kWindowId);
    // The previous window is destroyed here, after the new one has been constructed, so the two
    // exist together for a moment.
    widget.reset(window);
    window->resize(400, 170);
    window->show();
    QCoreApplication::processEvents();
    return window;
  }
  // A null button ends only this helper, not the calling test, which goes on with the failure
  // recorded.
  static void click(QWidget* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }
  // Collects the answer word of each response in call order and checks on the way that each one is
  // for connection 3, the index in request().
  QList<qint64> words() const {
    QList<qint64> found;
    for (const QJsonArray& args : callsOf(u"send_change_control_response"_s)) {
      EXPECT_EQ(args.at(0).toInteger(), 3);
      found << args.at(1).toInteger();
    }
    return found;
  }
  // Counts all closes since the test began, so a test with two windows expects 1 and then 2.
  int closes() const { return int(operations(u"close"_s).size()); }

  // The fixture is built anew for each test, so sign-in state and recorded events start fresh.
  std::shared_ptr<SignInTalkServices> talk = std::make_shared<SignInTalkServices>();
  std::shared_ptr<SubEngineChangeControl> helper = std::make_shared<SubEngineChangeControl>();
  std::unique_ptr<QWidget> widget;
};

TEST_F(ChangeControlTest, AcceptOpensTheInvitersDeviceThenAnswersTwoSixty) {
  auto* window = open<UbwBadgeChangeControlRequestWidget>(request());
  EXPECT_EQ(window->titleBar()->titleText(), u"Change remote role"_s);
  EXPECT_EQ(window->messageText(), u"Ann sent you a change-remote-role invitation"_s);
  EXPECT_EQ(window->buttons()->leftLabel(), u"Accept"_s);
  EXPECT_EQ(window->buttons()->rightLabel(), u"Reject(60s)"_s);
  // Accept sits on the left, which is the footer's cancel button; Reject is its sure button.
  // Clicking by the footer's names alone would pick the wrong answer.
  click(window->buttons()->footer()->cancelButton());
  ASSERT_TRUE(waitUntil([&] { return words().size() == 1; }));
  EXPECT_EQ(words(), QList<qint64>{260});
  // The 2 comes from permission_setting in the start data, kept for the session that the accept
  // opens.
  EXPECT_EQ(ChangeControlPermissionStore::share().changeControlPermissionSetting, 2);
  ASSERT_EQ(helper->toMain.size(), 1);
  EXPECT_EQ(helper->toMain.first().first, u"changeControlOpenFastcodeDesktop"_s);
  // " k12 34 " arrives as "1234": the letter and the spaces are dropped. The password " 99 " just
  // loses its outer spaces.
  EXPECT_EQ(helper->toMain.first().second.value(u"fastCode"_s).toString(), u"1234"_s);
  EXPECT_EQ(helper->toMain.first().second.value(u"changeControlPwd"_s).toString(), u"99"_s);
  EXPECT_EQ(talk->events, (QList<QStringList>{{u"被控角标"_s, u"被控接受换边的弹层"_s, u"接受"_s}}));
  ASSERT_TRUE(waitUntil([&] { return closes() == 1; }));
}

// Four windows answer in turn into one log, so each step waits for the next size and reads the
// last word: 1796 for accepting while signed out, 1028 for the close mark, 1540 for the countdown
// and 1028 for Reject.
TEST_F(ChangeControlTest, TheOtherAnswersSendTheirWordsOnce) {
  talk->signedIn = false;
  auto* signedOut = open<UbwBadgeChangeControlRequestWidget>(request());
  click(signedOut->buttons()->footer()->cancelButton());
  ASSERT_TRUE(waitUntil([&] { return words().size() == 1; }));
  EXPECT_EQ(words(), QList<qint64>{1796});
  EXPECT_TRUE(helper->toMain.isEmpty()) << "nothing opens while signed out";

  auto* closed = open<UbwBadgeChangeControlRequestWidget>(request());
  click(closed->titleBar()->closeMark());
  ASSERT_TRUE(waitUntil([&] { return words().size() == 2; }));
  EXPECT_EQ(words().last(), 1028);

  auto* left = open<UbwBadgeChangeControlRequestWidget>(request());
  // The clock moves one second at a time with events processed in between, so each tick of the 60
  // s countdown is handled.
  for (int i = 0; i < 60; ++i) {
    clock->advance(1000);
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(waitUntil([&] { return words().size() == 3; }));
  EXPECT_EQ(words().last(), 1540);
  EXPECT_EQ(left->viewModel().responded(), true);

  auto* twice = open<UbwBadgeChangeControlRequestWidget>(request());
  click(twice->buttons()->footer()->sureButton());
  ASSERT_TRUE(waitUntil([&] { return words().size() == 4; }));
  click(twice->titleBar()->closeMark());
  // Leaves time for a second answer to reach the log; a fifth word would fail the comparison
  // below.
  settle(150);
  EXPECT_EQ(words(), (QList<qint64>{1796, 1028, 1540, 1028})) << "Reject then close answers once";
}

TEST_F(ChangeControlTest, AnInvalidIndexIsLoggedAndTheWindowStays) {
  // Index 0 does not count as a connection, and the empty name shows as an ellipsis in the
  // message.
  auto* window = open<UbwBadgeChangeControlRequestWidget>(request(0, QString()));
  EXPECT_EQ(window->messageText(), u"\u2026 sent you a change-remote-role invitation"_s);
  click(window->buttons()->footer()->sureButton());
  settle(200);
  EXPECT_TRUE(callsOf(u"send_change_control_response"_s).isEmpty());
  // Since nothing was sent, the window is not marked as answered and stays open.
  EXPECT_FALSE(window->viewModel().responded());
  EXPECT_EQ(closes(), 0);
}

TEST_F(ChangeControlTest, TheWaitingWindowWithdrawsOnCancelAndOnlyClosesOnItsCountdown) {
  // There is no remoteId key here: the R77 checked below has to come from the end of the key code.
  const QCborMap start{{u"rootType"_s, u"badgeChangeControlWaiting"_s}, {u"keyCode"_s, u"badgeChangeControlWaiting_R77"_s},
                       {u"peerName"_s, u"Ann"_s}};
  auto* window = open<UbwBadgeChangeControlWaitingWidget>(start);
  EXPECT_EQ(window->messageText(), u"Waiting for Ann to accept the change-remote-role invitation"_s);
  EXPECT_EQ(window->buttons()->leftLabel(), u"Cancel(60s)"_s);
  click(window->buttons()->footer()->cancelButton());
  ASSERT_TRUE(waitUntil([&] { return closes() == 1; }));
  ASSERT_EQ(helper->toMain.size(), 1);
  EXPECT_EQ(helper->toMain.first().first, u"cancelChangeControlRequest"_s);
  EXPECT_EQ(helper->toMain.first().second.value(u"remoteId"_s).toString(), u"R77"_s);

  // The second window replaces the first, and its 60 seconds run out without a click.
  open<UbwBadgeChangeControlWaitingWidget>(start);
  for (int i = 0; i < 60; ++i) {
    clock->advance(1000);
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(waitUntil([&] { return closes() == 2; }));
  // The single message is still the withdrawal from the first window's Cancel.
  EXPECT_EQ(helper->toMain.size(), 1) << "the countdown withdraws nothing";
  EXPECT_TRUE(callsOf(u"send_change_control_response"_s).isEmpty());
}

TEST_F(ChangeControlTest, TheStartDataWritesItsTenKeys) {
  // Text that is not a number reads as 0, and a number given as the name is not turned into text
  // but reads as empty.
  const UbwBadgeChangeControlWindowModel model = UbwBadgeChangeControlWindowModel::fromFullJson(
      {{u"index"_s, u"abc"_s}, {u"permission_setting"_s, u"x"_s}, {u"peerName"_s, 5}});
  EXPECT_EQ(model.index, 0);
  EXPECT_EQ(model.permission_setting, 0);
  EXPECT_TRUE(model.peerName.isEmpty());
  // All ten keys are written although only three were given, so a reader can count on each key
  // being there.
  EXPECT_EQ(model.toJsonFullMap().size(), 10);
}

}  // namespace
