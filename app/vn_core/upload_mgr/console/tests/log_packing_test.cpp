#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

#include <memory>

#include "await_task.h"
#include "log_zip_packer.h"
#include "log_zip_port.h"
#include "manual_time_source.h"
#include "module_places.h"
#include "temp_dir_test.h"
#include "upload_log_files_utils.h"
#include "upload_log_sources.h"
#include "zip_listing.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kLogMiB = 1024 * 1024;

// 2025-01-02 03:04:05 local time.
const qint64 kNow = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)).toMSecsSinceEpoch();

class LogPackingTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    QDir().mkpath(logDir());
    QDir().mkpath(tmpDir());
    _oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmpDir().toLocal8Bit());
    _oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", filePath(u"cache"_s).toLocal8Bit());
    UploadLogEnvironment::setSources({[this] { return userId; }, [this] { return fastCode; },
                                      [] { return u"2.1.0.77"_s; }, [this] { return logDir(); },
                                      {}, {}});
  }
  void TearDown() override {
    UploadLogEnvironment::setSources({});
    qputenv("TMPDIR", _oldTmp);
    qputenv("XDG_CACHE_HOME", _oldCache);
  }
  QByteArray _oldCache;

  QString logDir() const { return filePath(u"logs"_s); }
  QString tmpDir() const { return filePath(u"tmp"_s); }

  // A log file of `bytes` aged `ageMs` before now.
  QString addLog(const QString& name, qint64 ageMs, const QByteArray& bytes = "line\n") const {
    const QString path = QDir(logDir()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Written out first, so that closing does not touch the time again.
    file.flush();
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(kNow - ageMs), QFileDevice::FileModificationTime);
    return path;
  }

  static QByteArray text(qint64 size) {
    const QByteArray line = "2025/01/02 03:04:05 [shell] [main] a line of the log file\n";
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() + line.size() <= size) bytes += line;
    bytes += QByteArray(size - bytes.size(), 'x');
    return bytes;
  }
  // Bytes that no archive can shrink.
  static QByteArray noise(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
  }

  QString userId;
  QString fastCode;
  std::shared_ptr<vn::toolkit::ManualTimeSource> _clock =
      std::make_shared<vn::toolkit::ManualTimeSource>(kNow);
  vn::toolkit::ScopedTimeSource _clockGuard{_clock};

 private:
  QByteArray _oldTmp;
};

TEST_F(LogPackingTest, RecentFilesCountWholeHoursAndSkipOtherEntries) {
  addLog(u"exact.log"_s, 72 * kHour);
  addLog(u"almost.log"_s, 72 * kHour + 59 * kMinute);
  addLog(u"old.log"_s, 73 * kHour);
  addLog(u"notes.txt"_s, kHour);
  addLog(u"rotated.log.1"_s, kHour);
  QDir(logDir()).mkpath(u"folder.log"_s);
  QDir(logDir()).mkpath(u"sub"_s);
  QFile inner(QDir(logDir()).filePath(u"sub/inner.log"_s));
  ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
  inner.close();

  QStringList names;
  for (const auto& file : UploadLogFilesUtils::getRecentLogFiles(logDir(), 3)) names << file.baseName;
  names.sort();
  EXPECT_EQ(names, (QStringList{u"almost.log"_s, u"exact.log"_s}));
  EXPECT_TRUE(UploadLogFilesUtils::getRecentLogFiles(logDir(), 0).isEmpty());
  EXPECT_TRUE(UploadLogFilesUtils::getRecentLogFiles(filePath(u"missing"_s), 3).isEmpty());
}

TEST_F(LogPackingTest, ArchiveNameNamesTheOwnerVersionAndTime) {
  struct Case {
    QString userId;
    QString fastCode;
    QString expected;
  };
  const QList<Case> cases{
      {u"u-42"_s, u"123456"_s, u"u-42-2.1.0.77-win-20250102-030405.zip"_s},
      {u""_s, u"123456"_s, u"k123456-2.1.0.77-win-20250102-030405.zip"_s},
      {u""_s, u"K99"_s, u"K99-2.1.0.77-win-20250102-030405.zip"_s},
      {u""_s, u""_s, u"k-2.1.0.77-win-20250102-030405.zip"_s},
  };
  for (const Case& c : cases) {
    userId = c.userId;
    fastCode = c.fastCode;
    EXPECT_EQ(UploadLogFilesUtils::getZipName(), c.expected) << c.userId.toStdString();
  }
}

TEST_F(LogPackingTest, PackagesTheRecentLogsInTheWorkingFolder) {
  addLog(u"shell.log"_s, kHour);
  addLog(u"tarvel_service.log"_s, 2 * kHour);
  addLog(u"old.log"_s, 100 * kHour);
  addLog(u"readme.txt"_s, kHour);
  const QString archive = vn::test::awaitTask(UploadLogFilesUtils::packageLogs(3));
  // In the user's own cache folder, private, and nothing in the shared temporary folder.
  EXPECT_EQ(QFileInfo(archive).absolutePath(), filePath(u"cache/Vornic/log_upload"_s));
  const QFileDevice::Permissions groupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_EQ(QFile::permissions(QFileInfo(archive).absolutePath()) & groupAndOthers, QFileDevice::Permissions());
  EXPECT_EQ(QFile::permissions(archive) & groupAndOthers, QFileDevice::Permissions());
  EXPECT_TRUE(QDir(tmpDir()).isEmpty());
  EXPECT_TRUE(QFileInfo(archive).fileName().startsWith(u"k-2.1.0.77-win-"_s));
  // Newest first.
  EXPECT_EQ(vn::test::zipEntryNames(archive), (QStringList{u"shell.log"_s, u"tarvel_service.log"_s}));
}

