// The authorisation request window: its states, sizes, countdown, what it posts for each choice,
// its guards (local mouse, this PC being controlled) and the refresh message.

#include <QtCore/QCborArray>

#include "app_sub_windows_listener_manager.h"
#include "await_task.h"
#include "button/pexa_button.h"
#include "credit_apply_codes.h"
#include "notice_windows_fixture.h"
#include "ubw_badge_credit_apply_widget.h"
#include "ubw_title_bar_badge_widget.h"
#include "hover/pexa_icon_button.h"
#include "app_localizations.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::NoticeWindowsTest;

// Builds a key map from ID and key pairs; an ID given twice keeps the later key.
QCborMap keys(std::initializer_list<std::pair<QString, QString>> pairs) {
  QCborMap map;
  for (const auto& [id, key] : pairs) map.insert(id, key);
  return map;
}

// A complete request whose defaults describe the usual case: applying (type 1), two keys, and a
// remote ID that is one of them. The parameters are the values the tests vary; anything else is
// overwritten in the returned map.
QCborMap request(qint64 type = 1, const QCborMap& publicKeys = keys({{u"7"_s, u"key-seven-secret"_s},
                                                                        {u"9"_s, u"key-nine-secret"_s}}),
                 qint64 remoteId = 7, const QString& mark = u"office"_s) {
  return {{u"subWindowIsMore"_s, false},       {u"rootType"_s, u"creditApply"_s},
          {u"keyCode"_s, u"creditApply_1"_s},  {u"windowId"_s, u"-1"_s},
          {u"creditAuthId"_s, u"auth-1"_s},    {u"controlHostName"_s, u"PC-1"_s},
          {u"controlMark"_s, mark},            {u"controlPlatform"_s, u"windows"_s},
          {u"clientHostName"_s, u"Desk-7"_s},  {u"creditIpLocation"_s, u"Shenzhen"_s},
          {u"creditApplyType"_s, type},        {u"creditClientId"_s, u"ctl-client"_s},
          {u"creditRemoteId"_s, remoteId},     {u"creditPublicKey"_s, publicKeys}};
}

// Works with the fixture's recording services and hand-driven clock: a test opens a window,
// presses, lets queued work finish with settle() and then looks at posts, toasts, events and the
// sizes asked of the host.
class CreditApplyTest : public NoticeWindowsTest {
 protected:
  // Processes events once after show(), so work queued while opening is done before the test looks
  // at sizes and texts.
  std::unique_ptr<UbwBadgeCreditApplyWidget> open(const QCborMap& data = request()) {
    auto widget = std::make_unique<UbwBadgeCreditApplyWidget>(data, kWindow);
    widget->resize(400, 330);
    widget->show();
    QCoreApplication::processEvents();
    return widget;
  }
  // Casts the stored number without checking it, so a number outside the enum comes through as it
  // is.
  static PersonalCreditApplyType state(UbwBadgeCreditApplyWidget& widget) {
    return PersonalCreditApplyType(int(widget.viewModel().windowModel()->creditApplyType));
  }
  // One pass may queue further work, as when a coroutine resumes and posts an event; three passes
  // let such a chain of service calls, answer and new state run out.
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
};

TEST_F(CreditApplyTest, ApplyingOpensAtTheBottomRightAndTimesOutOnTheSixtiethTickWithoutPosting) {
  auto widget = open();
  EXPECT_EQ(lastSize(u"setAlignmentPosition"_s), QSizeF(400, 330));
  EXPECT_EQ(widget->titleBar()->titleText(), u"Password-free Authorization"_s);
  // Either form will do: no close mark at all, or one that is hidden.
  EXPECT_TRUE(widget->titleBar()->closeMark() == nullptr || widget->titleBar()->closeMark()->isHidden());
  EXPECT_EQ(widget->refuseButton()->options().text, u"Refuse（60s）"_s);
  EXPECT_EQ(widget->rightButton()->options().text, u"Accept"_s);
  // The 2 is the number of keys in the request. The pieces of the sentence are joined without
  // spaces.
  EXPECT_TRUE(widget->bodyTexts().contains(u"After approval, password-free remote is granted2 authorizedControlled device"_s))
      << widget->bodyTexts().join(u" | "_s).toStdString();
  EXPECT_EQ(widget->applyingTitle(), u"PC-1"_s + getLocalizations(widget.get()).creditApplyIngTitle());
  tick();
  EXPECT_EQ(widget->refuseButton()->options().text, u"Refuse（59s）"_s);
  // 60 - 1 - 58 leaves 1, so the window is still applying here, and the next tick, the sixtieth,
  // is the one that ends it.
  tick(58);
  EXPECT_EQ(state(*widget), PersonalCreditApplyType::personalCreditApplying);
  EXPECT_EQ(widget->refuseButton()->options().text, u"Refuse（1s）"_s);
  tick();
  EXPECT_EQ(state(*widget), PersonalCreditApplyType::personalCreditApplyTimeout);
  EXPECT_EQ(lastSize(u"setAlignmentPosition"_s), QSizeF(400, 152));
  EXPECT_EQ(widget->bodyTexts(), QStringList{u"Timeout, auto rejected"_s});
  EXPECT_TRUE(widget->refuseButton()->isHidden());
  EXPECT_EQ(widget->rightButton()->options().text, u"OK"_s);
  // The timeout is settled in the window alone; the back end is not told of a refusal.
  EXPECT_TRUE(services->posts.isEmpty());
  // In an informing state the right button only closes.
  widget->pressRight();
  settle();
  EXPECT_TRUE(services->posts.isEmpty());
  // value(0) on an empty list gives an empty map, so a message that was not sent shows up as a
  // failed comparison and not as a crash.
  EXPECT_EQ(sentToMain(u"methodRightBottomDelete"_s).value(0).value(u"keyCode"_s).toString(), u"creditApply_1"_s);
  // Closing may take longer than settle(), so it is waited for.
  EXPECT_TRUE(vn::test::waitUntil([&] { return closed(); }));
}

