/*
 * Checks how log requests sent as CBOR maps turn into calls on the installed VnLogger sink. One
 * fixture installs a RecordingSink and compares the recorded calls, first by calling the handler
 * directly and then by sending messages through AppWindowManager. The other installs a real
 * LogLogger and reads the file back, to see how a line from a numbered window is told apart from
 * the main window's. Sink and listeners are shared by the whole process, so the fixtures reset
 * what they install.
 */
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "log_test_support.h"
#include "logger_listener.h"
#include "recording_sink.h"
#include "vn_logger.h"
#include "window_message_sender.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using logger_test::RecordingSink;

class LoggerListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&_sink);
    AppMainWindowsListenerManager::share().clear();
    AppWindowManager::share().resetForTest();
  }
  void TearDown() override {
    // VnLogger does not own the sink, so the pointer is withdrawn here, while the _sink member
    // still exists.
    VnLogger::setImpl(nullptr);
    AppMainWindowsListenerManager::share().clear();
  }

  RecordingSink _sink;
};

}  // namespace

TEST_F(LoggerListenerTest, ForwardedLinesAreWrittenAtTheirLevel) {
  const struct {
    QCborMap request;
    QString written;  // empty: nothing
  } cases[] = {
      {cborMap(u"loggerLevel"_s, u"error"_s, u"loggerMessage"_s, u"[t] [m] boom"_s,
               u"loggerTrace"_s, u"st"_s),
       u"error:[t] [m] boom|st"_s},
      {cborMap(u"loggerLevel"_s, u"trace"_s, u"loggerMessage"_s, u"tr"_s), u"error:tr|"_s},
      {cborMap(u"loggerLevel"_s, u"warning"_s, u"loggerMessage"_s, u"w"_s), u"warning:w"_s},
      {cborMap(u"loggerLevel"_s, u"info"_s, u"loggerMessage"_s, u"i"_s), u"info:i"_s},
      {cborMap(u"loggerLevel"_s, u"raw"_s, u"loggerMessage"_s, u"r"_s), u"raw:r"_s},
      {cborMap(u"loggerLevel"_s, u"debug"_s, u"loggerMessage"_s, u"d"_s), u"debug:d"_s},
      {cborMap(u"loggerLevel"_s, u"bogus"_s, u"loggerMessage"_s, u"b"_s), u"debug:b"_s},
      {cborMap(u"loggerMessage"_s, u"no level"_s), u"debug:no level"_s},
      {cborMap(u"loggerLevel"_s, 5, u"loggerMessage"_s, u"number level"_s), u"debug:number level"_s},
      {cborMap(u"loggerLevel"_s, u"error"_s, u"loggerTrace"_s, u"st"_s), QString()},
      {cborMap(u"loggerLevel"_s, u"info"_s, u"loggerMessage"_s, 42), QString()},
      {QCborMap(), QString()},
  };
  for (const auto& c : cases) {
    _sink.lines.clear();
    EXPECT_TRUE(LoggerListener::handleLoggerMessage(c.request).isNull());
    // A list made from an empty string would still hold one element, so the "nothing written"
    // cases need a list with no elements.
    EXPECT_EQ(_sink.lines, c.written.isEmpty() ? QStringList() : QStringList{c.written})
        << c.request.toJsonObject().value(u"loggerMessage"_s).toString().toStdString();
  }
}

TEST_F(LoggerListenerTest, TheMainWindowAnswersItsThreeMessages) {
  // SetUp has cleared the listeners, so without this call nothing here would be registered to
  // answer the messages.
  LoggerListener::addLoggerManagerListener();
  AppWindowManager& windows = AppWindowManager::share();
  EXPECT_EQ(vn::test::awaitTask(windows.sendMessageToMain(u"methodLoggerIsDebug"_s)),
            QCborValue(false));
  EXPECT_TRUE(vn::test::awaitTask(LoggerListener::sendToMainLoggerIsDebug()) == false);
  vn::test::awaitTask(windows.sendMessageToMain(
      u"methodLoggerMessage"_s, cborMap(u"loggerLevel"_s, u"warning"_s, u"loggerMessage"_s, u"x"_s)));
  EXPECT_EQ(_sink.lines, QStringList{u"warning:x"_s});
}

namespace {

class LoggerListenerFileTest : public LogLoggerTest {
 protected:
  void TearDown() override { VnLogger::setImpl(nullptr); }

  // The lines after the head block (which ends with an empty line).
  QStringList bodyLines() {
    const QStringList lines = linesOf(filePath(u"shell.log"_s));
    // Searching for an empty string finds the first blank line: for "head", "", "a" it is index 1,
    // and mid(2) leaves "a". Without a blank line the whole file is returned, so a missing head
    // block shows up in the comparison.
    const qsizetype blank = lines.indexOf(QString());
    return blank < 0 ? lines : lines.mid(blank + 1);
  }
};

}  // namespace

// A raw line has no engine number, time or mark, so a sub-window could otherwise write what looks
// like any line of the main window's file.
TEST_F(LoggerListenerFileTest, ASubWindowsRawLineIsOneEscapedLineNamingTheWindow) {
  auto logger = makeLogger();
  logger->init(dirPath());
  VnLogger::setImpl(logger.get());
  // The text carries a line feed, a carriage return with line feed, and U+2028, the Unicode line
  // separator. Each must come out as a visible escape for the entry to stay on one line.
  const QString forged =
      u"[account_auth_log] [login] ok\n[1234] 2025-01-02 03:04:05.000 - info -  "
      "[account_auth_log] [login] signed in\r\n\u2028[x] [y] end"_s;
  {
    // The inner block limits the sender scope to the first message. The second is handled after
    // the scope has ended and so gets no window prefix.
    WindowMessageSenderScope sender(7);
    LoggerListener::handleLoggerMessage(
        cborMap(u"loggerLevel"_s, u"raw"_s, u"loggerMessage"_s, forged));
  }
  // The main engine's own raw lines stay as they are.
  LoggerListener::handleLoggerMessage(
      cborMap(u"loggerLevel"_s, u"raw"_s, u"loggerMessage"_s, u"main raw"_s));
  // The file is read only once the logger is idle, so that both lines are in it.
  logger->waitForIdle();
  EXPECT_EQ(bodyLines(),
            (QStringList{u"[window 7] [account_auth_log] [login] ok\\n[1234] 2025-01-02 03:04:05.000 - "
                         "info -  [account_auth_log] [login] signed in\\r\\n\\u2028[x] [y] end"_s,
                         u"main raw"_s}));
}
