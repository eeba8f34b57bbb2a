/*
 * Drives window messages in both directions through the fake host: sends are checked by the calls
 * that reach `host`, receipts by feeding `host.receiver` a method, a payload and a sender id.
 * Parameterised rows cover how a target text is resolved, for a sub-window and for the main
 * window. The remaining tests cover local dispatch, payload conversion, handler failures and
 * listing order. A role has to be taken before the first message, and `printed` shows which
 * failures are reported and which stay silent.
 */
#include "await_task.h"
#include "sub_response_exception.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

struct SubSendCase {
  // Becomes part of the test's name, so it must be unique within the suite and hold only letters,
  // digits and underscores.
  const char* name;
  QString target;
  QList<qint64> open;
  bool invoked;
  qint64 invokedTarget;
  // How often the host was asked for its open windows, which tells a target refused by its text
  // from one looked up and not found.
  int listRequests;
  QString printed;
};

class SubWindowSendTest : public WindowMessagingTest, public ::testing::WithParamInterface<SubSendCase> {};

}  // namespace

TEST_P(SubWindowSendTest, RoutesByTarget) {
  const SubSendCase& c = GetParam();
  becomeSubWindow();
  host.openIds = c.open;
  host.answer = [](const FakeMultiWindow::Call&) { return QCborValue(u"answer"_s); };
  const QCborValue result = awaitTask(AppSubWindowCore::share().sendMessage(
      u"ping"_s, cborMap(u"methodTargetId"_s, u"mine"_s, u"x"_s, 1), c.target));
  EXPECT_EQ(host.listRequests, c.listRequests);
  // Has to be an ASSERT: the checks below call first(), which needs a non-empty list.
  ASSERT_EQ(host.calls.size(), c.invoked ? 1 : 0);
  if (c.invoked) {
    EXPECT_EQ(result.toString(), u"answer"_s);
    EXPECT_EQ(host.calls.first().target, c.invokedTarget);
    // Whatever the caller put there, a sub-window names no particular handler.
    EXPECT_EQ(host.calls.first().arguments.toMap().value(u"methodTargetId"_s).toString(),
              u"notConfig"_s);
    EXPECT_EQ(host.calls.first().arguments.toMap().value(u"x"_s).toInteger(), 1);
  } else {
    EXPECT_TRUE(result.isNull());
  }
  EXPECT_EQ(printed.join(u'|'), c.printed);
}

