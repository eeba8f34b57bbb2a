// A session window's message table, as the main window and the tool server's bridges reach it
// through the window's receiver.
#include <QtCore/QCborArray>
#include <QtCore/QCoreApplication>

#include <memory>

#include "await_task.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "remote_window_message_dispatch.h"
#include "remote_window_services.h"
#include "ui_event_bus.h"
#include "vn_logger.h"
#include "wait_until.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Stands in for the connection services and writes each closing, state or cancel call as one
// colon-separated text, so a test can compare the whole sequence at once. Its count is fixed at 2
// and asking for it leaves no entry.
class RecordingConnections final : public RemoteWindowServices {
 public:
  QStringList calls;
  // Empty until a test sets it, which stands for a cancel request without a result.
  std::optional<bool> cancelResult;
  int countOfPluginConnectors() override { return 2; }
  void disconnectWithHostCode(std::optional<PluginType> type, const QString& remoteId, bool removePlugin,
                              qint64 errorMsgType) override {
    // A missing type is written as "all" and the flag as 0 or 1: type 0, host A, no removal and
    // error 7 give "host:0:A:0:7".
    calls << u"host:"_s + (type ? QString::number(int(*type)) : u"all"_s) + u':' + remoteId + u':' +
                 QString::number(removePlugin) + u':' + QString::number(errorMsgType);
  }
  void disconnectAll(bool removePlugin, qint64 errorMsg) override {
    calls << u"all:"_s + QString::number(removePlugin) + u':' + QString::number(errorMsg);
  }
  void disconnectWithPluginType(qint64 showErrorMsg, PluginType type, bool removePlugin) override {
    // The text puts the type before the error, unlike the parameters: error 4 and type 3 give
    // "type:3:4:0".
    calls << u"type:"_s + QString::number(int(type)) + u':' + QString::number(showErrorMsg) + u':' +
                 QString::number(removePlugin);
  }
  void uninit() override { calls << u"uninit"_s; }
  PluginState state(PluginType type, const QString& remoteId) override {
    calls << u"state:"_s + QString::number(int(type)) + u':' + remoteId;
    return PluginState::connecting;
  }
  std::optional<bool> cancelChangeControl(const QString& remoteId) override {
    calls << u"cancel:"_s + remoteId;
    return cancelResult;
  }
};

// Makes the test process act as a sub-window with the recording services and logger in place, and
// registers the message table last. Tests then call send and read the answer, the recorded calls
// or the log.
class RemoteDispatchTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeSubWindow();
    // The bus is shared by the whole process, so a listener left there could answer this test's
    // events.
    UIEventBus::share().clear();
    RemoteWindowServices::install(connections);
    VnLogger::setImpl(&log);
    RemoteWindowMessageDispatch::initListener();
  }
  void TearDown() override {
    // The logger is held by plain pointer to a member of this fixture, so it has to be taken out
    // before the fixture is destroyed.
    VnLogger::setImpl(nullptr);
    RemoteWindowServices::install(nullptr);
    // Listeners of the tests capture locals by reference, and those locals are gone by now; the
    // bus must not keep them.
    UIEventBus::share().clear();
    WindowMessagingTest::TearDown();
  }
  // As the main window's message arrives: through the engine's receiver.
  QCoro::Task<QCborValue> send(const QString& method, const QCborMap& payload) {
    return host.receiver(method, payload, 0);
  }
  // The error answer's message, or none when the call answered a value.
  std::optional<QString> errorAnswerOf(QCoro::Task<QCborValue> call) {
    // Only an error answer is turned into text; an exception of another type passes through and
    // fails the test.
    try {
      awaitTask(std::move(call));
      return std::nullopt;
    } catch (const vn::toolkit::WindowAnswerError& answer) {
      return answer.message();
    }
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Declared after the clock because members are initialised in order and this one takes the
  // clock.
  vn::toolkit::ScopedTimeSource clockScope{clock};
  std::shared_ptr<RecordingConnections> connections = std::make_shared<RecordingConnections>();
  vn::test::RecordingLogger log;
};

// Runs `call` and keeps its outcome, so that a case can move the clock while it waits.
struct Outcome {
  bool done = false;
  std::optional<QString> error;
  QCborValue value;
};

// The outcome is taken by value as a shared pointer, so the coroutine can still write to it if a
// failed assertion ends the test early.
QCoro::Task<> keep(QCoro::Task<QCborValue> call, std::shared_ptr<Outcome> outcome) {
  try {
    outcome->value = co_await std::move(call);
  } catch (const vn::toolkit::WindowAnswerError& answer) {
    outcome->error = answer.message();
  }
  // Set last, so whoever sees it true also finds the value or error filled in.
  outcome->done = true;
}

}  // namespace

