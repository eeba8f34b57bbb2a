// The incoming request window: its start data and title, its size and place, the requester's
// rating, and the answers that reach the stand-in service (its call log) and the main window.

#include <QtWidgets/QLabel>

#include "checkbox/pexa_checkbox.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "request_windows_fixture.h"
#include "ubw_badge_close_widget.h"
#include "ubw_badge_lines.h"
#include "ubw_badge_will_connect_vm.h"
#include "ubw_title_bar_badge_widget.h"
#include "ubw_will_connect_badge_widgets.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Passed to the root in open() and used again to filter window operations and count closes, so
// both sides must use the same number.
constexpr qint64 kRequestWindow = 31;

// Builds one request's start data. The defaults describe a plain control request that shows the
// rights block. The peer is a QCborValue rather than a string so that a case can pass a null name.
// The index also ends up in keyCode: 4 gives "badgeWillConnect_4", the key the sizing test expects
// in the message to the main window.
QCborMap requestStart(qint64 index, const QCborValue& peer = u"Ann"_s, qint64 kind = 0, qint64 support = 1,
                   qint64 changeControl = 0) {
  return {{u"subWindowIsMore"_s, true},
          {u"rootType"_s, u"willConnect"_s},
          {u"keyCode"_s, QString(u"badgeWillConnect_"_s + QString::number(index))},
          {u"windowId"_s, u"-1"_s},
          {u"index"_s, index},
          {u"clientIdx"_s, 0},
          {u"pluginType"_s, kind},
          {u"nSupport"_s, support},
          {u"unUsed"_s, QCborValue(QCborValue::Null)},
          {u"peerName"_s, peer},
          {u"isChangeControl"_s, changeControl}};
}

// The parsed optional is dereferenced directly, so the map must be one that fromJson accepts; a
// text risk_level, for example, yields no value at all.
UbwBadgeRiskLevelModel rating(const QCborMap& map) { return *UbwBadgeRiskLevelModel::fromJson(map); }

// Shared set-up for the request tests. Anything a window reads while it opens (properties, risk,
// locale, privacy) has to be set before open() is called.
class WillConnectTest : public vn::test::RequestWindowTest {
 protected:
  void SetUp() override {
    RequestWindowTest::SetUp();
    // The "4" matches the index the tests give requestStart. Values 8 and 9 come back as the
    // client "c9" and session "s1" when the rating is looked up and handed on; 16 is the record
    // read after a refusal, which some tests replace before opening.
    property(8, u"4"_s, u"c9"_s);
    property(9, u"4"_s, u"s1"_s);
    property(16, u"4"_s, QString());
  }
  // The window as the engine builds it: the root asks for the default rights first.
  UbwBadgeCloseWidget* open(const QCborMap& data) {
    root = std::make_unique<UbwBadgeCloseDataWidget>(data, kRequestWindow);
    root->resize(400, 248);
    root->show();
    // The inner window does not exist until the root has finished its own start. EXPECT is used
    // because the function returns a value, so on a timeout the caller gets null and has to assert
    // on it.
    EXPECT_TRUE(waitUntil([this] { return root->window() != nullptr; }));
    UbwBadgeCloseWidget* window = root->window();
    if (window != nullptr) window->show();
    QCoreApplication::processEvents();
    return window;
  }
  // The arguments of an answer are the request index, the decision and then three rights flags.
  // The decision is 0 for accept, 1 for reject or the close mark and 2 for the timeout, so [4, 0,
  // 1, 1, 1] accepts request 4 with all three rights.
  QList<QJsonArray> answers() const { return callsOf(u"send_control_response2"_s); }
  std::unique_ptr<UbwBadgeCloseDataWidget> root;
};

