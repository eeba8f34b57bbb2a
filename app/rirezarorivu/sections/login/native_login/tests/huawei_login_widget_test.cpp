/*
 * Plays the native side of the quick sign-in against a real widget and checks what comes out. A
 * message goes as JSON through a real controller into the widget, whose sign-ins end in the
 * scripted account manager. Results are read from four records: manager calls, toasts, calls sent
 * back to the native view, and a shared list of callbacks and bus events. Tests call make() first,
 * then send(); what the widget publishes on the bus is checked after deliver().
 */
#include <QtCore/QJsonDocument>
#include <QtWidgets/QLabel>

#include "huawei_login_page_event.h"
#include "huawei_login_widget.h"
#include "login_events.h"
#include "login_view_controller.h"
#include "method_channel.h"
#include "native_login_fixture.h"

namespace {

const QString kViewChannel = u"test/huawei_view"_s;

class HuaweiLoginWidgetTest : public NativeLoginFixture {
 protected:
  // The base set-up comes first because it resets the event bus; subscriptions made before it
  // would be lost.
  void SetUp() override {
    NativeLoginFixture::SetUp();
    HuaweiLoginServices::reset();
    // The lambda reads the member when it is called, so a test may set registrationToken after
    // SetUp. Left empty, it stands for an account manager without a registration record.
    HuaweiLoginServices::get().registrationToken = [this] { return registrationToken; };
    // Stands in for the native end of the view channel: it notes the name of each call and answers
    // with success, so a call awaited by the widget completes.
    vn::toolkit::MethodChannel(kViewChannel)
        .setMethodCallHandler([this](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
          viewCalls << call.method;
          result.success();
        });
    // Both subscriptions are kept in members, and they write into the same list as the fixture's
    // callbacks, so one list shows the order across them.
    typeEvents = VNEventBus::registerSubscription<ChangeLoginTypeEvent>(
        u"test"_s, [this](const ChangeLoginTypeEvent& e) { calls << u"type "_s + toString(e.type); });
    registered = VNEventBus::registerSubscription<NativeRegisterSuccessEvent>(
        u"test"_s, [this](const NativeRegisterSuccessEvent& e) { calls << u"registered "_s + e.accessToken; });
  }
  // The widget goes first, while its controller, the model and the scripted manager still exist.
  // The channel handler and the token function capture this fixture, so both are removed before it
  // dies.
  void TearDown() override {
    widget.reset();
    vn::toolkit::MethodChannel(kViewChannel).setMethodCallHandler({});
    HuaweiLoginServices::reset();
    NativeLoginFixture::TearDown();
  }

  // Replaces the widget and controller of an earlier call, which lets a test loop over cases. Only
  // the selection and the add mode vary; automatic sign-in is on throughout.
  void make(bool selected, bool adding = false) {
    HuaweiLoginWidget::Params params;
    params.autoLogin = true;
    params.isSelected = selected;
    params.isAddAccount = adding;
    // The answer is taken from `agree` at the time of the check, so a test can change its mind
    // between two messages without building a new widget.
    params.checkAgree = [this]() -> QCoro::Task<bool> {
      calls << u"checkAgree"_s;
      co_return agree;
    };
    params.onNotSignedIn = [this] { calls << u"notSignedIn"_s; };
    widget = std::make_unique<HuaweiLoginWidget>(params);
    controller = std::make_unique<LoginViewController>(kViewChannel);
    widget->onNativeViewCreated(controller.get());
  }
  // One message of the native view; the sign-in it may start is run to its end.
  void send(const QString& method, const QVariant& data = {}) {
    // The "data" key is left out when no value is given. A message without data and one with an
    // empty text are therefore different inputs, and tests send both.
    QVariantMap message{{u"method"_s, method}};
    if (data.isValid()) message.insert(u"data"_s, data);
    controller->receiveCustomData(QString::fromUtf8(QJsonDocument::fromVariant(message).toJson()));
    settle();
  }
  // Up to 20 passes, each limited to 5 ms. A pass returns early when nothing is pending, so this
  // drains the event queue and is no dependable delay; tests that need time to pass move a manual
  // clock.
  void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Despite the name, this holds additions and registrations as well as sign-ins, in call order.
  QStringList signIns() const { return mgr.calls; }