TEST_F(CreditApplyTest, CountAndTitleFollowTheRequest) {
  // An empty key map is shown as 0 devices; it does not prevent the window from opening.
  auto none = open(request(1, {}));
  EXPECT_TRUE(none->bodyTexts().contains(u"After approval, password-free remote is granted0 authorizedControlled device"_s));
  // Closed before the next one opens, as both use the same window ID and key code.
  none.reset();
  // Without a platform icon the location and the screen-wall request show.
  QCborMap web = request();
  web.insert(u"controlPlatform"_s, u"web"_s);
  auto wall = open(web);
  EXPECT_EQ(wall->applyingTitle(), u"PC-1(Shenzhen)"_s + getLocalizations(wall.get()).creditApplyIngScreenWallTitle());
  // Glyph 0 means the platform has no icon. It goes with the other title: "PC-1(Shenzhen)" and the
  // screen-wall wording, where "windows" gives plain "PC-1".
  EXPECT_EQ(creditApplyPlatformGlyph(u"web"_s), 0);
  EXPECT_EQ(creditApplyPlatformGlyph(u"pexakvm"_s), 59026);
  EXPECT_EQ(creditApplyPlatformGlyph(u"macos"_s), 58956);
}

TEST_F(CreditApplyTest, AcceptPostsEveryKeyAndNamesWhoCompletedIt) {
  struct Case {
    QString opClientId;
    PersonalCreditApplyType state;
    double height;
    QString title;
  };
  // The answer's opClientId decides the result: this PC's own ID leads to the "You authorized"
  // state, 250 high, another ID to the one that names the controller, 186 high.
  for (const Case& c : {Case{u"own-client"_s, PersonalCreditApplyType::personalCreditApplyAlways, 250, u"You authorized"_s},
                        Case{u"other-client"_s, PersonalCreditApplyType::personalCreditApplyOther, 186,
                             u"Controller PC-1 authorized this time"_s}}) {
    // Both rounds share one services object, so the posts and the answer of the round before are
    // cleared first.
    services->posts.clear();
    services->answer = {};
    services->answer.opClientId = c.opClientId;
    services->answer.workStatus = CreditStatus::agree;
    auto widget = open();
    // Leaves 50 seconds on the countdown, so the 60 ticks after the acceptance would run well past
    // its end if it were still counting.
    tick(10);
    widget->pressRight();
    settle();
    ASSERT_EQ(services->posts.size(), 1) << c.opClientId.toStdString();
    const auto& post = services->posts.first();
    EXPECT_EQ(post.creditType, credit_apply_codes::kAccept);
    EXPECT_EQ(post.clientId, u"ctl-client"_s);
    EXPECT_EQ(post.authId, u"auth-1"_s);
    EXPECT_EQ(post.remoteId, 7);
    // No scope was chosen, so the default applies and the keys of all devices go out.
    EXPECT_EQ(post.keys, (QMap<QString, QString>{{u"7"_s, u"key-seven-secret"_s}, {u"9"_s, u"key-nine-secret"_s}}));
    EXPECT_EQ(state(*widget), c.state);
    EXPECT_EQ(lastSize(u"setAlignmentPosition"_s), QSizeF(400, c.height));
    EXPECT_EQ(widget->bodyTexts().value(0), c.title);
    EXPECT_EQ(services->events.last(), (QStringList{u"个人授信"_s, u"免密远控申请_同意"_s, u"所有被控设备"_s}));
    // A granted request keeps its result past the sixtieth second.
    tick(60);
    EXPECT_EQ(state(*widget), c.state);
  }
  // The credit keys never reach the log.
  const QString all = log.lines().join(u'\n');
  // Both default keys end in "secret", so one word covers them. The press itself is still logged,
  // by the name of its button type.
  EXPECT_FALSE(all.contains(u"secret"_s)) << all.toStdString();
  EXPECT_TRUE(log.contains(u"[ubw_badge_credit_apply_view_model] [postData] [credit] auth action CreditBtnType.accept"_s));
}