TEST_F(WillConnectTest, StartDataReadsLenientlyAndTheTitleNamesTheRequest) {
  // Unreadable text falls back to 0, while 1.9 and the text "1.5" are both cut down to 1. Keys
  // left out take defaults: subWindowIsMore becomes true and peerName stays null.
  UbwBadgeWillConnectModel model = UbwBadgeWillConnectModel::fromFullJson(
      {{u"index"_s, u"x"_s}, {u"pluginType"_s, u"abc"_s}, {u"nSupport"_s, 1.9}, {u"isChangeControl"_s, u"1.5"_s}});
  EXPECT_EQ(model.index, 0);
  EXPECT_EQ(model.pluginType, 0);
  EXPECT_EQ(model.nSupport, 1);
  EXPECT_EQ(model.isChangeControl, 1);
  EXPECT_TRUE(model.subWindowIsMore);
  EXPECT_TRUE(model.peerName.isNull());
  // The keys are compared as a list, so their order counts as well as their presence; a field
  // added or moved in the model has to be matched here.
  EXPECT_EQ(UbwBadgeWillConnectModel::fromFullJson(requestStart(4)).toJsonFullMap().keys(),
            (QList<QCborValue>{u"subWindowIsMore"_s, u"rootType"_s, u"keyCode"_s, u"windowId"_s, u"index"_s,
                               u"clientIdx"_s, u"pluginType"_s, u"nSupport"_s, u"unUsed"_s, u"peerName"_s,
                               u"isChangeControl"_s}));
  struct Case {
    QCborValue peer;
    qint64 kind;
    QString title;
  };
  // The CMD and SSH titles carry no full stop, unlike the first two. A null name leaves the
  // leading space in place, and a kind without wording of its own, such as 7, shows the bare name.
  for (const Case& c : {Case{u"Ann"_s, 0, u"Ann is requesting control."_s},
                        Case{u"Ann"_s, 1, u"Ann is requesting file transfer."_s},
                        Case{u"Ann"_s, 2, u"Ann is requesting CMD control"_s},
                        Case{u"Ann"_s, 3, u"Ann is requesting SSH control"_s},
                        Case{QCborValue(QCborValue::Null), 0, u" is requesting control."_s},
                        Case{u"Ann"_s, 7, u"Ann"_s}}) {
    EXPECT_EQ(UBWBadgeWillConnectVM::titleFor(UbwBadgeWillConnectModel::fromFullJson(requestStart(4, c.peer, c.kind))),
              c.title);
  }
  // One line reserves 20 of measure (24 in the window), more lines their laid-out height.
  EXPECT_EQ(UBWBadgeWillConnectVM::_getTextHeight(u"Ann is requesting control."_s), 20);
  // Two hundred wide letters must wrap. The exact height depends on the font, so a lower bound is
  // checked instead of a fixed value.
  EXPECT_GE(UBWBadgeWillConnectVM::_getTextHeight(QString(200, u'W')), 48);
}

TEST_F(WillConnectTest, TheWindowIsSizedByItsBlocksAtTheBottomRight) {
  struct Case {
    qint64 kind;
    qint64 support;
    qint64 changeControl;
    int height;
  };
  // The bare window is 176 high. The rights block adds 72 (176 + 72 = 248) and the hand-over
  // notice another 30 (248 + 30 = 278). Rights need both kind 0 and support 1, which is why the
  // second and fourth cases stay at 176.
  for (const Case& c : {Case{0, 1, 0, 248}, Case{1, 0, 0, 176}, Case{0, 1, 1, 278}, Case{0, 0, 0, 176}}) {
    // Both logs keep growing through the test. Without clearing them, the wait for "show" below
    // would be met by the previous case's entry.
    host.operations.clear();
    toMain.clear();
    UbwBadgeCloseWidget* window = open(requestStart(4, u"Ann"_s, c.kind, c.support, c.changeControl));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->viewModel().windowHeight(), c.height);
    ASSERT_TRUE(waitUntil([&] { return !operationsOf(kRequestWindow, u"show"_s).isEmpty(); }));
    // The window may be placed more than once while its blocks are laid out, so the last placement
    // is the one that has to carry the final height.
    const QList<QCborMap> placed = operationsOf(kRequestWindow, u"setAlignmentPosition"_s);
    ASSERT_FALSE(placed.isEmpty());
    EXPECT_EQ(placed.last().value(u"w"_s).toDouble(), 400);
    EXPECT_EQ(placed.last().value(u"h"_s).toDouble(), c.height);
    EXPECT_EQ(placed.last().value(u"alignment"_s).toInteger(), int(vn::toolkit::WindowAlignment::bottomRight));
    EXPECT_EQ(operationsOf(kRequestWindow, u"setCornerRadius"_s).last().value(u"radius"_s).toDouble(), 10);
    const QList<QCborMap> stacked = sentToMain(u"methodRightBottomUpdate"_s);
    ASSERT_FALSE(stacked.isEmpty());
    EXPECT_EQ(stacked.last().value(u"height"_s).toDouble(), c.height);
    EXPECT_EQ(stacked.last().value(u"keyCode"_s).toString(), u"badgeWillConnect_4"_s);
    // The accessors return null for a block that is not part of the window, so callers must test
    // them before use, as is done for the notice below.
    EXPECT_EQ(window->rights() != nullptr, c.kind == 0 && c.support == 1);
    ASSERT_EQ(window->handOverNotice() != nullptr, c.changeControl == 1);
    if (window->handOverNotice() != nullptr) {
      EXPECT_EQ(window->handOverNotice()->text(), u"Note: Accept will close current remote window"_s);
    }
    // Assigning a new root in open() builds the new one before the old one is destroyed. Resetting
    // first keeps two request windows from existing at once.
    root.reset();
  }
}

