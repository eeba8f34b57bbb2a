// The connect screen's state-to-view rules, requests and login kinds on recorded neighbours.

#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "ad/ad_engine.h"
#include "backend_standin_process.h"
#include "connect_screen_fixture.h"
#include "http_connection_client.h"
#include "host_connect_records.h"
#include "pexa_route.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "wait_until.h"
#include "input/pexa_input.h"
#include "plugin_connect_small_panels.h"
#include "plugin_connect_widget_failed.h"
#include "plugin_engine_values.h"
#include "plugin_loading_widget.h"
#include "plugin_text_field.h"

using namespace connect_test;
using View = PluginConnectWidget::View;

namespace {

// The saved account has to be in place before open(), because the screen reads it and logs in by
// itself while it opens. connects holds the options of each login, so its size tells how often the
// screen logged in.
TEST_F(ConnectScreenTest, ASavedSystemAccountLogsInOnceAndASuccessReportsAndSaves) {
  main.answers.insert(u"HostStoreGetSysName"_s, u"admin"_s);
  main.answers.insert(u"HostStoreGetSysPassword"_s, u"s3cret-pw"_s);
  open(hostListEntry(u"2000000001"_s, PluginType::desktop));
  ASSERT_EQ(services->connects.size(), 1) << "one login, not one per rebuild";
  const PluginConnectOptions& options = services->connects.first();
  EXPECT_EQ(options.sysName, u"admin"_s);
  EXPECT_EQ(options.sysPwd, u"s3cret-pw"_s);
  EXPECT_FALSE(options.isFastCode);
  EXPECT_EQ(options.firstLogEventId, u"2000000001-desktop"_s);
  EXPECT_EQ(options.serverLine, 0);
  EXPECT_EQ(screen->loginType(), HostLoginType::sysAccPwd);
  // Tab 1 goes with a system account or an access password, tab 0 with an authorisation request;
  // the next test has a case for each.
  EXPECT_EQ(screen->authTabIndex(), 1);

  tell(PluginState::hostLoging);
  EXPECT_EQ(screen->shownView(), View::loading);
  tell(PluginState::connecting);
  // Preparation belongs to the connecting state and must have happened once by now, before the
  // success arrives.
  EXPECT_EQ(services->named(u"prepareDesktop"_s).size(), 1);
  // Cleared so that the order checked below is made up of what the success itself causes, without
  // the calls made while opening.
  main.calls.clear();
  tell(PluginState::success);
  settle();
  EXPECT_EQ(screen->shownView(), View::featurePage);
  ASSERT_TRUE(screen->featurePage());
  const QStringList names = main.names();
  // These must appear in this order, but other calls may lie between them.
  const QStringList expected = {u"clearFastcode"_s, u"sendPluginConnect"_s, u"HostStoreUpdateHostInfo"_s,
                                u"HostStoreSetNameAndPwd"_s, u"HostStoreSetVisitType"_s};
  qsizetype at = -1;
  for (const QString& name : expected) {
    // The search starts behind the last name found. A missing name gives -1, which fails the
    // check, and max() then keeps the old position: with at = 2 and a miss, the next name is still
    // looked for from 3 on, so one gap doesn't fail all that follow.
    const qsizetype next = names.indexOf(name, at + 1);
    EXPECT_GT(next, at) << name.toStdString() << " in " << names.join(u',').toStdString();
    at = std::max(at, next);
  }
  ASSERT_EQ(main.named(u"sendPluginConnect"_s).size(), 1);
  // The whole map is compared, so an added or renamed key fails as well. Desktop is sent as 0.
  EXPECT_EQ(main.named(u"sendPluginConnect"_s).first().payload,
            (QCborMap{{u"sid"_s, u"sid-1"_s}, {u"serialId"_s, u"2000000001"_s}, {u"pluginType"_s, 0},
                      {u"isFastCode"_s, false}}));
  // The kind of login that worked is saved with the host; 1 is the system account, as in the table
  // of the next test.
  EXPECT_EQ(main.named(u"HostStoreSetVisitType"_s).first().payload.value(u"visitType"_s).toInteger(), 1);
  // A host from the list must not enter the device-ID history.
  EXPECT_TRUE(main.named(u"fastcodeCtrlHistory"_s).isEmpty());
  EXPECT_EQ(services->named(u"setAuxiliaryChannelMode"_s).size(), 1);
  // Nothing of the password reaches the log.
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"s3cret-pw"_s)) << line.toStdString();
}

TEST_F(ConnectScreenTest, AHostThatCannotLogInAutomaticallyShowsTheLoginViewOfItsVisitType) {
  // The host's visit type decides both the login kind and the tab. Types 1 and 2 share tab 1 and
  // the login view, while type 4 opens tab 0 and the authorisation view.
  const struct {
    qint64 visitType;
    HostLoginType kind;
    int tab;
    View view;
  } cases[] = {{1, HostLoginType::sysAccPwd, 1, View::login},
               {2, HostLoginType::visitPwd, 1, View::login},
               {4, HostLoginType::creditPwd, 0, View::appAuth}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.visitType);
    // The old screen goes before the records are cleared. Destroying a screen makes calls of its
    // own, such as a disconnect, and these would otherwise be counted for the new case.
    screen.reset();
    services->calls.clear();
    services->connects.clear();
    services->visitTypeAnswer = c.visitType;
    services->canAutoLoginAnswer = false;
    // The connector's state is put back too, so that the new screen doesn't begin with what the
    // last case left.
    services->stateNow = PluginState::init;
    open(hostListEntry(u"R1"_s, PluginType::desktop));
    EXPECT_TRUE(services->connects.isEmpty());
    EXPECT_EQ(screen->loginType(), c.kind);
    EXPECT_EQ(screen->authTabIndex(), c.tab);
    // Without an automatic login the screen itself moves the connector to waiting for a password.
    // The assertion keeps last() from being called on an empty list.
    ASSERT_FALSE(services->named(u"setVirtualState"_s).isEmpty());
    EXPECT_EQ(services->named(u"setVirtualState"_s).last().payload.value(u"state"_s).toString(),
              u"PluginState.waitingInputVisitPassword"_s);
    tell(PluginState::waitingInputVisitPassword);
    EXPECT_EQ(screen->shownView(), c.view);
  }
}