// The two main-window rows leave `open` empty, so their success shows that window 0 needs no
// lookup. "3" is looked up once in {3, 5} and called; "7" is looked up once in {3}, not found, and
// printed. "abc" and "-1" are dropped before any lookup and without a printed line.
INSTANTIATE_TEST_SUITE_P(
    Targets, SubWindowSendTest,
    ::testing::Values(SubSendCase{"emptyIsMainWithoutListing", u""_s, {}, true, 0, 0, u""_s},
                      SubSendCase{"zero", u"0"_s, {}, true, 0, 0, u""_s},
                      SubSendCase{"openSibling", u"3"_s, {3, 5}, true, 3, 1, u""_s},
                      SubSendCase{"closedSibling", u"7"_s, {3}, false, 0, 1, u"目标窗口id7不存在"_s},
                      SubSendCase{"notANumber", u"abc"_s, {3}, false, 0, 0, u""_s},
                      SubSendCase{"minusOne", u"-1"_s, {3}, false, 0, 0, u""_s}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

struct MainSendCase {
  const char* name;
  QString toWindowId;
  QCborMap payload;
  QList<qint64> open;
  bool invoked;
  QString printed;
};

class MainWindowSendTest : public WindowMessagingTest, public ::testing::WithParamInterface<MainSendCase> {};

}  // namespace

TEST_P(MainWindowSendTest, RoutesByTargetOrPayload) {
  const MainSendCase& c = GetParam();
  becomeMainWindow();
  host.openIds = c.open;
  const QCborValue result = awaitTask(
      AppWindowManager::share().sendMessageToSub(u"ping"_s, c.toWindowId, c.payload));
  ASSERT_EQ(host.calls.size(), c.invoked ? 1 : 0);
  if (c.invoked) {
    // Both rows that reach the host mean window 3, one by the explicit target and one by the
    // payload's subWindowId.
    EXPECT_EQ(host.calls.first().target, 3);
    // The main window passes the payload unchanged.
    EXPECT_EQ(host.calls.first().arguments.toMap(), c.payload);
  }
  // No host.answer is set in this test, so null is expected even on the rows that were delivered.
  EXPECT_TRUE(result.isNull());
  EXPECT_EQ(printed.join(u'|'), c.printed);
}

// Here "0" is treated as a sub-window id that is not open, not as a local call: with {3} open it
// gives the same message as "7". A text that is not a number again fails without a message.
INSTANTIATE_TEST_SUITE_P(
    Targets, MainWindowSendTest,
    ::testing::Values(
        MainSendCase{"explicitTarget", u"3"_s, {}, {3}, true, u""_s},
        MainSendCase{"subWindowIdInPayload", u""_s, cborMap(u"subWindowId"_s, 3), {3}, true, u""_s},
        MainSendCase{"closedWindow", u"7"_s, {}, {3}, false, u"目标窗口id7不存在"_s},
        MainSendCase{"noTarget", u""_s, cborMap(u"other"_s, 1), {3}, false, u"缺少目标窗口id"_s},
        MainSendCase{"notANumber", u"x"_s, {}, {3}, false, u""_s},
        MainSendCase{"mainWindowItself", u"0"_s, {}, {3}, false, u"目标窗口id0不存在"_s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowMessagingTest, MainWindowSendsToItselfByLocalDispatch) {
  becomeMainWindow();
  AppMainWindowsListenerManager::share().addMethodListener(
      u"echo"_s, syncWindowMethod([](const QCborMap& p) { return p.value(u"v"_s); }));
  EXPECT_EQ(awaitTask(AppWindowManager::share().sendMessageToMain(u"echo"_s, cborMap(u"v"_s, 9)))
                .toInteger(),
            9);
  // The answer 9 came from the listener in this engine's own table, so nothing may have gone
  // through the host.
  EXPECT_TRUE(host.calls.isEmpty());
}

// An unreadable payload does not stop the call: the handler still runs for each of the three, with
// an empty map.
TEST_F(WindowMessagingTest, ReceiverGetsAnEmptyMapForPayloadsItCannotRead) {
  becomeSubWindow();
  QList<QCborMap> seen;
  AppSubWindowsListenerManager::share().addMethodListener(
      u"look"_s, syncWindowMethod([&seen](const QCborMap& p) {
        seen.append(p);
        return QCborValue(true);
      }));
  QCborMap integerKey;
  integerKey.insert(qint64(1), u"one"_s);
  awaitTask(host.receiver(u"look"_s, integerKey, 0));
  awaitTask(host.receiver(u"look"_s, QCborValue(u"text"_s), 0));
  awaitTask(host.receiver(u"look"_s, QCborValue(), 0));
  ASSERT_EQ(seen.size(), 3);
  for (const QCborMap& payload : seen) EXPECT_TRUE(payload.isEmpty());
  // Three bad payloads but a single printed line; the test fixes the count and the prefix, not the
  // rest of the text.
  ASSERT_EQ(printed.size(), 1);
  EXPECT_TRUE(printed.first().startsWith(u"AppSubWindowCore: 参数格式转换错误: "_s));
}

TEST_F(WindowMessagingTest, ReceiverKeepsValueKinds) {
  becomeMainWindow();
  QCborMap seen;
  AppMainWindowsListenerManager::share().addMethodListener(
      u"kinds"_s, syncWindowMethod([&seen](const QCborMap& p) {
        seen = p;
        return QCborValue(QCborValue::Null);
      }));
  // 1 and 1.0 sit side by side because they must stay integer and double; a pass through JSON
  // would also lose the byte array's type.
  const QCborMap payload = cborMap(u"i"_s, 1, u"d"_s, 1.0, u"b"_s, QByteArray("x"), u"t"_s, u"x"_s,
                                   u"n"_s, QCborValue(QCborValue::Null));
  awaitTask(host.receiver(u"kinds"_s, payload, 2));
  EXPECT_TRUE(seen.value(u"i"_s).isInteger());
  EXPECT_TRUE(seen.value(u"d"_s).isDouble());
  EXPECT_TRUE(seen.value(u"b"_s).isByteArray());
  EXPECT_TRUE(seen.value(u"t"_s).isString());
  // A dropped key would read as undefined, for which isNull() is false, so this also proves that
  // the key arrived.
  EXPECT_TRUE(seen.value(u"n"_s).isNull());
}

TEST_F(WindowMessagingTest, HandlerErrorsAreAnsweredNullAndPrinted) {
  becomeMainWindow();
  AppMainWindowsListenerManager::share().addMethodListener(
      u"boom"_s, syncWindowMethod([](const QCborMap&) -> QCborValue {
        throw std::runtime_error("bad");
      }));
  // An ordinary exception ends at the receiver: the sender gets null, and the exception's text
  // appears only in the debug line.
  EXPECT_TRUE(awaitTask(host.receiver(u"boom"_s, QCborMap(), 1)).isNull());
  EXPECT_EQ(printed, QStringList{u"主窗口要执行的函数boom报错了: bad"_s});
}

// A handler's error answer is no handler error: both tables let it through to the sender, in
// process and from another engine alike.
TEST_F(WindowMessagingTest, ErrorAnswersPassThroughBothTables) {
  becomeMainWindow();
  AppMainWindowsListenerManager::share().addMethodListener(
      u"refuse"_s, syncWindowMethod([](const QCborMap&) -> QCborValue {
        throw SubResponseException(u"no listener answered"_s);
      }));
  // The first pass calls the main table in process, the second enters through the receiver as
  // window 4; both must throw the same message.
  for (const bool inProcess : {true, false}) {
    try {
      if (inProcess) {
        awaitTask(AppWindowManager::share().sendMessageToMain(u"refuse"_s));
      } else {
        awaitTask(host.receiver(u"refuse"_s, QCborMap(), 4));
      }
      // Reached only if nothing was thrown; without it a swallowed error would let the test pass.
      ADD_FAILURE() << "no error answer";
    } catch (const vn::toolkit::WindowAnswerError& answer) {
      EXPECT_EQ(answer.message(), u"no listener answered"_s);
    }
  }
  // The same test now changes role, so the refusal goes through the sub-window table, with the
  // main window (0) as sender.
  becomeSubWindow();
  AppSubWindowsListenerManager::share().addMethodListener(
      u"refuse"_s, syncWindowMethod([](const QCborMap&) -> QCborValue {
        throw SubResponseException(u"bad eventType"_s);
      }));
  EXPECT_THROW(awaitTask(host.receiver(u"refuse"_s, QCborMap(), 0)), vn::toolkit::WindowAnswerError);
  // Covers all three refusals above: unlike the runtime_error case, none may leave a debug line.
  EXPECT_TRUE(printed.isEmpty());
}

// "b" is registered before "a", so a table that sorted its names would fail.
TEST_F(WindowMessagingTest, TheTableListsItsRegistrationsInOrder) {
  AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
  table.addMethodListener(u"b"_s, syncWindowMethod([](const QCborMap&) { return QCborValue(); }));
  table.addMethodListener(u"a"_s, syncWindowMethod([](const QCborMap&) { return QCborValue(); }));
  EXPECT_EQ(table.methodNames(), (QStringList{u"b"_s, u"a"_s}));
}