TEST_F(WillConnectTest, ARiskyRequesterHoldsAcceptBackForTenSeconds) {
  // The rating carries a risk level and both enterprise flags together, so the state shown reveals
  // which of them takes precedence.
  requestServices->risk = rating({{u"risk_level"_s, 1}, {u"msg_en"_s, u"High risk account"_s},
                                  {u"msg_cn"_s, u"高风险账号"_s}, {u"is_ent"_s, true}, {u"is_ent_verified"_s, true}});
  UbwBadgeCloseWidget* window = open(requestStart(4));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(requestServices->riskAskedFor, QStringList{u"c9"_s});
  // Risk wins over the verified enterprise.
  EXPECT_EQ(window->holder()->shownState(), IdLoadState::mediumHighRisk);
  EXPECT_EQ(window->holder()->riskLine(), u"High risk account"_s);
  EXPECT_EQ(window->holder()->icon()->options().color, QColor::fromRgba(0xFFDD3A5F));
  UbwWillConnectBadgeBtnWidget* buttons = window->buttons();
  EXPECT_EQ(buttons->acceptLabel(), u"Accept Carefully(10s)"_s);
  EXPECT_EQ(buttons->acceptBtnType(), BadgeAcceptBtnType::gray);
  EXPECT_TRUE(buttons->acceptButton()->options().disabled);
  // The rating went to the service with the request's client and session.
  const QList<QJsonArray> handed = callsOf(u"set_risk_info"_s);
  ASSERT_EQ(handed.size(), 1);
  EXPECT_EQ(handed.first().at(0).toString(), u"c9"_s);
  EXPECT_EQ(handed.first().at(1).toString(), u"s1"_s);
  // The rating travels as JSON text in the third argument. Parsing it keeps the check independent
  // of key order and spacing.
  EXPECT_EQ(QJsonDocument::fromJson(handed.first().at(2).toString().toUtf8()).object().value("risk_level"_L1).toInt(), 1);
  // Nine of the ten seconds pass, 10 - 9 = 1, which leaves the button on its last held-back
  // second.
  tick(9);
  EXPECT_EQ(buttons->acceptLabel(), u"Accept Carefully(1s)"_s);
  // A tap during the caution countdown does nothing.
  buttons->acceptButton()->options().onTap();
  // An answer would arrive asynchronously, so some time has to pass before an empty log means
  // anything. The tap handler was called directly, which tests its own guard and not just the
  // button's disabled flag.
  settle(50);
  EXPECT_TRUE(answers().isEmpty());
  // The tenth second releases the button: it turns red, drops the count from its label and takes
  // clicks.
  tick(1);
  EXPECT_EQ(buttons->acceptBtnType(), BadgeAcceptBtnType::red);
  EXPECT_EQ(buttons->acceptLabel(), u"Accept Carefully"_s);
  click(buttons->acceptButton());
  ASSERT_TRUE(waitUntil([&] { return answers().size() == 1; }));
  EXPECT_EQ(answers().first(), (QJsonArray{4, 0, 1, 1, 1}));
  ASSERT_TRUE(waitUntil([&] { return closes(kRequestWindow) == 1; }));
}