TEST_F(ConnectScreenTest, EachStateShowsItsStepView) {
  // The same state can give different views. Code 134340609 sends a host from the list back to the
  // login view but a device ID to the failure view, and 134340640 asks about a second login just
  // for a host from the list. Code 555 stands for one without a view of its own.
  const struct {
    bool fastCode;
    PluginState state;
    std::optional<qint64> code;
    View view;
  } cases[] = {
      {false, PluginState::init, {}, View::login},
      {false, PluginState::hostLoging, {}, View::loading},
      {false, PluginState::connecting, {}, View::loading},
      {false, PluginState::waitCameraInfo, {}, View::loading},
      {false, PluginState::waitFirstFrame, {}, View::loading},
      {false, PluginState::notFoundCamera, {}, View::cameraNotFound},
      {false, PluginState::waitingInputVisitPassword, {}, View::login},
      {false, PluginState::reConnect, {}, View::reconnect},
      {false, PluginState::disconnect, 134340640, View::continueAsSecond},
      {false, PluginState::disconnect, 134340609, View::login},
      {false, PluginState::disconnect, 150724619, View::login},
      {false, PluginState::disconnect, 555, View::failed},
      {false, PluginState::captureStopped, {}, View::login},
      {false, PluginState::waitCredit, {}, View::login},
      {false, PluginState::success, {}, View::featurePage},
      {true, PluginState::init, {}, View::fastCodeLoading},
      {true, PluginState::disconnect, 134340609, View::failed},
      {true, PluginState::disconnect, 134340640, View::failed},
      {true, PluginState::waitCredit, {}, View::loading},
  };
  for (const auto& c : cases) {
    // A case without a code is traced as 0, which tells it apart from the disconnect cases in a
    // failure message.
    SCOPED_TRACE(toString(c.state).toStdString() + " " + std::to_string(c.code.value_or(0)) +
                 (c.fastCode ? " device ID" : " host list"));
    screen.reset();
    services->stateNow = PluginState::init;
    // Both the state and the error are put back, since a leftover error could choose the new
    // screen's view.
    services->errorNow.reset();
    // Without an automatic login the host-list cases begin from the login view and not from a
    // request under way.
    services->canAutoLoginAnswer = false;
    open(c.fastCode ? fastCodeEntry(u"123456789"_s, PluginType::desktop, u"c0de"_s)
                    : hostListEntry(u"R1"_s, PluginType::desktop));
    // The screen listens only once a request started; a screen that did not start one reads the
    // connector's state at its next build.
    // The first frame follows a connection; on its own it leaves the screen as it is.
    if (c.state == PluginState::waitFirstFrame) tell(PluginState::connecting);
    tell(c.state, c.code);
    settle();
    EXPECT_EQ(screen->shownView(), c.view);
  }
}

TEST_F(ConnectScreenTest, AFailureStaysThroughTheConnectorsInitAndTheCameraTextShows) {
  services->canAutoLoginAnswer = false;
  open(hostListEntry(u"R1"_s, PluginType::camera));
  tell(PluginState::disconnect, 555);
  ASSERT_EQ(screen->shownView(), View::failed);
  // The failure must stay readable although the connector has moved on. It is the start of a new
  // login, hostLoging, that replaces the view here.
  tell(PluginState::init);
  EXPECT_EQ(screen->shownView(), View::failed) << "a connector back at init hid the failure";
  tell(PluginState::hostLoging);
  EXPECT_EQ(screen->shownView(), View::loading);
  tell(PluginState::notFoundCamera);
  ASSERT_EQ(screen->shownView(), View::cameraNotFound);
  // The labels are taken from the current step view, so the text can't come from a view shown
  // earlier.
  const QList<QLabel*> labels = screen->stepView()->findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                          [](QLabel* l) { return l->text() == u"No camera found on remote device"_s; }));
}

TEST_F(ConnectScreenTest, ADeviceIdSuccessRecordsTheHistoryAndAWrongCodeCostsAnAttempt) {
  // The answer is the number of attempts left when the screen opens; the wrong code further down
  // brings it from 5 to 4.
  main.answers.insert(u"getRetryCount"_s, 5);
  open(fastCodeEntry(u"123456789"_s, PluginType::desktop, u"c0de"_s));
  ASSERT_EQ(services->connects.size(), 1);
  EXPECT_TRUE(services->connects.first().isFastCode);
  // A device ID's code travels in the field that otherwise holds the system password.
  EXPECT_EQ(services->connects.first().sysPwd, u"c0de"_s);
  // This flag is read without any screen, so it belongs to the process. It must be false for an
  // entry with a code; the countdown test below covers the other value.
  EXPECT_FALSE(PluginEngineValues::fastCodeWithoutCode());
  tell(PluginState::success);
  settle();
  ASSERT_EQ(main.named(u"fastcodeCtrlHistory"_s).size(), 1);
  EXPECT_EQ(main.named(u"fastcodeCtrlHistory"_s).first().payload.value(u"fastCode"_s).toString(), u"123456789"_s);
  // A success gives the attempts back.
  EXPECT_EQ(main.named(u"resetRetryCount"_s).size(), 1);
  // For a device-ID session the report carries the device ID as the serial ID, together with
  // isFastCode true.
  EXPECT_EQ(main.named(u"sendPluginConnect"_s).first().payload.value(u"serialId"_s).toString(), u"123456789"_s);
  EXPECT_EQ(main.named(u"sendPluginConnect"_s).first().payload.value(u"isFastCode"_s).toBool(), true);

  // A wrong code: the saved login goes, one attempt is spent and the failure view says so.
  screen.reset();
  // Cleared after the first screen is gone, so the counts below belong to the wrong code alone.
  main.calls.clear();
  services->stateNow = PluginState::init;
  open(fastCodeEntry(u"123456789"_s, PluginType::desktop, u"c0de"_s));
  tell(PluginState::disconnect, 134340609);
  settle();
  ASSERT_EQ(main.named(u"HostStoreClearLoginInfo"_s).size(), 1);
  // The saved login is removed under the screen's own remote ID, and locally as well.
  EXPECT_EQ(main.named(u"HostStoreClearLoginInfo"_s).first().payload,
            (QCborMap{{u"remoteid"_s, screen->remoteId()}, {u"isSyncLocal"_s, true}}));
  EXPECT_EQ(main.named(u"incrementRetryCount"_s).size(), 1);
  // 5 attempts minus the one just spent. The number in the failure text must agree with it.
  EXPECT_EQ(screen->retryCount(), 4);
  EXPECT_EQ(screen->shownView(), View::failed);
  // The cast gives null for any other kind of step view, which the assertion then reports before
  // errorText() is called.
  auto* failed = qobject_cast<PluginFailedWidget*>(screen->stepView());
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->errorText(), u"Wrong code, 4 attempts left"_s);

  // While reconnecting nothing is cleared.
  screen.reset();
  main.calls.clear();
  services->stateNow = PluginState::init;
  open(fastCodeEntry(u"123456789"_s, PluginType::desktop, u"c0de"_s));
  // The same error as above, but after reConnect: a session that was already running doesn't spend
  // an attempt or lose its saved login.
  tell(PluginState::reConnect);
  tell(PluginState::disconnect, 134340609);
  EXPECT_TRUE(main.named(u"HostStoreClearLoginInfo"_s).isEmpty());
  EXPECT_TRUE(main.named(u"incrementRetryCount"_s).isEmpty());
}