TEST_F(CreditApplyTest, OnlyOneDeviceSendsThatDeviceAloneAndNoRemoteIdSendsEveryKey) {
  services->answer.opClientId = u"own-client"_s;
  struct Case {
    QCborMap publicKeys;
    qint64 remoteId;
    QMap<QString, QString> sent;
  };
  const QCborMap saved = keys({{u"3"_s, u"k3"_s}, {u"9"_s, u"k9"_s}});
  // Three cases of the single-device scope: ID 7 has no saved key and is sent with an empty one;
  // ID 9 is sent with "k9" and without device 3; ID 0 names no device, so both saved keys go out.
  for (const Case& c : {Case{saved, 7, {{u"7"_s, QString()}}}, Case{saved, 9, {{u"9"_s, u"k9"_s}}},
                        Case{saved, 0, {{u"3"_s, u"k3"_s}, {u"9"_s, u"k9"_s}}}}) {
    services->posts.clear();
    auto widget = open(request(1, c.publicKeys, c.remoteId));
    widget->chooseScope(CreditRadioType::currentDevice);
    widget->pressRight();
    settle();
    ASSERT_EQ(services->posts.size(), 1);
    EXPECT_EQ(services->posts.first().keys, c.sent) << c.remoteId;
    // The event reports the scope that was chosen, not the number of keys sent, so it is the same
    // even for ID 0.
    EXPECT_EQ(services->events.last().value(2), u"仅1台"_s);
  }
}

TEST_F(CreditApplyTest, FailedOrBlockedAcceptanceStaysWithAToastAndTheCountdownGoesOn) {
  auto widget = open();
  // While this PC is being controlled an acceptance stops before the post, with a toast of its own
  // and an event that records the failure.
  services->controlled = true;
  widget->pressRight();
  settle();
  EXPECT_TRUE(services->posts.isEmpty());
  EXPECT_EQ(services->toasts, QStringList{u"Being remotely controlled, don't click accept for security"_s});
  EXPECT_EQ(services->events.last(), (QStringList{u"个人授信"_s, u"免密远控申请_同意"_s, u"申请失败"_s}));
  services->controlled = false;
  struct Case {
    int code;
    std::optional<CreditStatus> status;
  };
  // An acceptance succeeds only with a good code and a status that agrees. An error code without a
  // status and a code of 0 with one of the three other statuses end in the same toast.
  for (const Case& c : {Case{500, std::nullopt}, Case{0, CreditStatus::reject}, Case{0, CreditStatus::invalid},
                        Case{0, CreditStatus::timeoutReject}}) {
    services->toasts.clear();
    services->answer = {};
    services->answer.code = c.code;
    services->answer.workStatus = c.status;
    // A failed acceptance must neither stop nor restart the countdown. Each round ticks once, so
    // this is 60 in the first round and 57 in the fourth.
    const int before = widget->viewModel().refuseSeconds;
    widget->pressRight();
    settle();
    EXPECT_EQ(services->toasts, QStringList{u"Request expired"_s}) << c.code;
    EXPECT_EQ(state(*widget), PersonalCreditApplyType::personalCreditApplying);
    // Has to be false again, since the next round presses the same window.
    EXPECT_FALSE(widget->viewModel().isAuthorizing);
    EXPECT_FALSE(widget->refuseButton()->isHidden());
    tick();
    EXPECT_EQ(widget->viewModel().refuseSeconds, before - 1);
  }
  EXPECT_GT(services->dismissed, 0);
}