TEST_F(WillConnectTest, TheAccountLineFollowsTheRatingAndTheTextLocale) {
  struct Case {
    QCborMap rating;
    QString locale;
    IdLoadState state;
    QString line;
  };
  const QCborMap plain{{u"msg_en"_s, u"Personal account"_s}, {u"msg_cn"_s, u"个人账号"_s}, {u"msg_tc"_s, u"個人"_s}};
  // Locale "zh" reads msg_cn, while "zh_TW" reads msg_en even though msg_tc is filled. For a
  // verified enterprise the line is built from ent_name, or is a fixed text when there is no name.
  // None of these ratings has a risk level, so accept is blue at once.
  for (const Case& c : {Case{plain, u"en"_s, IdLoadState::personOrUnrealEnterprise, u"Personal account"_s},
                        Case{plain, u"zh"_s, IdLoadState::personOrUnrealEnterprise, u"个人账号"_s},
                        Case{plain, u"zh_TW"_s, IdLoadState::personOrUnrealEnterprise, u"Personal account"_s},
                        Case{{{u"is_ent"_s, true}, {u"is_ent_verified"_s, true}, {u"ent_name"_s, u"Acme"_s}}, u"en"_s,
                             IdLoadState::realEnterprise, u"Acme(Verified)"_s},
                        Case{{{u"is_ent"_s, true}, {u"is_ent_verified"_s, true}}, u"en"_s, IdLoadState::realEnterprise,
                             u"Verified enterprise user"_s}}) {
    requestServices->risk = rating(c.rating);
    requestServices->locale = c.locale;
    UbwBadgeCloseWidget* window = open(requestStart(4));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->holder()->shownState(), c.state);
    EXPECT_EQ(window->holder()->riskLine(), c.line) << c.locale.toStdString();
    EXPECT_EQ(window->buttons()->acceptBtnType(), BadgeAcceptBtnType::blue);
    EXPECT_EQ(window->buttons()->acceptLabel(), u"Accept"_s);
    root.reset();
  }
}

TEST_F(WillConnectTest, AFailedLookupKeepsCheckingAndABodyOfNoMapRatesNothing) {
  // An empty optional makes the lookup fail. The window still opens, and accept is available
  // without a countdown.
  requestServices->risk.reset();
  UbwBadgeCloseWidget* window = open(requestStart(4));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->viewModel().loadState(), IdLoadState::fail);
  EXPECT_EQ(window->holder()->riskLine(), u"Checking account..."_s);
  EXPECT_EQ(window->buttons()->acceptBtnType(), BadgeAcceptBtnType::blue);
  EXPECT_TRUE(callsOf(u"set_risk_info"_s).isEmpty()) << "nothing is handed to the service without a rating";
  root.reset();

  // [1] as a body: a rating of nulls, shown as the person sign with an empty line.
  requestServices->risk = UbwBadgeRiskLevelModel::fromJson(QCborArray{1});
  // An array body still produces a rating object, in contrast to a map holding a field of the
  // wrong type, which produces none.
  ASSERT_TRUE(requestServices->risk);
  window = open(requestStart(4));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->holder()->shownState(), IdLoadState::personOrUnrealEnterprise);
  EXPECT_EQ(window->holder()->riskLine(), QString());
  EXPECT_EQ(window->holder()->icon()->options().icon.codePoint(), UbwWillConnectBadgeHolderWidget::kPersonGlyph);
  EXPECT_EQ(window->buttons()->acceptBtnType(), BadgeAcceptBtnType::blue);
  // A field of the wrong type fails the whole lookup.
  EXPECT_FALSE(UbwBadgeRiskLevelModel::fromJson(QCborMap{{u"risk_level"_s, u"1"_s}}));
  EXPECT_FALSE(UbwBadgeRiskLevelModel::fromJson(QCborMap{{u"msg_en"_s, 5}}));
  // A whole number stored as a double is accepted as an integer, so 1.0 reads as 1 while the text
  // "1" is refused.
  EXPECT_EQ(UbwBadgeRiskLevelModel::fromJson(QCborMap{{u"risk_level"_s, 1.0}})->risk_level, std::optional<qint64>(1));
}