TEST_F(ConnectScreenTest, ADeviceIdWithoutCodeCountsDownAndTimesOutAfter59Seconds) {
  // The manual clock must be in place before the screen opens, so that the countdown runs on it.
  // Time then moves by advance() alone and the test waits for no real seconds.
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  open(fastCodeEntry(u"123456789"_s, PluginType::desktop));
  ASSERT_EQ(services->connects.size(), 1);
  // No code was given, so the password goes out empty; a null and an empty QString compare equal
  // here.
  EXPECT_EQ(services->connects.first().sysPwd, QString());
  EXPECT_TRUE(PluginEngineValues::fastCodeWithoutCode());
  tell(PluginState::hostLoging);
  settle();
  PluginLoadingWidget* loading = screen->loadingView();
  ASSERT_NE(loading, nullptr);
  // The count begins at 60 and drops by one a second, so after 58 s the text says 2 and after 59 s
  // it says 1.
  EXPECT_EQ(loading->statusText(), u"Request sent, waiting for acceptance（60s）..."_s);
  ASSERT_TRUE(loading->codeField()->isVisibleTo(loading));
  EXPECT_EQ(loading->codeField()->input()->options().placeholder, u"Enter verification code if available"_s);
  EXPECT_EQ(loading->cancelLink()->text(), u"Cancel Connection"_s);
  clock->advance(58000);
  EXPECT_EQ(loading->statusText(), u"Request sent, waiting for acceptance（2s）..."_s);
  // One second before the limit nothing may be cancelled yet.
  EXPECT_TRUE(services->named(u"cancelRequest"_s).isEmpty());
  // The second that brings the elapsed time to 59 also cancels the login, while the text still
  // says 1s; it does not wait for 0.
  clock->advance(1000);
  EXPECT_EQ(loading->statusText(), u"Request sent, waiting for acceptance（1s）..."_s);
  EXPECT_EQ(services->named(u"cancelRequest"_s).size(), 1) << "the login was not cancelled at 59 s";
  // Ten more seconds show that the countdown stopped with the cancel, since a running one would
  // have cancelled again.
  clock->advance(10000);
  EXPECT_EQ(services->named(u"cancelRequest"_s).size(), 1) << "the countdown ran on";
}

TEST_F(ConnectScreenTest, StatusBit1024OfTheRemoteHidesTheCodeField) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  open(fastCodeEntry(u"123456789"_s, PluginType::desktop));
  tell(PluginState::hostLoging);
  // The field has to be visible first, or finding it hidden further down would prove nothing.
  ASSERT_TRUE(screen->loadingView()->codeField()->isVisibleTo(screen->loadingView()));
  // What a remote would report of itself: the status with bit 1024 set, and desktop among the
  // features it offers.
  const RemoteAddrInfo info = RemoteAddrInfo::fromJson(
      QCborMap{{u"remote"_s, QCborMap{{u"status_code"_s, 1024}, {u"osname"_s, QCborMap{{u"desktop"_s, true}}}}}});
  // The test calls the login's delegate by hand, as a login would once it knows the remote. An
  // empty result lets the handshake go on, an error ends it.
  const std::optional<ExpressError> refused =
      awaitTask(services->connects.first().delegate(info, u"desktop"_s, screen->host()));
  EXPECT_FALSE(refused);
  // The flag turns true together with the field being hidden, so it must not be read as "show the
  // field".
  EXPECT_TRUE(screen->needVerifyCode());
  ASSERT_NE(screen->loadingView(), nullptr);
  EXPECT_FALSE(screen->loadingView()->codeField()->isVisibleTo(screen->loadingView()));
  ASSERT_EQ(main.named(u"syncFileFlashTransferPath"_s).size(), 1);
  // A feature the remote does not offer ends the handshake.
  const RemoteAddrInfo without = RemoteAddrInfo::fromJson(QCborMap{{u"remote"_s, QCborMap{{u"status_code"_s, 0}}}});
  // The same delegate with a remote that has no osname entry at all. A missing feature counts as
  // not offered and gives error -10001.
  const std::optional<ExpressError> unsupported =
      awaitTask(services->connects.first().delegate(without, u"desktop"_s, screen->host()));
  ASSERT_TRUE(unsupported);
  EXPECT_EQ(unsupported->errCode(), -10001);
}

