/*
 * Runs LogLogger against real folders and compares the files it leaves with the expected head
 * block and lines. The tests log from their own thread, then let the worker finish, through
 * waitForIdle or by destroying the logger, before they read a file; reading earlier would race
 * with the worker. The fixture's clock starts at 2025-01-02 03:04:05 and moves only when a test
 * advances it, so file names that carry a time can be written out in full. Two tests drive the log
 * through LogFolderServiceFollower instead of calling updateLogPath themselves.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "log_folder_service_follower.h"
#include "log_test_support.h"

#include "await_task.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kHeadRule = u"# ------------------------------ PackageInfo ------------------------------"_s;

// The head block of testHead() as the file must show it, with the empty line after it.
QStringList expectedHead() {
  // The size of this list is also what bodyOf skips, so a line added to the head block must be
  // added here too, or every body in these tests shifts by one.
  return {kHeadRule,
          u"# appName : Vornic"_s,
          u"# buildNumber : 7"_s,
          u"# packageName : vornic"_s,
          u"# version : 1.2.3"_s,
          u"# ------------------------------ DeviceInfo ------------------------------"_s,
          u"# computerName : pc"_s,
          u"# "_s + QString(72, u'-'),
          QString()};
}

// A file shorter than the head gives an empty list, so tests check the size before they index into
// the body.
QStringList bodyOf(const QStringList& lines) { return lines.mid(expectedHead().size()); }

// Cuts off the engine number and time, which leaves the mark and message: "[1] 2025-01-02
// 03:04:05.000 - info -  a" becomes "- info -  a". A line without that prefix is tagged instead,
// so a raw line cannot be mistaken for a formatted one.
QString suffixAfterMark(const QString& line) {
  static const QRegularExpression prefix(
      u"^\\[\\d+\\] \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})? "_s);
  const QRegularExpressionMatch match = prefix.match(line);
  return match.hasMatch() ? line.mid(match.capturedLength()) : u"<unformatted> "_s + line;
}

}  // namespace

TEST_F(LogLoggerTest, LinesCarryEngineTimeAndTheLevelMark) {
  auto logger = makeLogger();
  logger->init(dirPath());
  logger->logInfo(u"[t] [m] hello  "_s);
  logger->logWarning(u"w"_s);
  logger->logError(u"e"_s, u"st"_s);
  logger->logError(u"no trace"_s, std::nullopt);
  logger->logError(u"null trace"_s, u"null"_s);
  // A trace of blanks is neither empty nor "null", yet it must not produce a trace line either.
  logger->logError(u"blank trace"_s, u"  "_s);
  logger->logRaw(u"raw text \t "_s);
  logger->logDebug(u"console only"_s);
  // Nothing is left of this message once its blanks are trimmed, so neither the file nor the
  // console gets a line.
  logger->logInfo(u"  \t "_s);
  logger->logError(u" "_s, u"orphan"_s);  // a blank error line still has a trace: written alone
  logger->waitForIdle();

  const QStringList lines = linesOf(filePath(u"shell.log"_s));
  ASSERT_EQ(lines.mid(0, expectedHead().size()), expectedHead());
  const QStringList body = bodyOf(lines);
  ASSERT_GE(body.size(), 1);
  static const QRegularExpression infoLine(
      uR"(^\[\d+\] \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})? - info -  \[t\] \[m\] hello$)"_s);
  EXPECT_TRUE(infoLine.match(body.at(0)).hasMatch()) << body.at(0).toStdString();
  // The time is the fixture clock's, standing still, so even the milliseconds are known.
  EXPECT_TRUE(body.at(0).startsWith(u"["_s + QString::number(LogLogger::engineNumber()) +
                                    u"] 2025-01-02 03:04:05.000 "_s));

  QStringList marks;
  for (const QString& line : body) marks << suffixAfterMark(line);
  EXPECT_EQ(marks, (QStringList{u"- info -  [t] [m] hello"_s, u"+warning+  w"_s, u"* error *  e"_s,
                                u"# trace #  st"_s, u"* error *  no trace"_s,
                                u"* error *  null trace"_s, u"* error *  blank trace"_s,
                                u"<unformatted> raw text"_s, u"# trace #  orphan"_s}));

  // The console saw every file line plus the debug line, and nothing of the blank ones.
  const QStringList printed = console();
  // The body has nine lines and the debug line makes ten. The head block is in the file but is not
  // echoed, or the count would be higher.
  EXPECT_EQ(printed.size(), body.size() + 1);
  EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [](const QString& line) {
    return suffixAfterMark(line) == u"= debug =  console only"_s;
  }));
  EXPECT_FALSE(lines.join(u'\n').contains(u"console only"_s));
}

TEST_F(LogLoggerTest, EveryStartBeginsAFileAndKeepsThePreviousOneUnderItsTime) {
  {
    auto first = makeLogger();
    first->init(dirPath());
    first->logInfo(u"first run"_s);
  }
  // 61 seconds after 03:04:05 is 03:05:06. The kept file is named after this second start, when it
  // is put aside, and not after the time it was begun.
  _clock->advance(61'000);
  {
    auto second = makeLogger();
    second->init(dirPath());
    second->logInfo(u"second run"_s);
  }
  EXPECT_EQ(logFiles(dirPath()), (QStringList{u"shell.20250102-030506.log"_s, u"shell.log"_s}));
  const QStringList kept = linesOf(filePath(u"shell.20250102-030506.log"_s));
  const QStringList current = linesOf(filePath(u"shell.log"_s));
  EXPECT_EQ(kept.mid(0, expectedHead().size()), expectedHead());
  EXPECT_EQ(current.mid(0, expectedHead().size()), expectedHead());
  ASSERT_EQ(bodyOf(kept).size(), 1);
  EXPECT_TRUE(bodyOf(kept).first().endsWith(u"first run"_s));
  ASSERT_EQ(bodyOf(current).size(), 1);
  EXPECT_TRUE(bodyOf(current).first().endsWith(u"second run"_s));
}

TEST_F(LogLoggerTest, TheLineThatCrossesTheLimitOpensTheNextFile) {
  auto logger = makeLogger();
  logger->init(dirPath());
  const QString filler(999, u'x');
  // Mirrors the logger's own count: the head block uses up part of the limit, and one more
  // character stands for its line end.
  qint64 counted = LogHeadInfo(testHead()).headBlock().size() + 1;
  int written = 0;
  // Every line costs its formatted length plus one.
  const qint64 lineCost = LogLogger::formatLine(LogLevel::info, filler, QDateTime::currentDateTime()).size() + 1;
  // A line that would fill the file exactly still fits, hence <=. The loop stops when one more
  // filler line would pass the limit, so the longer "crossing" line must open the next file.
  while (counted + lineCost <= LogLogger::kMaxFileChars) {
    logger->logInfo(filler);
    counted += lineCost;
    ++written;
  }
  _clock->advance(2'000);
  logger->logInfo(u"crossing"_s + filler);
  logger->logInfo(u"after"_s);
  logger->waitForIdle();

  EXPECT_EQ(logFiles(dirPath()), (QStringList{u"shell.20250102-030407.log"_s, u"shell.log"_s}));
  const QStringList full = linesOf(filePath(u"shell.20250102-030407.log"_s));
  // Fails if the logger starts the new file a line earlier or later than the loop above reckoned.
  EXPECT_EQ(bodyOf(full).size(), written);
  const QStringList fresh = linesOf(filePath(u"shell.log"_s));
  ASSERT_EQ(fresh.mid(0, expectedHead().size()), expectedHead());
  // The crossing line is written whole to the new file, as its first line, and not split or left
  // in the full one.
  ASSERT_EQ(bodyOf(fresh).size(), 2);
  EXPECT_TRUE(bodyOf(fresh).at(0).contains(u"crossing"_s));
  EXPECT_TRUE(bodyOf(fresh).at(1).endsWith(u"after"_s));
}

TEST_F(LogLoggerTest, ARolloverThatCannotRenameKeepsWritingToTheCurrentFile) {
  auto logger = makeLogger();
  logger->init(dirPath());
  // Lets init finish its file first, so that only the rollovers meet the directory made below.
  logger->waitForIdle();
  // The clock stands still, so every rollover wants this one name.
  ASSERT_TRUE(QDir(dirPath()).mkdir(u"shell.20250102-030405.log"_s));
  const QString filler(4'999, u'y');
  // 0x500000 / 5,000 is 1,048, so 1,068 lines are written. Each is longer than 5,000 characters,
  // so the limit is passed by the 1,049th at the latest and later lines are left to try the rename
  // again.
  const int lines = int(LogLogger::kMaxFileChars / 5'000) + 20;
  for (int i = 0; i < lines; ++i) logger->logInfo(QString::number(i) + u' ' + filler);
  logger->waitForIdle();

  const QStringList body = bodyOf(linesOf(filePath(u"shell.log"_s)));
  // No line may be lost or doubled while the rename fails; the numbers checked below also prove
  // the order.
  ASSERT_EQ(body.size(), lines);
  for (int i = 0; i < lines; ++i) {
    ASSERT_TRUE(suffixAfterMark(body.at(i)).startsWith(u"- info -  "_s + QString::number(i) + u' '))
        << i;
  }
  const QStringList printed = console();
  const qsizetype failures = std::count_if(printed.begin(), printed.end(), [](const QString& line) {
    return line.startsWith(
        u"[log_logger] [_renameExistingLogFileIfNeeded] shellFile rename failed, error is : "_s);
  });
  // Tried at the crossing line and again at every later one.
  EXPECT_GE(failures, 2);
  EXPECT_EQ(logFiles(dirPath()), QStringList{u"shell.log"_s});
}

// Owner-only whatever the process umask: a fresh file, and a file of an earlier version that is
// written on because it could not be put aside.
TEST_F(LogLoggerTest, LogFilesAreTheUsersAlone) {
  // Under this mask an ordinary new file would be readable by group and others, so a mode of 0600
  // has to come from the logger.
  const mode_t previousMask = ::umask(022);
  const auto modeOf = [](const QString& path) {
    struct stat info {};
    // A failed stat yields 07777, which equals no expected mode, so a missing file fails the check
    // instead of passing unnoticed.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 07777u;
  };
  {
    auto logger = makeLogger();
    logger->init(dirPath());
    logger->logInfo(u"fresh"_s);
    logger->waitForIdle();
  }
  EXPECT_EQ(modeOf(filePath(u"shell.log"_s)), 0600u);

  QTemporaryDir other;
  ASSERT_TRUE(other.isValid());
  const QString old = QDir(other.path()).filePath(u"shell.log"_s);
  {
    QFile earlier(old);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier line\n");
  }
  // Sets the loose mode explicitly, so the later 0600 shows that the logger tightened a file it
  // did not create.
  ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0644), 0);
  ASSERT_TRUE(QDir(other.path()).mkdir(u"shell.20250102-030405.log"_s));  // the rename cannot happen
  {
    auto logger = makeLogger();
    logger->init(other.path());
    logger->logInfo(u"appended"_s);
    logger->waitForIdle();
  }
  EXPECT_EQ(modeOf(old), 0600u);
  EXPECT_TRUE(linesOf(old).join(u'\n').contains(u"appended"_s));
  ::umask(previousMask);
}

// One caller thread queues 20,000 lines, and checking each index finds a dropped, doubled or
// swapped line. The two spaces before "n=" belong to the level mark.
TEST_F(LogLoggerTest, LinesOfATightLoopArriveCompleteAndInOrder) {
  auto logger = makeLogger();
  logger->init(dirPath());
  for (int i = 0; i < 20'000; ++i) logger->logInfo(u"n="_s + QString::number(i));
  logger->waitForIdle();
  const QStringList body = bodyOf(linesOf(filePath(u"shell.log"_s)));
  ASSERT_EQ(body.size(), 20'000);
  for (int i = 0; i < 20'000; ++i) {
    ASSERT_TRUE(body.at(i).endsWith(u"  n="_s + QString::number(i))) << i;
  }
}

TEST_F(LogLoggerTest, AnUnwritableFolderSendsTheLogToTheFallbackFolder) {
  const QString fallback = filePath(u"support/log"_s);
  QStringList unwritable;
  // A folder below a plain file cannot be made, not even by root.
  writeFile(u"plain"_s, "x");
  unwritable << filePath(u"plain/sub"_s);
  // Permission bits do not stop root from writing, so the read-only folder is a valid case only
  // for other users.
  if (::geteuid() != 0) {
    ASSERT_TRUE(QDir(dirPath()).mkdir(u"readonly"_s));
    ASSERT_EQ(::chmod(filePath(u"readonly"_s).toUtf8().constData(), 0555), 0);
    unwritable << filePath(u"readonly"_s);
  }
  for (const QString& folder : std::as_const(unwritable)) {
    SCOPED_TRACE(folder.toStdString());
    // The previous round left a shell.log here; with it gone, each round begins with no file to
    // put aside.
    QDir(fallback).removeRecursively();
    auto logger = makeLogger();
    logger->setFallbackFolderProvider([fallback] { return fallback; });
    logger->init(folder);
    logger->logInfo(u"goes on"_s);
    logger->waitForIdle();
    EXPECT_EQ(logger->logPath(), fallback);
    const QStringList body = bodyOf(linesOf(fallback + u"/shell.log"_s));
    // The refused folder is reported in the log itself, ahead of the first message, so the new
    // file holds the warning and then "goes on".
    ASSERT_EQ(body.size(), 2);
    EXPECT_TRUE(suffixAfterMark(body.at(0)).startsWith(
        u"+warning+  [log_logger] [_checkDirectoryWritePermission] failed to check directory write permission, error: "_s));
    EXPECT_TRUE(body.at(1).endsWith(u"goes on"_s));

    // The folder it is in already starts no new file.
    logger->updateLogPath(fallback);
    // An empty path counts as no move. With the warning, "goes on" and "same file" in one file,
    // the body below has three lines.
    logger->updateLogPath(QString());
    logger->logInfo(u"same file"_s);
    logger->waitForIdle();
    EXPECT_EQ(logFiles(fallback), QStringList{u"shell.log"_s});
    EXPECT_EQ(bodyOf(linesOf(fallback + u"/shell.log"_s)).size(), 3);
  }
  if (::geteuid() != 0) ::chmod(filePath(u"readonly"_s).toUtf8().constData(), 0755);
}

TEST_F(LogLoggerTest, OnlyTheFirstServiceConnectionMovesTheLog) {
  auto logger = makeLogger();
  logger->init(filePath(u"start"_s));
  int reads = 0;
  QString serviceFolder = filePath(u"service"_s);
  LogFolderServiceFollower follower(*logger, [&]() -> QCoro::Task<QString> {
    ++reads;
    co_return QString(serviceFolder);
  });
  // Status 0 is not a connection: the follower answers false, does not ask for the folder and
  // leaves the first connection still to come.
  EXPECT_FALSE(vn::test::awaitTask(follower.onServiceStatus(0)));
  EXPECT_EQ(logger->logPath(), filePath(u"start"_s));
  EXPECT_TRUE(vn::test::awaitTask(follower.onServiceStatus(1)));
  EXPECT_EQ(logger->logPath(), serviceFolder);
  // From here the reader would name another folder, so a follower that asked again would be caught
  // by the path, the count of reads and the folder on disk.
  serviceFolder = filePath(u"elsewhere"_s);
  EXPECT_FALSE(vn::test::awaitTask(follower.onServiceStatus(1)));
  EXPECT_EQ(logger->logPath(), filePath(u"service"_s));
  EXPECT_EQ(reads, 1);
  logger->logInfo(u"moved"_s);
  logger->waitForIdle();
  // The moved log starts a file with a head of its own in the service folder, and its first body
  // line is the message, with no line about the move before it.
  EXPECT_TRUE(bodyOf(linesOf(filePath(u"service/shell.log"_s))).first().endsWith(u"moved"_s));
  EXPECT_FALSE(QFileInfo::exists(filePath(u"elsewhere"_s)));
}

TEST_F(LogLoggerTest, AServiceWithoutAFolderLeavesTheLogWhereItIs) {
  auto logger = makeLogger();
  logger->init(dirPath());
  LogFolderServiceFollower follower(*logger, []() -> QCoro::Task<QString> { co_return QString(); });
  // True here means that the connection was handled, not that the log moved: the empty folder name
  // leaves the path unchanged.
  EXPECT_TRUE(vn::test::awaitTask(follower.onServiceStatus(1)));
  EXPECT_EQ(logger->logPath(), dirPath());
}

TEST_F(LogLoggerTest, TheUsbIpHelperWritesAFileOfItsOwnNamedAtItsStart) {
  const auto allLogs = [this] {
    return QDir(dirPath()).entryList({u"*.log"_s}, QDir::Files, QDir::Name);
  };
  {
    // The main window's file beside it is left alone.
    auto main = makeLogger();
    main->init(dirPath());
    main->logInfo(u"main window"_s);
  }
  {
    auto helper = makeLogger();
    // Must come before init, because the file's name is chosen when the log moves to its folder.
    helper->setUsbIpMode(true);
    helper->init(dirPath());
    helper->logInfo(u"first helper"_s);
  }
  _clock->advance(61'000);
  {
    auto helper = makeLogger();
    helper->setUsbIpMode(true);
    helper->init(dirPath());
    helper->logInfo(u"second helper"_s);
  }
  // Each helper starts a file named after its own start, 03:04:05 and 03:05:06, and renames
  // nothing. The main window's shell.log therefore keeps its name, where a second main window
  // logger would have put it aside.
  EXPECT_EQ(allLogs(), (QStringList{u"shell.log"_s, u"usbip.20250102-030405.log"_s,
                                    u"usbip.20250102-030506.log"_s}));
  const QStringList first = linesOf(filePath(u"usbip.20250102-030405.log"_s));
  EXPECT_EQ(first.mid(0, expectedHead().size()), expectedHead());
  ASSERT_EQ(bodyOf(first).size(), 1);
  EXPECT_TRUE(bodyOf(first).first().endsWith(u"first helper"_s));
  ASSERT_EQ(bodyOf(linesOf(filePath(u"shell.log"_s))).size(), 1);

  // A full helper file is kept under a name taken at that moment, and the helper goes on in its
  // own file.
  _clock->advance(1'000);
  auto helper = makeLogger();
  helper->setUsbIpMode(true);
  helper->init(dirPath());
  const QString filler(999, u'x');
  const qint64 lineCost =
      LogLogger::formatLine(LogLevel::info, filler, QDateTime::currentDateTime()).size() + 1;
  // Fills the file up to the limit in the same way as the rollover test above, so that the
  // "crossing" line is the one that starts the new file.
  for (qint64 counted = LogHeadInfo(testHead()).headBlock().size() + 1;
       counted + lineCost <= LogLogger::kMaxFileChars; counted += lineCost) {
    helper->logInfo(filler);
  }
  _clock->advance(3'000);
  helper->logInfo(u"crossing"_s + filler);
  helper->logInfo(u"after"_s);
  helper->waitForIdle();
  // The third helper starts at 03:05:07 and its file fills up at 03:05:10. The kept name carries
  // the rollover time twice, once in the base name of the helper mode and once as the time of
  // keeping, while the current file goes on under its start time.
  EXPECT_EQ(allLogs(), (QStringList{u"shell.log"_s, u"usbip.20250102-030405.log"_s,
                                    u"usbip.20250102-030506.log"_s,
                                    u"usbip.20250102-030507.log"_s,
                                    u"usbip.20250102-030510.20250102-030510.log"_s}));
  const QStringList fresh = linesOf(filePath(u"usbip.20250102-030507.log"_s));
  ASSERT_EQ(bodyOf(fresh).size(), 2);
  EXPECT_TRUE(bodyOf(fresh).first().contains(u"crossing"_s));
  ASSERT_EQ(fresh.mid(0, expectedHead().size()), expectedHead());
  EXPECT_TRUE(bodyOf(fresh).last().endsWith(u"after"_s));
  EXPECT_EQ(LogLogger::keptFileName(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))),
            u"shell.20250102-030405.log"_s);
}

// One message is one line: a message carrying line breaks or other control characters cannot
// forge further lines of the file.
TEST_F(LogLoggerTest, ControlCharactersInAMessageAreEscaped) {
  auto logger = makeLogger();
  logger->init(dirPath());
  logger->logInfo(u"a\nb"_s);
  // Written unescaped, this would show up in the file as a second, well-formed error line.
  logger->logWarning(u"x\r\n[1] 2025-01-02 03:04:05.000 * error *  forged"_s);
  // Covers control characters that are not line breaks, a NUL inside the text and U+2028, which is
  // a line separator outside ASCII. The trace is escaped separately from the message, so it has a
  // line break of its own.
  logger->logError(u"bell\x07 nul\x00 sep\u2028 tab\tstays"_s, u"trace\nline"_s);
  logger->waitForIdle();
  QStringList marks;
  for (const QString& line : bodyOf(linesOf(filePath(u"shell.log"_s)))) marks << suffixAfterMark(line);
  // Four calls' worth of marks: info, warning, and the error with its trace. CR and LF become
  // short escapes, the others a backslash, "u" and four hex digits, and the tab stays.
  EXPECT_EQ(marks, (QStringList{u"- info -  a\\nb"_s,
                                u"+warning+  x\\r\\n[1] 2025-01-02 03:04:05.000 * error *  forged"_s,
                                u"* error *  bell\\u0007 nul\\u0000 sep\\u2028 tab\tstays"_s,
                                u"# trace #  trace\\nline"_s}));
}

// The log may move only inside the app's own log folder or the fallback folder.
TEST_F(LogLoggerTest, OnlyFoldersInsideTheLogFolderCountAsTheAppsOwn) {
  auto logger = makeLogger();
  const QString fallback = filePath(u"fallback"_s);
  logger->setFallbackFolderProvider([fallback] { return fallback; });
  logger->init(filePath(u"logs"_s));
  // "logs/../elsewhere" begins inside the folder but leads out of it, so the path has to be
  // resolved before it is compared. "logs-evil" shares the leading text but is a sibling, so a
  // plain prefix test would wrongly accept it. The fallback folder counts even though "logs" is
  // the folder given to init.
  const std::initializer_list<std::pair<QString, bool>> cases = {
      {filePath(u"logs"_s), true},
      {filePath(u"logs/sub"_s), true},
      {filePath(u"fallback/x"_s), true},
      {filePath(u"logs/../elsewhere"_s), false},
      {filePath(u"logs-evil"_s), false},
      {u"/tmp"_s, false},
      {QString(), false},
  };
  for (const auto& [path, inside] : cases) EXPECT_EQ(logger->isInLogFolder(path), inside) << path.toStdString();
  logger->waitForIdle();
}