TEST_F(WillConnectTest, AcceptSendsTheRightsAsTheyStand) {
  // The defaults are fetched as the window opens, so they must be set first. The false entry
  // unticks the clip box and the true one leaves the file box ticked.
  privacy = QCborArray{false, true};
  UbwBadgeCloseWidget* window = open(requestStart(4));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->rights(), nullptr);
  EXPECT_TRUE(window->rights()->keyMouseBox()->options().value);
  EXPECT_FALSE(window->rights()->clipBox()->options().value) << "the main window's default starts it unticked";
  EXPECT_TRUE(window->rights()->fileBox()->options().value);
  // Keyboard and mouse off takes the other two with it and disables them.
  window->rights()->keyMouseBox()->options().onChanged();
  ASSERT_TRUE(waitUntil([&] { return !window->viewModel().keyboardMouseOn(); }));
  EXPECT_FALSE(window->viewModel().fileTransferOn());
  EXPECT_TRUE(window->rights()->fileBox()->options().disabled);
  click(window->buttons()->acceptButton());
  ASSERT_TRUE(waitUntil([&] { return answers().size() == 1; }));
  // All three flags are 0 although the file box started ticked, because switching off keyboard and
  // mouse cleared it before the answer was built.
  EXPECT_EQ(answers().first(), (QJsonArray{4, 0, 0, 0, 0}));
}

TEST_F(WillConnectTest, RejectSignedInOffersTheBlacklistWithTheServicesRecord) {
  // The record's keys differ from those of the offer sent on, and bEntsubAccount is the text "1",
  // which has to arrive as the boolean true.
  property(16, u"4"_s,
           uR"({"PeerName":"Ann","Uid":"u1","Clientid":"c9","OsName":"Windows","bEntsubAccount":"1"})"_s);
  UbwBadgeCloseWidget* window = open(requestStart(4));
  ASSERT_NE(window, nullptr);
  click(window->buttons()->refuseButton());
  ASSERT_TRUE(waitUntil([&] { return closes(kRequestWindow) == 1; }));
  // A refusal also carries the rights as they stand; just the second value tells it apart from an
  // accept.
  EXPECT_EQ(answers().first(), (QJsonArray{4, 1, 1, 1, 1}));
  const QList<QCborMap> offers = sentToMain(u"addBlackBadge"_s);
  ASSERT_EQ(offers.size(), 1);
  EXPECT_EQ(offers.first(), (QCborMap{{u"uid"_s, u"u1"_s}, {u"clientId"_s, u"c9"_s}, {u"peerName"_s, u"Ann"_s},
                                      {u"osName"_s, u"Windows"_s}, {u"entSubAccount"_s, true}}));
  EXPECT_TRUE(std::any_of(toMain.begin(), toMain.end(), [](const auto& m) { return m.first == u"methodRightBottomDelete"_s; }));
}

TEST_F(WillConnectTest, TheCloseMarkAndASignedOutRefusalOfferNothing) {
  // The record is filled in, so a missing offer comes from how the request was ended and not from
  // a lack of data.
  property(16, u"4"_s, uR"({"Uid":"u1","Clientid":"c9"})"_s);
  UbwBadgeCloseWidget* window = open(requestStart(4));
  ASSERT_NE(window, nullptr);
  click(window->titleBar()->closeMark());
  ASSERT_TRUE(waitUntil([&] { return closes(kRequestWindow) == 1; }));
  EXPECT_EQ(answers().first().at(1).toInt(), 1);
  EXPECT_TRUE(sentToMain(u"addBlackBadge"_s).isEmpty());
  root.reset();

  requestServices->signedIn = false;
  window = open(requestStart(4));
  ASSERT_NE(window, nullptr);
  click(window->buttons()->refuseButton());
  // The close count carries over from the first window, so the second one brings it to 2.
  ASSERT_TRUE(waitUntil([&] { return closes(kRequestWindow) == 2; }));
  EXPECT_TRUE(sentToMain(u"addBlackBadge"_s).isEmpty());
}