TEST_F(ConnectScreenTest, SwitchingLinesLogsInAgainAndAFailedSwitchFallsBack) {
  main.answers.insert(u"HostStoreGetSysName"_s, u"admin"_s);
  main.answers.insert(u"HostStoreGetSysPassword"_s, u"pw"_s);
  open(hostListEntry(u"R1"_s, PluginType::desktop));
  // The switch is made from a connected session, and the single login so far is the base for the
  // count below.
  tell(PluginState::success);
  ASSERT_EQ(services->connects.size(), 1);
  screen->onSwitchServerLine(2);
  settle();
  // Toasts are compared by position, so their order is checked too. value() gives an empty string
  // past the end, which makes a missing toast a plain failure.
  EXPECT_EQ(services->toasts.value(0), u"Switching to Global Route 2"_s);
  ASSERT_FALSE(services->named(u"disconnect"_s).isEmpty());
  // The session is disconnected with closeTab false, because the tab has to stay for the login on
  // the new line.
  EXPECT_FALSE(services->named(u"disconnect"_s).last().payload.value(u"closeTab"_s).toBool());
  ASSERT_EQ(services->connects.size(), 2) << "the switch did not log in again";
  EXPECT_EQ(services->connects.last().serverLine, 2);

  const ExpressError p2pFailed = ExpressError::fromCustomError(134340614);
  ASSERT_EQ(p2pFailed.errCode(), 134340614);
  // The callback is copied out of the options, so it doesn't depend on the entry in the list it
  // came from. It answers with the line to try next, or with nothing when there should be no
  // further try.
  auto retry = services->connects.last().onExpressLoginFailedRetryLine;
  EXPECT_EQ(awaitTask(retry(p2pFailed, 2)), std::optional<qint64>(0));
  EXPECT_EQ(services->toasts.value(1), u"Switch failed, automatically switching to the original route"_s);
  EXPECT_EQ(awaitTask(retry(ExpressError::fromCustomError(5), 2)), std::nullopt);
  EXPECT_EQ(awaitTask(retry(p2pFailed, 0)), std::nullopt);

  // The success completes the switch and clears the pending line. The retry below relies on this:
  // the same error now counts as a bad saved line and gets the other toast.
  tell(PluginState::success);
  EXPECT_EQ(services->toasts.value(2), u"Switched"_s);
  EXPECT_FALSE(screen->pendingServerLine());
  // Without a pending switch a saved line above 0 falls back to the default route.
  EXPECT_EQ(awaitTask(retry(p2pFailed, 1)), std::optional<qint64>(0));
  EXPECT_EQ(services->toasts.value(3), u"Connection abnormal, automatically switched to the default route"_s);
}

TEST_F(ConnectScreenTest, AnotherUsersSessionAsksAndYesLogsInAsASecondUser) {
  // The saved account matters twice: for the first automatic login and for the second one after
  // Yes, which must use the same name.
  main.answers.insert(u"HostStoreGetSysName"_s, u"admin"_s);
  main.answers.insert(u"HostStoreGetSysPassword"_s, u"pw"_s);
  open(hostListEntry(u"R1"_s, PluginType::desktop));
  tell(PluginState::disconnect, 134340640);
  settle();
  ASSERT_EQ(screen->shownView(), View::continueAsSecond);
  // The question is looked up by its type, so the assertion fails if the view is reported but its
  // widget was not built.
  auto* question = screen->findChild<PluginConnectSingleUserError*>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->question()->text(),
            u"Another system user is logged in. Continuing will log out their session. Proceed?"_s);
  EXPECT_EQ(question->noButton()->text(), u"No"_s);
  EXPECT_EQ(question->yesButton()->text(), u"Yes"_s);
  EXPECT_TRUE(question->yesButton()->styleSheet().contains(u"#3773F5"_s));
  QTest::mouseClick(question->yesButton(), Qt::LeftButton);
  settle();
  // The first entry is the automatic login that met the other user's session, the second the one
  // made by Yes.
  ASSERT_EQ(services->connects.size(), 2);
  // This is the mark that distinguishes the second login from a plain repeat, which would end at
  // the same question again.
  EXPECT_TRUE(services->connects.last().isSecondLogin);
  EXPECT_EQ(services->connects.last().sysName, u"admin"_s);
}

TEST_F(ConnectScreenTest, CancelClosesTheTabAndDisposalDisconnects) {
  services->canAutoLoginAnswer = false;
  open(hostListEntry(u"R1"_s, PluginType::file));
  tell(PluginState::disconnect, 555);
  // Called directly, as the views' cancel link would lead to it. In the failed state there is no
  // session to ask, so the tab is closed at once.
  screen->_handleCancelConnect();
  ASSERT_EQ(services->named(u"InnerClosePlugin"_s).size(), 1);
  // A file session is sent as 3, and an entry without an instance gives an empty string and not a
  // missing key.
  EXPECT_EQ(services->named(u"InnerClosePlugin"_s).first().payload,
            (QCborMap{{u"remoteId"_s, u"R1"_s}, {u"pluginType"_s, 3}, {u"instanceId"_s, QString()}}));
  EXPECT_FALSE(services->named(u"disconnect"_s).isEmpty());
  // Both records are emptied so that what follows comes from the destruction of the screen alone.
  main.calls.clear();
  services->calls.clear();
  screen.reset();
  settle();
  EXPECT_EQ(services->named(u"disconnect"_s).size(), 1);
  // A file screen that goes away without having connected reports a failure. The flag is the text
  // "false" and not a boolean, so the comparison would fail on a CBOR false.
  ASSERT_FALSE(main.named(u"remoteFileConnectSuccess"_s).isEmpty());
  EXPECT_EQ(main.named(u"remoteFileConnectSuccess"_s).last().payload,
            (QCborMap{{u"remoteId"_s, u"R1"_s}, {u"succeed"_s, u"false"_s}}));
}