TEST_F(CreditApplyTest, RefusalCountsDecideBetweenOnceAndRepeatedly) {
  struct Case {
    std::optional<qint64> refused;
    int code;
    QString mark;
    PersonalCreditApplyType state;
    QString first;
  };
  // The count in the answer decides, with the limit at 3: 2 gives RefuseOnce, 3 and 5 give
  // RefuseAll. A failed call without a count still ends as a single refusal, and with no mark the
  // brackets after the host name are left out.
  const Case cases[] = {
      {2, 0, u"office"_s, PersonalCreditApplyType::personalCreditApplyRefuseOnce, u"You refused"_s},
      {std::nullopt, -1, u"office"_s, PersonalCreditApplyType::personalCreditApplyRefuseOnce, u"You refused"_s},
      {3, 0, u"office"_s, PersonalCreditApplyType::personalCreditApplyRefuseAll, u"You refusedPC-1(office)"_s},
      {5, 0, QString(), PersonalCreditApplyType::personalCreditApplyRefuseAll, u"You refusedPC-1"_s},
  };
  for (const Case& c : cases) {
    services->posts.clear();
    services->answer = {};
    services->answer.code = c.code;
    services->answer.refusedCount = c.refused;
    // A new window for each case, because a refusal ends the applying state.
    auto widget = open(request(1, keys({{u"7"_s, u"k"_s}}), 7, c.mark));
    widget->pressRefuse();
    settle();
    ASSERT_EQ(services->posts.size(), 1);
    EXPECT_EQ(services->posts.first().creditType, credit_apply_codes::kRefuse);
    EXPECT_EQ(state(*widget), c.state) << c.first.toStdString();
    EXPECT_EQ(widget->bodyTexts().value(0), c.first);
    // Unlike an acceptance, a refusal shows no toast even when its call fails.
    EXPECT_TRUE(services->toasts.isEmpty());
    // The fixed height is checked for a single refusal; the repeated state's height depends on how
    // wide its first line is, which the next test covers.
    if (c.state == PersonalCreditApplyType::personalCreditApplyRefuseOnce) {
      EXPECT_EQ(lastSize(u"setAlignmentPosition"_s), QSizeF(400, 152));
      EXPECT_EQ(widget->rightButton()->options().text, u"OK"_s);
    } else {
      EXPECT_EQ(widget->rightButton()->options().text, u"Off"_s);
      EXPECT_TRUE(widget->bodyTexts().contains(u"You refused multiple times"_s));
    }
    // The countdown ended with the refusal.
    tick(61);
    EXPECT_EQ(state(*widget), c.state);
  }
}

TEST_F(CreditApplyTest, AWideRefusedLineGrowsTheWindowAndTheLinkOpensTheManagementPage) {
  services->answer.refusedCount = 3;
  auto widget = open();
  // Replaces the measuring of text, so the result does not depend on the fonts installed. 500 is
  // wider than the 400 of the window, so the line at size 16 has to wrap. It must be set before
  // the refusal, which computes the size.
  widget->viewModel().textWidth = [](const QString&, double size) { return size == 16 ? 500.0 : 0.0; };
  widget->pressRefuse();
  settle();
  EXPECT_EQ(widget->viewModel().refuseTextHeight, 48);
  EXPECT_EQ(lastSize(u"setAlignmentPosition"_s), QSizeF(400, 234));
  widget->pressManageLink();
  EXPECT_EQ(services->browsed, QStringList{CreditApplyActions::managePlatformUrl()});
  EXPECT_TRUE(services->browsed.first().startsWith(u"https://"_s));
  EXPECT_EQ(services->events.last(), (QStringList{u"个人授信"_s, u"免密远控授权_多次拒绝授权"_s, u"登录设备管理"_s}));
}

TEST_F(CreditApplyTest, ARemoteMouseAnswersNothingAndABrokenMouseTestCountsAsLocal) {
  auto widget = open();
  // With the mouse not local both buttons do nothing, and the request stays open.
  services->localMouse = false;
  widget->pressRight();
  widget->pressRefuse();
  settle();
  EXPECT_TRUE(services->posts.isEmpty());
  EXPECT_EQ(state(*widget), PersonalCreditApplyType::personalCreditApplying);
  services->localMouse = std::nullopt;
  // A mouse test that fails is taken as a local mouse, so the user can still answer; the same
  // press now posts.
  services->mouseFails = true;
  services->answer.refusedCount = 1;
  widget->pressRefuse();
  settle();
  EXPECT_EQ(services->posts.size(), 1);
  EXPECT_EQ(state(*widget), PersonalCreditApplyType::personalCreditApplyRefuseOnce);
}