TEST_F(WillConnectTest, BadRecordsOfferNothingAndSayWhy) {
  // The first record is not valid JSON; the second parses but is an array, not an object. Neither
  // may stop the refusal from closing the window.
  for (const QString& record : {u"{bad"_s, u"[]"_s}) {
    property(16, u"4"_s, record);
    const int before = closes(kRequestWindow);
    UbwBadgeCloseWidget* window = open(requestStart(4));
    ASSERT_NE(window, nullptr);
    click(window->buttons()->refuseButton());
    ASSERT_TRUE(waitUntil([&] { return closes(kRequestWindow) == before + 1; }));
    settle(50);
    EXPECT_TRUE(sentToMain(u"addBlackBadge"_s).isEmpty());
    root.reset();
  }
  EXPECT_TRUE(printedLine(u"badgeAddBlack parse blockInfo error: "_s));
}

TEST_F(WillConnectTest, TheTimeoutAnswersAfterSixtySecondsEvenWhenTheServiceRefuses) {
  // Refused calls are still logged, so answers() goes on counting attempts the service turned
  // down.
  refuseAnswers(u"send_control_response2"_s);
  UbwBadgeCloseWidget* window = open(requestStart(4));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->buttons()->refuseLabel(), u"Reject(60s)"_s);
  // A refusal the service does not take leaves the window open, counting on.
  click(window->buttons()->refuseButton());
  ASSERT_TRUE(waitUntil([&] { return answers().size() == 1; }));
  settle(50);
  EXPECT_EQ(closes(kRequestWindow), 0);
  // From 60, 59 ticks leave 1. The refused click neither stopped nor restarted the countdown.
  tick(59);
  EXPECT_EQ(window->buttons()->refuseLabel(), u"Reject(1s)"_s);
  EXPECT_EQ(closes(kRequestWindow), 0);
  tick(1);
  ASSERT_TRUE(waitUntil([&] { return closes(kRequestWindow) == 1; }));
  // The log also holds the earlier reject, so the last entry is read. Its 2 marks the timeout,
  // which closes the window even though the service refuses this answer too.
  EXPECT_EQ(answers().last().at(1).toInt(), 2);
}

TEST_F(WillConnectTest, ARemoteControllersTapDoesNothing) {
  requestServices->localMouse = false;
  UbwBadgeCloseWidget* window = open(requestStart(4));
  ASSERT_NE(window, nullptr);
  click(window->buttons()->acceptButton());
  click(window->buttons()->refuseButton());
  // Both taps go through an asynchronous mouse check, so the wait gives them time to have sent
  // something before the log is found empty.
  settle(100);
  EXPECT_TRUE(answers().isEmpty());
  // A failing test counts as the local mouse.
  requestServices->localMouse.reset();
  // With the check itself failing, the tap goes through and the error is printed, so a broken
  // check does not lock the user out of answering.
  requestServices->mouseFails = true;
  click(window->buttons()->acceptButton());
  ASSERT_TRUE(waitUntil([&] { return answers().size() == 1; }));
  EXPECT_TRUE(printedLine(u"[ubw_will_connect_badge_widget_btns] [_checkLocalMouseExecute] error: "_s));
}

TEST_F(WillConnectTest, AHandOverAnswerIsCountedAndTheRiskMessageRunsTheRatingAgain) {
  requestServices->risk = rating({{u"msg_en"_s, u"Personal account"_s}});
  UbwBadgeCloseWidget* window = open(requestStart(4, u"Ann"_s, 0, 1, 1));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(callsOf(u"set_risk_info"_s).size(), 1);
  // Opening handed the rating over once; this message repeats the lookup and hands it over again,
  // hence 2.
  deliverMessage(u"updateBadgeCppRiskInfo"_s, {});
  EXPECT_EQ(callsOf(u"set_risk_info"_s).size(), 2);
  click(window->buttons()->acceptButton());
  ASSERT_TRUE(waitUntil([&] { return answers().size() == 1; }));
  // The request was opened with isChangeControl set to 1, and accepting it records exactly one
  // event, whose last string names the decision.
  ASSERT_EQ(requestServices->events.size(), 1);
  EXPECT_EQ(requestServices->events.first(), (QStringList{u"被控角标"_s, u"主控接受换边的弹层"_s, u"接受"_s}));
}

}  // namespace