TEST_F(ConnectScreenTest, CancelOnAConnectedPageOnlyAsksThePage) {
  open(hostListEntry(u"R1"_s, PluginType::desktop));
  tell(PluginState::success);
  bool asked = false;
  // Once connected, closing is up to the page, which may want to ask first. The screen hands the
  // request to this callback and neither closes the tab nor disconnects by itself.
  screen->setCloseSession([&] { asked = true; });
  // Cleared so that the two empty checks below speak of the cancel alone.
  services->calls.clear();
  screen->_handleCancelConnect();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(services->named(u"InnerClosePlugin"_s).isEmpty());
  EXPECT_TRUE(services->named(u"disconnect"_s).isEmpty());
}

TEST_F(ConnectScreenTest, ASilentShutdownRunsAtOnceAndClosesTheWindowOnce) {
  open(hostListEntry(u"R1"_s, PluginType::shutdown));
  ASSERT_TRUE(screen->host());
  // The flag is set on the screen's own host after opening and before the success, since the
  // action is chosen when the success arrives.
  screen->host()->isSilentOperation = true;
  tell(PluginState::success);
  settle();
  ASSERT_EQ(services->named(u"powerAction"_s).size(), 1);
  // The action is named after the plugin type, here a shutdown.
  EXPECT_EQ(services->named(u"powerAction"_s).first().payload.value(u"action"_s).toString(), u"shutdown"_s);
  EXPECT_EQ(services->named(u"socketCountDown"_s).size(), 1);
  // A silent operation leaves no page behind, so its window is closed, and just once.
  ASSERT_EQ(services->named(u"disconnectAndClosePluginConnect"_s).size(), 1);
  EXPECT_EQ(services->tracks.last(), (QStringList{u"设备_设备详情"_s, u"关机"_s, u"确定"_s}));
  // A connector may report success again. The action must be tied to the first one, or the host
  // would be told to shut down twice.
  tell(PluginState::success);
  settle();
  EXPECT_EQ(services->named(u"powerAction"_s).size(), 1) << "a second success ran the action again";
}