  std::unique_ptr<HuaweiLoginWidget> widget;
  std::unique_ptr<LoginViewController> controller;
  std::shared_ptr<VNEventSubscription> typeEvents;
  std::shared_ptr<VNEventSubscription> registered;
  std::optional<AuthToken> registrationToken;
  QStringList viewCalls;
  bool agree = true;
};

// The text the scripted manager records for a sign-in by code. The keys stand in alphabetical
// order because the authorisation is a sorted map.
const QString kHuaweiSignIn = u"login authorize code=c,exclusive=false,type=huawei"_s;

// The first success after the report only stores its code: authCode() is "c" while no sign-in is
// recorded. Once a phone number has arrived, an identical success does sign in.
TEST_F(HuaweiLoginWidgetTest, TheSuccessAfterANotSignedInReportIsConsumedAndTheNextSignsIn) {
  for (const QString& notSignedIn : {u"anonymousPhoneNotLogin"_s, u"1001502001"_s}) {
    SCOPED_TRACE(notSignedIn.toStdString());
    mgr.calls.clear();
    calls.clear();
    make(true);
    send(notSignedIn);
    send(u"loginSuccess"_s, QVariantMap{{u"authCode"_s, u"c"_s}});
    EXPECT_TRUE(signIns().isEmpty());
    EXPECT_EQ(widget->authCode(), u"c"_s);
    send(u"quickLoginAnonymousPhone"_s, u"138****0000"_s);
    EXPECT_EQ(widget->phoneNumber(), u"138****0000"_s);
    send(u"loginSuccess"_s, QVariantMap{{u"authCode"_s, u"c"_s}});
    EXPECT_EQ(signIns(), QStringList{kHuaweiSignIn});
    EXPECT_TRUE(calls.contains(u"timer"_s));
    EXPECT_TRUE(calls.contains(u"event redirect"_s));
    // Both reports lead to the same skipped success, but only the named state also runs the
    // onNotSignedIn callback; the numeric one must not.
    EXPECT_EQ(calls.contains(u"notSignedIn"_s), notSignedIn == u"anonymousPhoneNotLogin"_s);
    EXPECT_FALSE(model->isNativeRegFlowInProgress());
  }
}

// The selection guards the result messages only: the code isn't stored, and there is no toast, no
// sign-in and no call to the native view.
TEST_F(HuaweiLoginWidgetTest, NotSelectedTheResultsChangeNothing) {
  make(false);
  send(u"quickLoginAnonymousPhone"_s, u"138****0000"_s);
  send(u"loginSuccess"_s, QVariantMap{{u"authCode"_s, u"c"_s}});
  send(u"1001500003"_s);
  send(u"1005300001"_s);
  EXPECT_TRUE(signIns().isEmpty());
  EXPECT_TRUE(toasts.isEmpty());
  EXPECT_TRUE(viewCalls.isEmpty());
  EXPECT_TRUE(widget->authCode().isEmpty());
  // The state handler still ran.
  EXPECT_EQ(widget->phoneNumber(), u"138****0000"_s);
}

TEST_F(HuaweiLoginWidgetTest, ResultMessagesToastOrAskForTheAgreement) {
  make(true);
  send(u"1001500003"_s);
  // The whole list is compared, so a second toast for the same message would fail here. Further
  // down, value(1) gives an empty text when the entry is absent, so a missing toast fails the
  // check without an out-of-range access.
  EXPECT_EQ(toasts, QStringList{u"HUAWEI ID not support auto login"_s});
  EXPECT_TRUE(log.contains(u"1001500003， Prompt indicating that the scopes or permissions are not supported"_s));
  send(u"1001502005"_s);
  EXPECT_EQ(toasts.value(1), u"Network error, cannot get HUAWEI ID"_s);

  // This result leads to the agreement check, and only an accepted one sends "agreementAndLogin"
  // back to the view. With `agree` false the second round adds a checkAgree entry, making two,
  // while the view calls stay at one.
  send(u"1005300001"_s);
  EXPECT_EQ(viewCalls, QStringList{u"agreementAndLogin"_s});
  agree = false;
  send(u"1005300001"_s);
  EXPECT_EQ(viewCalls.size(), 1);
  EXPECT_EQ(calls.count(u"checkAgree"_s), 2);

  // A success without a phone number never signs in.
  send(u"quickLoginAnonymousPhone"_s, u""_s);
  send(u"loginSuccess"_s, QVariantMap{{u"authCode"_s, u"c"_s}});
  EXPECT_TRUE(signIns().isEmpty());
  EXPECT_EQ(toasts.last(), u"HUAWEI ID not support auto login"_s);

  send(u"somethingElse"_s, u"d"_s);
  EXPECT_TRUE(log.contains(u"statusCode：somethingElse， d"_s));
  // What is not a JSON object is dropped.
  const qsizetype before = log.lines().size();
  // Raw text bypasses send(), which can only build objects. The second input is valid JSON but an
  // array. The line count proves that each input logs its one refusal and nothing else, such as
  // the "statusCode" line for unknown methods.
  controller->receiveCustomData(u"not json"_s);
  controller->receiveCustomData(u"[1]"_s);
  EXPECT_EQ(log.matching(u"not a JSON object"_s).size(), 2);
  EXPECT_EQ(log.lines().size(), before + 2);
}

// Absent data and an empty text both count as a missing number. Two such messages in a row give
// one switch, because the first uses up the fallback.
TEST_F(HuaweiLoginWidgetTest, AMissingPhoneNumberSwitchesToTheMobileKindOnlyOnce) {
  make(true);
  send(u"quickLoginAnonymousPhone"_s);
  send(u"quickLoginAnonymousPhone"_s, u""_s);
  deliver();
  EXPECT_EQ(calls.filter(u"type "_s), QStringList{u"type LoginType.mobile"_s});
  EXPECT_TRUE(log.contains(u"Failed to obtain the anonymous phone number"_s));

  // "huaweiLogin" arms the fallback again; the user picking the kind disarms it.
  send(u"huaweiLogin"_s);
  VNEventBus::publish(HuaweiLoginPageEvent(HuaweiLoginPageEventType::swichtLoginType,
                                           {{u"type"_s, toString(LoginType::huawei)}}));
  deliver();
  // Cleared only after delivery, so type changes published by the steps above can't be mistaken
  // for a result of the next message.
  calls.clear();
  send(u"quickLoginAnonymousPhone"_s, u""_s);
  deliver();
  EXPECT_TRUE(calls.filter(u"type "_s).isEmpty());

  send(u"quickLoginAnonymousPhone"_s, u"139****1111"_s);
  send(u"huaweiLogout"_s);
  deliver();
  // The number and the logout after it give exactly one change to the quick sign-in kind and then
  // one back to mobile. Logout also forgets the number and arms the skip again, so a success
  // arriving next would not sign in.
  EXPECT_EQ(calls.filter(u"type "_s), (QStringList{u"type LoginType.huawei"_s, u"type LoginType.mobile"_s}));
  EXPECT_TRUE(widget->phoneNumber().isEmpty());
  EXPECT_TRUE(widget->skipNextSuccess());
}

TEST_F(HuaweiLoginWidgetTest, AnUnknownPhoneRegistersSignsInAndPublishesTheRegistration) {
  registrationToken = AuthToken::fromJson(QVariantMap{{u"access_token"_s, u"new-at"_s}, {u"refresh_token"_s, u"r"_s}});
  // One scripted refusal is enough: it answers the sign-in by code, and the sign-in by token after
  // the registration finds the list empty and succeeds.
  mgr.loginErrors = {answered(401, u"user/huawei_mobile_bind_notexist"_s)};
  make(true);
  send(u"quickLoginAnonymousPhone"_s, u"138****0000"_s);
  send(u"loginSuccess"_s, QVariantMap{{u"authCode"_s, u"c"_s}});
  deliver();
  // The last entry ends in a blank because the account made from the registration token has an
  // empty name.
  EXPECT_EQ(signIns(), (QStringList{kHuaweiSignIn, u"register code=c,exclusive=false,type=huawei"_s, u"login token "_s}));
  EXPECT_TRUE(calls.contains(u"registered new-at"_s));
  EXPECT_TRUE(toasts.isEmpty());
  // The sign-in window clears the mark when it shows the registration page.
  EXPECT_TRUE(model->isNativeRegFlowInProgress());
}

// Each row ends a sign-in at a different point. The first two fail at the code itself and must not
// register; the third is refused as unknown, registers, and fails there, so the registration's
// error is the one recorded, not the 401 before it.
TEST_F(HuaweiLoginWidgetTest, FailuresAreRecordedToastedAndClearTheMark) {
  struct Row {
    const char* name;
    QList<std::optional<LoginError>> login;
    std::optional<LoginError> registration;
    QString failDesc;
  };
  const QList<Row> rows{
      {"external refused", {answered(401, u"authorize/external_authorize_failed"_s)}, std::nullopt,
       u"authorize/external_authorize_failed"_s},
      {"other error", {answered(500, u"server/busy"_s)}, std::nullopt, u"server/busy"_s},
      {"registration refused", {answered(401, u"user/huawei_mobile_bind_notexist"_s)},
       answered(400, u"user/register_failed"_s), u"user/register_failed"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mgr.calls.clear();
    calls.clear();
    toasts.clear();
    mgr.loginErrors = row.login;
    mgr.registerError = row.registration;
    make(true);
    send(u"quickLoginAnonymousPhone"_s, u"138****0000"_s);
    send(u"loginSuccess"_s, QVariantMap{{u"authCode"_s, u"c"_s}});
    deliver();
    EXPECT_TRUE(calls.contains(u"fail "_s + row.failDesc));
    EXPECT_EQ(toasts.size(), 1);
    EXPECT_FALSE(model->isNativeRegFlowInProgress());
    EXPECT_FALSE(calls.contains(u"event redirect"_s));
    EXPECT_FALSE(calls.filter(u"registered"_s).size() > 0);
    // Only this refusal has a fixed toast text to compare; for the other rows the single toast is
    // checked by count alone.
    if (row.failDesc == u"authorize/external_authorize_failed"_s) {
      EXPECT_EQ(toasts.value(0), u"HUAWEI ID not support auto login"_s);
    }
  }
}

TEST_F(HuaweiLoginWidgetTest, AddModeAddsTheAccountWithoutASignInEvent) {
  make(true, true);
  send(u"quickLoginAnonymousPhone"_s, u"138****0000"_s);
  bool closed = false;
  // Connected before the message, since send() runs the addition to its end and the signal would
  // otherwise be missed. The flag starts false, so it also proves the page closes with a true
  // result.
  QObject::connect(widget.get(), &HuaweiLoginWidget::closeLoginPage, [&closed](bool result) { closed = result; });
  send(u"loginSuccess"_s, QVariantMap{{u"authCode"_s, u"c"_s}});
  deliver();
  EXPECT_EQ(signIns(), QStringList{u"add external code=c,type=huawei"_s});
  EXPECT_TRUE(closed);
  EXPECT_FALSE(calls.contains(u"event redirect"_s));
}

TEST_F(HuaweiLoginWidgetTest, TheWindowAsksForThePhoneNumber300msLater) {
  // The manual clock is installed before the widget exists, so the widget's timer runs on it. 299
  // ms give no call, and one more reaches the 300 ms limit.
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  make(true);
  VNEventBus::publish(HuaweiLoginPageEvent(HuaweiLoginPageEventType::getAnonymousPhone));
  deliver();
  clock->advance(299);
  settle();
  EXPECT_TRUE(viewCalls.isEmpty());
  clock->advance(1);
  settle();
  EXPECT_EQ(viewCalls, QStringList{u"getQuickLoginAnonymousPhone"_s});

  // With a number there is nothing to ask.
  send(u"quickLoginAnonymousPhone"_s, u"138****0000"_s);
  VNEventBus::publish(HuaweiLoginPageEvent(HuaweiLoginPageEventType::getAnonymousPhone));
  deliver();
  clock->advance(300);
  settle();
  EXPECT_EQ(viewCalls.size(), 1);
  // isHidden() is asked because the widget is never shown here: isVisible() would be false for a
  // label whose parent isn't on screen, whatever the label's own state.
  EXPECT_FALSE(widget->findChild<QLabel*>(u"huaweiBindNumber"_s)->isHidden());
}

}  // namespace