TEST_F(RemoteDispatchTest, AnUnansweredCommandIsAnErrorAnswerWhenItsTimeRunsOut) {
  struct Case {
    QCborMap payload;
    qint64 waitMs;
  };
  // The timeout is in seconds: 5 gives 5000 ms, also when sent as the text "5". A missing, zero or
  // negative one falls back to 60000 ms.
  for (const Case& c : {Case{{{u"eventType"_s, 11}, {u"timeout"_s, 5}}, 5000},
                        Case{{{u"eventType"_s, 11}}, 60000}, Case{{{u"eventType"_s, 11}, {u"timeout"_s, -3}}, 60000},
                        Case{{{u"eventType"_s, 11}, {u"timeout"_s, 0}}, 60000},
                        Case{{{u"eventType"_s, u"11"_s}, {u"timeout"_s, u"5"_s}}, 5000}}) {
    auto outcome = std::make_shared<Outcome>();
    // The task is not awaited: the coroutine runs at once up to its first wait, so the time limit
    // is already counting when the clock moves.
    keep(send(u"RemotePortForwardCommand"_s, c.payload), outcome);
    // One millisecond before the limit the command must still be open, even after pending events
    // have run; the next millisecond ends it.
    clock->advance(c.waitMs - 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(outcome->done);
    clock->advance(1);
    ASSERT_TRUE(vn::test::waitUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->error, UIEventBus::timeoutText(c.waitMs));
  }
  // Two of the five cases, the number 5 and the text "5", run out at 5000 ms; the count below
  // covers all five.
  EXPECT_EQ(log.matching(u"RemoteWindowMessageDispatch _runMethodRemoteRequest error: "_s +
                         UIEventBus::timeoutText(5000) + u", stackTrace: "_s).size(), 2);
  EXPECT_EQ(log.matching(u"RemoteWindowMessageDispatch _runMethodRemoteRequest error: "_s).size(), 5);
}

TEST_F(RemoteDispatchTest, CommandsReachTheirListenersAsUiEventsOfTheirFeature) {
  QList<VNUIEvent> seen;
  UIEventBus::share().on([&seen](const VNUIEvent& event, std::shared_ptr<UIEventCompleter> completer) {
    seen.append(event);
    // The listener echoes the payload's own "answer", so each case chooses what the session view
    // would reply.
    completer->complete(event.payload.value(u"answer"_s));
  });
  struct Case {
    QString method;
    QString feature;
  };
  for (const Case& c : {Case{u"RemoteDesktopCommand"_s, u"desktop"_s}, Case{u"RemoteCameraCommand"_s, u"camera"_s},
                        Case{u"RemoteCmdCommand"_s, u"cmd2"_s}, Case{u"RemoteSshCommand"_s, u"ssh"_s},
                        Case{u"RemotePortForwardCommand"_s, u"port_forward"_s}, Case{u"RemoteFileCommand"_s, u"file"_s}}) {
    const QCborMap payload{{u"eventType"_s, 12}, {u"path"_s, u"/tmp"_s}, {u"answer"_s, u"ok"_s}};
    EXPECT_EQ(awaitTask(send(c.method, payload)), QCborValue(u"ok"_s));
    EXPECT_EQ(seen.last().feature, c.feature);
    // The event type is picked by number: 12 in the payload arrives as remote_file_list.
    EXPECT_EQ(seen.last().type, VNUIEventType::remote_file_list);
    EXPECT_EQ(seen.last().payload, payload);  // the whole payload, unchanged
  }
  // Without "eventType" the command is a screenshot.
  awaitTask(send(u"RemoteDesktopCommand"_s, {}));
  EXPECT_EQ(seen.last().type, VNUIEventType::remote_screenshot);
  // Plain values go back; a real number or nothing is no answer.
  struct Answer {
    QCborValue given;
    QCborValue answered;
  };
  // Whole numbers, booleans, lists and maps come back as given, while 1.5 and an undefined value
  // both turn into null.
  for (const Answer& a : {Answer{0, 0}, Answer{1, 1}, Answer{1.5, QCborValue(QCborValue::Null)}, Answer{true, true},
                          Answer{QCborArray{1}, QCborArray{1}}, Answer{QCborMap{{u"k"_s, 1}}, QCborMap{{u"k"_s, 1}}},
                          Answer{QCborValue(), QCborValue(QCborValue::Null)}}) {
    EXPECT_EQ(awaitTask(send(u"RemoteDesktopCommand"_s, {{u"answer"_s, a.given}})), a.answered);
  }
}

TEST_F(RemoteDispatchTest, AnUnknownEventTypeOrAFailingListenerIsAnErrorAnswerAtOnce) {
  int fired = 0;
  UIEventBus::share().on([&fired](const VNUIEvent&, std::shared_ptr<UIEventCompleter> completer) {
    ++fired;
    completer->fail(u"no session view for this feature"_s);
  });
  // Neither number is an event type, so the command fails before the bus is asked and the error
  // text names the number.
  for (const qint64 type : {qint64(19), qint64(-1)}) {
    const std::optional<QString> error = errorAnswerOf(send(u"RemoteFileCommand"_s, {{u"eventType"_s, type}}));
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QString::number(type)));
  }
  // Still zero after both commands, which shows that the errors did not come from the listener.
  EXPECT_EQ(fired, 0);
  // Type 13 is known, so this one does reach the listener, and its failure text becomes the error
  // answer unchanged.
  EXPECT_EQ(errorAnswerOf(send(u"RemoteFileCommand"_s, {{u"eventType"_s, 13}})),
            u"no session view for this feature"_s);
  EXPECT_EQ(fired, 1);
}

