/*
 * Pins down the logging basics: the numbers and names of the levels, the console text of
 * PrinterLogger, and the way VnLogger passes calls on. The facade tests install a RecordingSink
 * and compare its list, which shows order as well as content. They mix the static methods with the
 * free functions, since both must end in the same sink. TearDown puts the console sink back
 * because the installed sink is process-wide.
 */
#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include <stdexcept>

#include "log_level.h"
#include "printer_logger.h"
#include "recording_sink.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using logger_test::RecordingSink;

class VnLoggerTest : public ::testing::Test {
 protected:
  void TearDown() override { VnLogger::setImpl(nullptr); }
};

}  // namespace

// The numbers are checked in both directions, so reordering the enum fails here even if both
// conversions still agree with each other.
TEST(LogLevel, IndexAndNameAreTheWireValues) {
  const struct {
    LogLevel level;
    int index;
    const char16_t* name;
  } cases[] = {{LogLevel::raw, 0, u"raw"},         {LogLevel::trace, 1, u"trace"},
               {LogLevel::info, 2, u"info"},       {LogLevel::debug, 3, u"debug"},
               {LogLevel::warning, 4, u"warning"}, {LogLevel::error, 5, u"error"}};
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.level), c.index);
    EXPECT_EQ(loggerLevel(c.level), QString::fromUtf16(c.name));
    EXPECT_EQ(logLevelFromIndex(c.index), c.level);
  }
  // An index outside 0 to 5 gives the caller's fallback, or info when none is passed.
  EXPECT_EQ(logLevelFromIndex(-1), LogLevel::info);
  EXPECT_EQ(logLevelFromIndex(6, LogLevel::error), LogLevel::error);
}

TEST(PrinterLogger, PrintsOneLinePerCallInTheConsoleShape) {
  QStringList printed;
  PrinterLogger printer([&](const QString& line) { printed << line; });
  printer.logInfo(u"hello"_s);
  printer.logDebug(u"d"_s);
  printer.logWarning(u"w"_s);
  printer.logRaw(u"r"_s);
  // A missing trace is printed as the word "null", so an error line has the same shape with or
  // without one.
  printer.logError(u"boom"_s, std::nullopt);
  printer.logError(u"boom"_s, u"stack"_s);
  EXPECT_EQ(printed, (QStringList{u"- info -  hello"_s, u"- debug -  d"_s, u"- warning -  w"_s,
                                  u"- raw -  r"_s, u"- error -  boom null"_s,
                                  u"- error -  boom stack"_s}));
}

TEST_F(VnLoggerTest, ForwardsEveryCallToTheInstalledSinkInCallOrder) {
  RecordingSink sink;
  VnLogger::setImpl(&sink);
  VnLogger::info(u"a"_s);
  logDebug(u"from the adapter layer"_s);
  VnLogger::warning(u"c"_s);
  VnLogger::error(u"e1"_s);
  VnLogger::error(u"e2"_s, u"trace"_s);
  // For an exception, the what() text takes the place of the stack trace.
  VnLogger::error(u"e3"_s, std::runtime_error("what"));
  logInfo(u"shortcut"_s);
  logError(u"e4"_s);
  VnLogger::logRaw(u"raw"_s);
  EXPECT_EQ(sink.lines,
            (QStringList{u"info:a"_s, u"debug:from the adapter layer"_s, u"warning:c"_s,
                         u"error:e1|<none>"_s, u"error:e2|trace"_s, u"error:e3|what"_s,
                         u"info:shortcut"_s, u"error:e4|<none>"_s, u"raw:raw"_s}));
}

TEST_F(VnLoggerTest, LinesBeforeInstallationNeverReachTheLaterSink) {
  VnLogger::info(u"early"_s);  // console only
  RecordingSink sink;
  VnLogger::setImpl(&sink);
  VnLogger::info(u"late"_s);
  EXPECT_EQ(sink.lines, QStringList{u"info:late"_s});

  VnLogger::setImpl(nullptr);
  // The cast looks at the concrete type, which proves that removal brings back the console printer
  // and not merely some other sink.
  EXPECT_NE(dynamic_cast<PrinterLogger*>(&VnLogger::impl()), nullptr);
  VnLogger::info(u"after removal"_s);
  EXPECT_EQ(sink.lines.size(), 1);
}
