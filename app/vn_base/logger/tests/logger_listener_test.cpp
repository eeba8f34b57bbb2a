#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "logger_listener.h"
#include "recording_sink.h"
#include "vn_logger.h"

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
    EXPECT_EQ(_sink.lines, c.written.isEmpty() ? QStringList() : QStringList{c.written})
        << c.request.toJsonObject().value(u"loggerMessage"_s).toString().toStdString();
  }
}

TEST_F(LoggerListenerTest, TheMainWindowAnswersItsThreeMessages) {
  LoggerListener::addLoggerManagerListener();
  AppWindowManager& windows = AppWindowManager::share();
  EXPECT_EQ(vn::test::awaitTask(windows.sendMessageToMain(u"methodLoggerIsDebug"_s)),
            QCborValue(false));
  EXPECT_TRUE(vn::test::awaitTask(LoggerListener::sendToMainLoggerIsDebug()) == false);
  vn::test::awaitTask(windows.sendMessageToMain(
      u"methodLoggerMessage"_s, cborMap(u"loggerLevel"_s, u"warning"_s, u"loggerMessage"_s, u"x"_s)));
  EXPECT_EQ(_sink.lines, QStringList{u"warning:x"_s});
}