TEST_F(ConnectScreenTest, AShutdownTheHostRefusesRunsNoCountdownAndARestartNeverDoes) {
  // The countdown needs both a shutdown and the host's consent: refused gives 0, a restart gives 0
  // even when accepted, and an accepted shutdown gives 1.
  const struct {
    PluginType type;
    bool answer;
    int countdowns;
  } cases[] = {{PluginType::shutdown, false, 0}, {PluginType::restart, true, 0}, {PluginType::shutdown, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(toString(c.type).toStdString());
    screen.reset();
    services->calls.clear();
    services->stateNow = PluginState::init;
    // The answer is set before open() so that it is ready when the success triggers the action.
    services->powerAnswer = c.answer;
    open(hostListEntry(u"R1"_s, c.type));
    screen->host()->isSilentOperation = true;
    tell(PluginState::success);
    settle();
    EXPECT_EQ(services->named(u"socketCountDown"_s).size(), c.countdowns);
    // The window closes in all three cases, including the one where the host refused.
    EXPECT_EQ(services->named(u"disconnectAndClosePluginConnect"_s).size(), 1);
  }
}

TEST_F(ConnectScreenTest, TheUploadLogLinkAppearsAfterTheEndpointAnswersAndUploadsOnce) {
  // The link depends on a delay, which the manual clock lets the test step over.
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  // An endpoint must be known for the link to be offered; this is the answer the screen gets when
  // it asks.
  main.answers.insert(u"getLogUploadApi"_s, u"https://upload.invalid/api"_s);
  services->canAutoLoginAnswer = false;
  open(hostListEntry(u"R1"_s, PluginType::desktop));
  tell(PluginState::hostLoging);
  EXPECT_EQ(screen->uploadLogLink(), nullptr) << "the link came before the endpoint was asked";
  // Five seconds let the screen ask for the endpoint, and settle() lets the answer come in. The
  // link is then looked for after a further state change.
  clock->advance(5000);
  settle();
  tell(PluginState::connecting);
  ASSERT_NE(screen->uploadLogLink(), nullptr);
  auto* prompt = screen->uploadLogLink()->findChild<QLabel*>(u"uploadLogPrompt"_s);
  auto* link = screen->uploadLogLink()->findChild<QLabel*>(u"uploadLogLink"_s);
  ASSERT_TRUE(prompt && link);
  EXPECT_EQ(prompt->text(), u"Having issues? Submit logs to help us locate and fix"_s);
  EXPECT_EQ(link->text(), u"Upload Log"_s);
  QTest::mouseClick(link, Qt::LeftButton);
  settle();
  // One click gives one upload, with the last day's log and the place it was sent from.
  ASSERT_EQ(services->named(u"uploadLog"_s).size(), 1);
  EXPECT_EQ(services->named(u"uploadLog"_s).first().payload,
            (QCborMap{{u"days"_s, 1}, {u"uploadParams"_s, QCborMap{{u"track_position"_s, u"remotePlugin"_s}}}}));
  ASSERT_NE(screen->uploadLogLink(), nullptr);
  // The link is looked up again and not read through the pointer from before the click, because
  // the upload may have rebuilt the line.
  EXPECT_EQ(screen->uploadLogLink()->findChild<QLabel*>(u"uploadLogLink"_s)->text(), u"Uploaded"_s);
  // The link belongs to the waiting views, so it has to be gone once the feature page shows.
  tell(PluginState::success);
  EXPECT_EQ(screen->uploadLogLink(), nullptr);
}

TEST_F(ConnectScreenTest, ASwitchToMobileDataToastsOnAStandaloneScreenWhileTheReminderIsOn) {
  services->canAutoLoginAnswer = false;
  open(hostListEntry(u"R1"_s, PluginType::desktop));  // a session tab: never
  PluginConnectWidget::Params params;
  // A standalone screen gets its host through route arguments and not through a window entry. Both
  // screens are alive when the events below are published.
  params.isStandalone = true;
  params.routeArguments = PluginConnectWidget::RouteArguments{
      VNHost::toClassOfMap(std::nullopt, QCborMap{{u"remote_id"_s, u"R2"_s}}), PluginType::desktop, {}, {}};
  auto standalone = std::make_unique<PluginConnectWidget>(std::move(params));
  settle();
  VNEventBus::publish(NetworkChangeEvent(NetworkConnectivity::mobile, true));
  settle();
  // The list must hold exactly one toast: none would mean the standalone screen is silent, two
  // that the tab reacted as well.
  EXPECT_EQ(services->toasts, QStringList{u"You are not on a Wi-Fi network. This may consume more data"_s});
  services->toasts.clear();
  // Two silent cases in a row: a change to Wi-Fi with the reminder on, then a change to mobile
  // data with the reminder off.
  VNEventBus::publish(NetworkChangeEvent(NetworkConnectivity::wifi, false));
  services->remindMobile = false;
  VNEventBus::publish(NetworkChangeEvent(NetworkConnectivity::mobile, true));
  settle();
  EXPECT_TRUE(services->toasts.isEmpty());
  standalone.reset();
  // The session tab is still open here, so a count of 0 shows both that the standalone screen
  // unsubscribed and that the tab holds no subscription.
  EXPECT_EQ(VNEventBus::subscriptionCount(u"network-change-"_s), 0);
}

TEST_F(ConnectScreenTest, NoPasswordCodeOrSignatureReachesAnyLog) {
  // Each secret has a text of its own, so a hit in the log can't come from an ordinary word and
  // the failure names the one that leaked.
  main.answers.insert(u"HostStoreGetSysName"_s, u"admin"_s);
  main.answers.insert(u"HostStoreGetSysPassword"_s, u"s3cret-pw-91"_s);
  main.answers.insert(u"HostStoreGetCreditPwd"_s, u"credit-key-72"_s);
  main.answers.insert(u"getClientId"_s, u"client-id-5"_s);
  main.answers.insert(u"getClientSecret"_s, u"client-secret-6"_s);
  open(hostListEntry(u"2000000001"_s, PluginType::desktop));
  ASSERT_EQ(services->connects.size(), 1);
  tell(PluginState::hostLoging);
  // The rejected login is included because an error path could log the options it failed with.
  tell(PluginState::disconnect, 134340609);
  screen.reset();
  // Emptied so that the count after the next open() is that of the device-ID login alone.
  services->connects.clear();
  open(fastCodeEntry(u"123456789"_s, PluginType::desktop, u"c0de-4455"_s));
  ASSERT_EQ(services->connects.size(), 1);
  tell(PluginState::success);
  settle();
  // All lines are searched, whatever their level or source, and those of both screens together.
  const QString everything = log.lines().join(u'\n');
  for (const QString& secret : {u"s3cret-pw-91"_s, u"credit-key-72"_s, u"client-secret-6"_s, u"c0de-4455"_s}) {
    EXPECT_FALSE(everything.contains(secret)) << secret.toStdString();
  }
}

TEST_F(ConnectScreenTest, BackNeverLeavesAndDisconnectsOnlyBeforeTheFirstSuccess) {
  open(hostListEntry(u"R1"_s, PluginType::desktop));
  // The guard is found by its object name, so renaming it in the screen breaks this test.
  auto* guard = screen->findChild<PexaPopScope*>(u"pluginConnectBackGuard"_s);
  ASSERT_NE(guard, nullptr);
  tell(PluginState::hostLoging);
  // willPop() is more than a question. It answers false both times, so the screen stays, but
  // before the first success it also disconnects the session under way.
  EXPECT_FALSE(guard->willPop());
  ASSERT_EQ(services->named(u"disconnect"_s).size(), 1);
  EXPECT_EQ(services->named(u"disconnect"_s).first().payload.value(u"remoteId"_s).toString(), u"R1"_s);
  EXPECT_EQ(services->named(u"keepAwake"_s).size(), 1);
  tell(PluginState::success);
  settle();
  EXPECT_FALSE(guard->willPop());
  // The count stays at 1 from before the success, so the second back request added no disconnect.
  EXPECT_EQ(services->named(u"disconnect"_s).size(), 1) << "a connected session was dropped by a back request";
  EXPECT_EQ(services->named(u"keepAwake"_s).size(), 2);
}

TEST_F(ConnectScreenTest, BadRegistryValuesAndAMissingHostAreHandled) {
  // The value comes from outside as CBOR and may have any type. The integer 1 and the text "1" are
  // both taken as flash transfer; other text, a fraction or a map falls back to unknown and must
  // not stop the screen from opening.
  const struct {
    QCborValue value;
    PluginConnectSourceType type;
  } cases[] = {{u"x"_s, PluginConnectSourceType::unknown},
               {u"1"_s, PluginConnectSourceType::flashTransfer},
               {1, PluginConnectSourceType::flashTransfer},
               {1.5, PluginConnectSourceType::unknown},
               {QCborMap(), PluginConnectSourceType::unknown}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.toDiagnosticNotation().toStdString());
    screen.reset();
    auto entry = hostListEntry(u"R1"_s, PluginType::file);
    entry->extraData = QCborMap{{u"pluginConnectSourceType"_s, c.value}};
    services->canAutoLoginAnswer = false;
    open(entry);
    EXPECT_EQ(screen->sourceType(), c.type);
  }
  // No host: the request only logs.
  screen.reset();
  services->connects.clear();
  // An entry with a key but no host, which is how a tab looks when its host can't be found.
  auto empty = std::make_shared<AppWindowRemoteModel>();
  empty->keyCode = u"tab-1"_s;
  open(empty);
  // The start is called by hand because a screen without a host has no login to begin on its own.
  // It must finish without a login and without writing the password to the log.
  awaitTask(screen->_handleStartConnect(u"n"_s, u"pw-never-logged"_s));
  EXPECT_TRUE(services->connects.isEmpty());
  EXPECT_TRUE(log.contains(
      u"error:[plugin_connect_widget] [_handleStartConnect] failed to connect plugin, host information is null"_s));
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"pw-never-logged"_s));
}