TEST_F(RemoteDispatchTest, ClosingConnectionsFollowsTheHostAndTheKind) {
  // An empty remoteId closes everything even though a kind is given: the record is "all:1:0", with
  // no trace of kind 3.
  awaitTask(send(u"ClosePluginConnector"_s, {{u"remoteId"_s, QString()}, {u"pluginType"_s, 3}, {u"removePlugin"_s, true}}));
  awaitTask(send(u"ClosePluginConnector"_s, {{u"remoteId"_s, u"A"_s}}));
  awaitTask(send(u"ClosePluginConnector"_s, {{u"remoteId"_s, u"A"_s}, {u"pluginType"_s, 0}, {u"errorMsg"_s, 7}}));
  // Without a kind there is nothing to close, so this call leaves no entry in the list below.
  awaitTask(send(u"ClosePluginTypeConnector"_s, {{u"showErrorMsg"_s, 4}}));
  // The error passed on is "showErrorMsg", 4, and not the 9 in "errorMsg".
  awaitTask(send(u"ClosePluginTypeConnector"_s, {{u"pluginType"_s, 3}, {u"showErrorMsg"_s, 4}, {u"errorMsg"_s, 9}}));
  // Five messages give four entries, in the order they were sent.
  EXPECT_EQ(connections->calls, (QStringList{u"all:1:0"_s, u"host:all:A:0:0"_s, u"host:0:A:0:7"_s, u"type:3:4:0"_s}));
  // A kind outside the feature kinds fails the handler: nothing closes and the sender gets null.
  connections->calls.clear();
  EXPECT_TRUE(awaitTask(send(u"ClosePluginConnector"_s, {{u"remoteId"_s, u"A"_s}, {u"pluginType"_s, 20}})).isNull());
  EXPECT_TRUE(awaitTask(send(u"GetPluginState"_s, {{u"remoteId"_s, u"A"_s}, {u"pluginType"_s, 25}})).isNull());
  EXPECT_TRUE(connections->calls.isEmpty());
}

TEST_F(RemoteDispatchTest, StateErrorCountAndCancelAnswerTheirDefaults) {
  // Without a kind the state is 0 and the error is empty text, and the services are not asked.
  EXPECT_EQ(awaitTask(send(u"GetPluginState"_s, {{u"remoteId"_s, u"A"_s}})), QCborValue(0));
  EXPECT_EQ(awaitTask(send(u"GetPluginError"_s, {{u"remoteId"_s, u"A"_s}})), QCborValue(QString()));
  EXPECT_EQ(awaitTask(send(u"GetPluginState"_s, {{u"remoteId"_s, u"A"_s}, {u"pluginType"_s, 0}})),
            QCborValue(int(PluginState::connecting)));
  EXPECT_EQ(awaitTask(send(u"GetPluginError"_s, {{u"remoteId"_s, u"A"_s}, {u"pluginType"_s, 3}})), QCborValue(QString()));
  EXPECT_EQ(awaitTask(send(u"CountOfPluginConnector"_s, {})), QCborValue(2));
  // An empty remoteId answers false without reaching the services.
  EXPECT_EQ(awaitTask(send(u"CancelChangeControlRequest"_s, {{u"remoteId"_s, QString()}})), QCborValue(false));
  // Of all the calls so far only the state request with a kind was recorded, so the defaults above
  // came from the dispatch itself.
  EXPECT_EQ(connections->calls, QStringList{u"state:0:A"_s});
  // Here the services are asked but have no result, which also counts as false; with a result of
  // true the answer below follows it.
  EXPECT_EQ(awaitTask(send(u"CancelChangeControlRequest"_s, {{u"remoteId"_s, u"A"_s}})), QCborValue(false));
  connections->cancelResult = true;
  EXPECT_EQ(awaitTask(send(u"CancelChangeControlRequest"_s, {{u"remoteId"_s, u"A"_s}})), QCborValue(true));
}

TEST_F(RemoteDispatchTest, WillTerminateAnswersOnlyAfterTheCoreIsReleased) {
  auto outcome = std::make_shared<Outcome>();
  keep(send(u"WillTerminate"_s, {}), outcome);
  // The message is handled in two steps: right after sending, neither the answer nor the release
  // has happened.
  EXPECT_FALSE(outcome->done);
  EXPECT_TRUE(connections->calls.isEmpty());  // not before the next turn of the event loop
  EXPECT_TRUE(vn::test::waitUntil([&] { return outcome->done; }));
  // Exactly one release, already recorded by the time the answer is there.
  EXPECT_EQ(connections->calls, QStringList{u"uninit"_s});
}