TEST_F(LogPackingTest, NoRecentLogGivesAnEmptyArchive) {
  addLog(u"old.log"_s, 80 * kHour);
  const QString archive = vn::test::awaitTask(UploadLogFilesUtils::packageLogs(3));
  ASSERT_TRUE(QFileInfo::exists(archive));
  EXPECT_EQ(vn::test::zipEntryNames(archive), QStringList());
}

TEST_F(LogPackingTest, ThreeTwentyMebibyteTextFilesAreAllPacked) {
  addLog(u"a.log"_s, kHour, text(20 * kLogMiB));
  addLog(u"b.log"_s, 2 * kHour, text(20 * kLogMiB));
  addLog(u"c.log"_s, 3 * kHour, text(20 * kLogMiB));
  addLog(u"d.log"_s, 4 * kHour);  // after the limit was reached: left out
  const QString archive =
      vn::test::awaitTask(UploadLogFilesUtils::packageLogs(3), std::chrono::seconds(60));
  EXPECT_EQ(vn::test::zipEntryNames(archive), (QStringList{u"a.log"_s, u"b.log"_s, u"c.log"_s}));
  EXPECT_LE(QFileInfo(archive).size(), vn::upload_log::kMaxZipBytes);
}

TEST_F(LogPackingTest, AnOversizedArchiveKeepsTheNewestOfEachPrefixThenNewestFirst) {
  // Newest first: big1, big2, the must-keep set (tarvel_service the oldest of all), big3, shell_old.
  addLog(u"big1.log"_s, 1 * kMinute, noise(20 * kLogMiB));
  addLog(u"big2.log"_s, 2 * kMinute, noise(20 * kLogMiB));
  addLog(u"shell_new.log"_s, 3 * kMinute, noise(64 * 1024));
  addLog(u"history.log"_s, 4 * kMinute);
  addLog(u"remote_file.log"_s, 5 * kMinute);
  addLog(u"dragserver.log"_s, 6 * kMinute);
  addLog(u"desktop.agent.log"_s, 7 * kMinute);
  addLog(u"checkupdate.log"_s, 8 * kMinute);
  addLog(u"big3.log"_s, 9 * kMinute, noise(20 * kLogMiB));
  addLog(u"shell_old.log"_s, 10 * kMinute);
  addLog(u"tarvel_service.log"_s, 11 * kMinute);

  const QString archive =
      vn::test::awaitTask(UploadLogFilesUtils::packageLogs(3), std::chrono::seconds(100));
  EXPECT_EQ(vn::test::zipEntryNames(archive),
            (QStringList{u"shell_new.log"_s, u"history.log"_s, u"remote_file.log"_s,
                         u"dragserver.log"_s, u"desktop.agent.log"_s, u"checkupdate.log"_s,
                         u"tarvel_service.log"_s, u"big1.log"_s, u"big2.log"_s}));
  EXPECT_LE(QFileInfo(archive).size(), vn::upload_log::kMaxZipBytes);
  // The trial archive is gone.
  const QStringList left = QDir(QFileInfo(archive).absolutePath()).entryList(QDir::Files);
  EXPECT_EQ(left, QStringList{QFileInfo(archive).fileName()});
}

TEST_F(LogPackingTest, AFileThatVanishesStopsThePackingWithAnError) {
  const QList<vn::upload_log::LogFileEntry> files{
      {QDir(logDir()).filePath(u"gone.log"_s), u"gone.log"_s, 10, kNow}};
  const QString archive = QDir(tmpDir()).filePath(u"x.zip"_s);
  EXPECT_THROW(vn::upload_log::writeZip(archive, files), vn::upload_log::LogZipError);
}

// libzip comes from a module that the first archive opens. The build's gives both calls; a place
// without it says why, and a pack then fails as an archive that cannot be written, with that
// reason in the error the upload logs.
TEST_F(LogPackingTest, WithoutItsModuleAPackFailsAsAnUnwritableArchiveAndSaysWhy) {
  const vn::upload_log::ZipTable* table = vn::upload_log::zipTable();
  ASSERT_NE(table, nullptr) << vn::upload_log::zipLoadError().toStdString();
  EXPECT_NE(table->opens, nullptr);
  EXPECT_NE(table->write, nullptr);

  vn::test::expectNoModuleFromPlacesWithout(u"libvn_log_zip.so"_s, [](const QStringList& paths, QString* error) {
    return vn::upload_log::openZipModule(paths, error) != nullptr;
  });

  QString why;
  const vn::upload_log::ZipTable* none =
      vn::upload_log::openZipModule({filePath(u"no-module/libvn_log_zip.so"_s)}, &why);
  ASSERT_EQ(none, nullptr);
  const QString archive = QDir(tmpDir()).filePath(u"x.zip"_s);
  try {
    vn::upload_log::requireZipTable(none, why, archive);
    ADD_FAILURE() << "a pack without its module went on";
  } catch (const vn::upload_log::LogZipError& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()), u"cannot write "_s + archive + u": the log zip module is missing"_s);
  }
}

}  // namespace