// A KVM host of the account's list, as the host list records it.
QCborMap kvmHostMap(const QString& remoteId, const QString& platform, int online, const QString& owner) {
  // The nesting follows what the checks read: the online flag and the platform both sit below
  // "state", the platform one level deeper in "osname".
  QCborMap map{{u"remote_id"_s, remoteId},
               {u"info"_s, QCborMap{{u"name"_s, u"kvm"_s}}},
               {u"state"_s, QCborMap{{u"state"_s, online}, {u"osname"_s, QCborMap{{u"platform"_s, platform}}}}}};
  // The key is left out for an empty owner and not written as an empty string. A host without it
  // counts as the account's own, one with another owner as shared.
  if (!owner.isEmpty()) map.insert(u"owner_id"_s, owner);
  return map;
}

TEST_F(ConnectScreenTest, AnOnlineUnsharedKvmAsksForWakeUpAndReadsItsMacAddressWhenItCan) {
  // The MAC address is read only after a yes to the first question. A no or a failed question ends
  // there, and an offline, shared, non-KVM or unnamed host isn't asked at all, although the answer
  // stands ready as true.
  const struct {
    const char* label;
    QCborMap host;
    std::optional<bool> supported;  // none: the question fails
    QStringList expected;
  } cases[] = {
      {"supported", kvmHostMap(u"K1"_s, u"pexakvm"_s, 1, {}), true, {u"kvmSupportWakeUp"_s, u"kvmMacAddress"_s}},
      {"not supported", kvmHostMap(u"K1"_s, u"pexakvm"_s, 1, {}), false, {u"kvmSupportWakeUp"_s}},
      {"no answer", kvmHostMap(u"K1"_s, u"pexakvm"_s, 1, {}), std::nullopt, {u"kvmSupportWakeUp"_s}},
      {"offline", kvmHostMap(u"K1"_s, u"pexakvm"_s, 0, {}), true, {}},
      {"shared", kvmHostMap(u"K1"_s, u"pexakvm"_s, 1, u"another-owner"_s), true, {}},
      {"a computer", kvmHostMap(u"K1"_s, u"windows"_s, 1, {}), true, {}},
      {"no remote id", kvmHostMap(QString(), u"pexakvm"_s, 1, {}), true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    screen.reset();
    services->calls.clear();
    services->kvmWakeUpAnswer = c.supported;
    services->canAutoLoginAnswer = false;
    auto entry = std::make_shared<AppWindowRemoteModel>();
    entry->keyCode = u"tab-1"_s;
    // The entry is filled by hand so that the host carries the whole map, with its state and
    // owner.
    entry->host = SessionHost::toClassOfMap(std::nullopt, c.host);
    entry->pluginType = PluginType::desktop;
    open(entry);
    QStringList names;
    // Comparing the filtered list as a whole checks the order and rules out repeats as well as
    // missing calls. Calls without the "kvm" prefix don't matter here.
    for (const Call& call : services->calls) {
      if (call.name.startsWith(u"kvm"_s)) names.append(call.name);
    }
    EXPECT_EQ(names, c.expected);
    if (!c.expected.isEmpty()) {
      EXPECT_EQ(services->named(u"kvmSupportWakeUp"_s).first().payload, (QCborMap{{u"remoteId"_s, u"K1"_s}}));
    }
    // Two expected calls occur just in the "supported" case, the one in which the address is read.
    if (c.expected.size() == 2) {
      // A read: no address of its own, the get method.
      EXPECT_EQ(services->named(u"kvmMacAddress"_s).first().payload,
                (QCborMap{{u"remoteId"_s, u"K1"_s}, {u"mac"_s, QString()}, {u"method"_s, qint64(OperateMethod::kvmGet)}}));
    }
    EXPECT_NE(screen->shownView(), View::none) << "the screen goes on whatever the answer";
  }
  // The in-window route learns its host only as it is first built: it asks nothing.
  services->calls.clear();
  // The answer is a yes and the host is an online, unshared KVM, so the silence below can come
  // only from the way this screen was opened.
  services->kvmWakeUpAnswer = true;
  PluginConnectWidget::Params params;
  params.isStandalone = true;
  params.routeArguments = PluginConnectWidget::RouteArguments{
      VNHost::toClassOfMap(std::nullopt, kvmHostMap(u"K2"_s, u"pexakvm"_s, 1, {})), PluginType::desktop, {}, {}};
  auto standalone = std::make_unique<PluginConnectWidget>(std::move(params));
  settle();
  EXPECT_TRUE(services->named(u"kvmSupportWakeUp"_s).isEmpty());
  EXPECT_TRUE(services->named(u"kvmMacAddress"_s).isEmpty());
}

// The same question as the back end sees it: a session tab of a KVM host asks it, the in-window
// route of one asks nothing.
TEST_F(ConnectScreenTest, TheBackEndHearsTheKvmWakeUpQuestionFromASessionTabAndNothingFromTheRoute) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  vn::backend::BackendStandinProcess backend(QString::fromUtf8(VN_BACKEND_STANDIN_PATH), folder.path(),
                                             QStringList{u"api=https"_s});
  QFile ca(backend.caPem());
  ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
  const auto client = std::make_shared<HttpConnectionClient>(tls);
  BaseOption option;
  // The factory captures the shared pointer, so requests use one client with this TLS setup and
  // the client lives as long as the option does.
  option.connectionClientFactory = [client] { return client; };
  VNHttp::share().initBaseOption(std::move(option));
  VNHttpConfig::setBaseUrl(HostType::stdApi, backend.authority(u"api"_s));
  const auto asked = [&backend](const QString& remoteId) {
    for (const QJsonObject& call : backend.calls()) {
      // The path includes the remote ID, which is what tells K1's question from K2's in the one
      // list. Matching the start leaves room for anything after kvm-proxy.
      if (call.value(u"path"_s).toString().startsWith(u"/remotes/"_s + remoteId + u"/kvm-proxy"_s)) return true;
    }
    return false;
  };
  services->kvmFromBackend = true;
  services->canAutoLoginAnswer = false;

  auto entry = std::make_shared<AppWindowRemoteModel>();
  entry->keyCode = u"tab-1"_s;
  entry->host = SessionHost::toClassOfMap(std::nullopt, kvmHostMap(u"K1"_s, u"pexakvm"_s, 1, {}));
  entry->pluginType = PluginType::desktop;
  open(entry);
  EXPECT_TRUE(vn::test::waitUntil([&] { return asked(u"K1"_s); }, 10000)) << "the session tab did not ask";

  PluginConnectWidget::Params params;
  params.isStandalone = true;
  params.routeArguments = PluginConnectWidget::RouteArguments{
      VNHost::toClassOfMap(std::nullopt, kvmHostMap(u"K2"_s, u"pexakvm"_s, 1, {})), PluginType::desktop, {}, {}};
  auto standalone = std::make_unique<PluginConnectWidget>(std::move(params));
  standalone->resize(1000, 640);
  // As long as the tab's question took and more: a question sent would have arrived by then.
  vn::test::waitUntil([] { return false; }, 1500);
  EXPECT_FALSE(asked(u"K2"_s)) << "the route asked the back end for its KVM";
  EXPECT_NE(standalone->shownView(), View::none);
  standalone.reset();
  screen.reset();
  VNHttpConfig::resetHosts();
}