TEST_F(CreditApplyTest, RefreshMessageRestartsTheRequestAndAnEmptyOneChangesNothing) {
  services->answer.refusedCount = 0;
  auto widget = open();
  // Moves the scope and the countdown away from their defaults, so that both a message that
  // changes nothing and a restart can be told apart from a new window.
  widget->chooseScope(CreditRadioType::currentDevice);
  tick(5);
  // Sends the message under the name without the number that ends the key code, and returns when
  // the dispatch has finished.
  const auto deliver = [](const QCborMap& payload) {
    return vn::test::awaitTask(
        AppSubWindowsListenerManager::share().dispatchMessage(u"creditApply_"_s, payload, QString()));
  };
  // An empty payload is ignored: the 5 ticks stay counted (60 - 5 = 55) and the scope is kept.
  deliver({});
  EXPECT_EQ(widget->viewModel().refuseSeconds, 55);
  EXPECT_EQ(widget->viewModel().radioType, CreditRadioType::currentDevice);
  widget->pressRefuse();
  settle();
  ASSERT_EQ(state(*widget), PersonalCreditApplyType::personalCreditApplyRefuseOnce);
  QCborMap next = request(1, keys({{u"4"_s, u"k4"_s}}), 4);
  next.insert(u"controlHostName"_s, u"PC-2"_s);
  // Arrives while the window shows the refusal. A full request puts it back to applying, with a
  // new countdown, the scope for all devices and the larger size.
  deliver(next);
  settle();
  EXPECT_EQ(state(*widget), PersonalCreditApplyType::personalCreditApplying);
  EXPECT_EQ(widget->viewModel().refuseSeconds, 60);
  EXPECT_EQ(widget->viewModel().radioType, CreditRadioType::allDevices);
  EXPECT_EQ(widget->refuseButton()->options().text, u"Refuse（60s）"_s);
  EXPECT_TRUE(widget->applyingTitle().startsWith(u"PC-2"_s));
  EXPECT_EQ(lastSize(u"setAlignmentPosition"_s), QSizeF(400, 330));
}

TEST(CreditApplyModelTest, StartDataReadsLenientlyAndWritesEveryKey) {
  // Mixed types are converted where that is possible: 6.9 is cut to 6, " 12 " is trimmed and read
  // as 12, the number 42 becomes text and null becomes empty text. The key map is stricter and is
  // dropped whole for one bad value.
  const UbwBadgeCreditApplyModel model = UbwBadgeCreditApplyModel::fromFullJson(
      {{u"rootType"_s, u"creditApply"_s}, {u"creditApplyType"_s, 6.9}, {u"creditRemoteId"_s, u" 12 "_s},
       {u"controlHostName"_s, 42}, {u"controlMark"_s, QCborValue(nullptr)},
       {u"creditPublicKey"_s, QCborMap{{u"1"_s, u"a"_s}, {u"2"_s, 3}}}});
  EXPECT_EQ(model.creditApplyType, 6);
  EXPECT_EQ(model.creditRemoteId, 12);
  EXPECT_EQ(model.controlHostName, u"42"_s);
  EXPECT_EQ(model.controlMark, QString());
  EXPECT_TRUE(model.creditPublicKey.isEmpty());  // one value is not text: no map at all
  EXPECT_EQ(model.keyCode, QString());
  // Six fields were given but 14 are written, so absent fields go out as well, as many as
  // request() fills.
  EXPECT_EQ(model.toJsonFullMap().keys().size(), 14);
  // An unknown number is kept in the model but has no type. Text that is not a number becomes 0,
  // which is also the type of the first-trust window.
  EXPECT_EQ(UbwBadgeCreditApplyModel::fromFullJson({{u"creditApplyType"_s, 9}}).applyType(), std::nullopt);
  EXPECT_EQ(UbwBadgeCreditApplyModel::fromFullJson({{u"creditApplyType"_s, u"x"_s}}).creditApplyType, 0);
}

TEST_F(CreditApplyTest, FirstTrustAndUnknownStatesSizeAndCloseWithTheirButton) {
  auto first = open(request(0));
  EXPECT_EQ(lastSize(u"setAlignmentPosition"_s), QSizeF(400, 376));
  EXPECT_EQ(first->rightButton()->options().text, u"Got it"_s);
  EXPECT_TRUE(first->refuseButton()->isHidden());
  EXPECT_EQ(first->bodyTexts().value(0), u"Got password-free authorization"_s);
  // This state asks for no answer, so the countdown stands at its full value and does not run.
  EXPECT_EQ(first->viewModel().refuseSeconds, 60);
  EXPECT_FALSE(first->viewModel().isRefuseCounting);
  first.reset();
  // 11 matches no known state: the window still opens, with a size of its own and no text.
  auto unknown = open(request(11));
  EXPECT_EQ(lastSize(u"setAlignmentPosition"_s), QSizeF(400, 186));
  EXPECT_TRUE(unknown->bodyTexts().isEmpty());
}

}  // namespace