TEST_F(ConnectScreenTest, FirstLogIdsNameTheSeamlessDesktopAndTheFlashTransferWindow) {
  // The ID is the remote ID, a dash and a name that mostly follows the plugin type. A seamless
  // path turns "desktop" into "superdesktop", and source type 1 turns a file session into
  // "fileflash".
  const struct {
    PluginType type;
    std::optional<QString> seamless;
    std::optional<QCborMap> extra;
    QString id;
  } cases[] = {{PluginType::desktop, std::nullopt, std::nullopt, u"R1-desktop"_s},
               {PluginType::desktop, u"C:/app.exe"_s, std::nullopt, u"R1-superdesktop"_s},
               {PluginType::file, std::nullopt, QCborMap{{u"pluginConnectSourceType"_s, 1}}, u"R1-fileflash"_s},
               {PluginType::cmd, std::nullopt, std::nullopt, u"R1-cmd"_s}};
  // With a saved account each open() logs in at once, and the ID can be read from that login's
  // options.
  main.answers.insert(u"HostStoreGetSysName"_s, u"admin"_s);
  main.answers.insert(u"HostStoreGetSysPassword"_s, u"pw"_s);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    screen.reset();
    services->connects.clear();
    auto entry = hostListEntry(u"R1"_s, c.type);
    // Both fields are set before open(), because the ID is fixed by the login that opening starts.
    entry->seamlessPath = c.seamless;
    entry->extraData = c.extra;
    open(entry);
    ASSERT_EQ(services->connects.size(), 1);
    EXPECT_EQ(services->connects.first().firstLogEventId, c.id);
  }
}

// The connected ad: asked for once per screen, for its position as a text ad ten seconds after the
// feature page is first built, and handed to the window's router as a dialog (this screen stands
// alone, so the router's refusal is what shows it was asked for).
class ConnectedAdTool final : public AdDataTool {
 public:
  // The overload without a delay answers nothing and records nothing, so an ad asked for through
  // it would leave asks empty and fail the test.
  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString, bool) override { co_return std::nullopt; }
  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, std::optional<int> delaySec,
                                                          bool isTextAd) override {
    // The request is recorded before the answer is chosen, so one that gets no ad is counted too.
    // The delay is just noted and not waited for, which spares the test the ten seconds.
    asks.append({position, delaySec.value_or(0), isTextAd});
    if (!answer) co_return std::nullopt;
    AdvertisementInfo ad;
    ad.advertisementId = 4242;
    co_return ad;
  }
  QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString, bool, bool) override { co_return std::nullopt; }
  bool isMiddlePopupPosition(const QString&) const override { return false; }
  struct Ask {
    QString position;
    int delay;
    bool isTextAd;
  };
  QList<Ask> asks;
  // False makes the tool find no ad.
  bool answer = true;
};

TEST_F(ConnectScreenTest, TheConnectedAdIsAskedForOnceAsATextAdTenSecondsOnAndShownAsADialog) {
  const QString dialogAsked = u"[router_dialog] [showDialog] no router above the caller; /dialog not shown"_s;
  // Both runs must ask once; they differ in whether an ad comes back and so in whether a dialog is
  // requested.
  for (const bool answer : {false, true}) {
    auto tool = std::make_shared<ConnectedAdTool>();
    tool->answer = answer;
    // The tool is installed before the screen opens, and the log is emptied so that a dialog line
    // from an earlier run can't be taken for this one's.
    AdDataTool::install(tool);
    log.clear();
    open(hostListEntry(u"400100"_s, PluginType::desktop));
    tell(PluginState::success);
    settle();
    // The second success is there to show that the ad is asked for once per screen and not once
    // per success.
    tell(PluginState::success);
    settle();
    ASSERT_EQ(tool->asks.size(), 1) << "answer " << answer;
    EXPECT_EQ(tool->asks[0].position, u"VN_UIKIT_REMOTE_ON"_s);
    EXPECT_EQ(tool->asks[0].delay, 10);
    EXPECT_TRUE(tool->asks[0].isTextAd);
    // No ad, no dialog.
    EXPECT_EQ(log.contains(dialogAsked), answer) << "answer " << answer;
    // The screen goes before its tool is taken away, and the next round starts with a new one,
    // since an ad is asked for just once per screen.
    screen.reset();
    AdDataTool::install(nullptr);
  }
}

}  // namespace
