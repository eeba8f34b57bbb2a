// The reduction of an oversized log archive works on each entry's share of the archive instead
// of writing a trial archive per added file; these cases hold it to the zip format and to the
// selection that trial archives give.
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>

#include "log_zip_packer.h"
#include "temp_dir_test.h"
#include "zip_entry_sizes.h"
#include "zip_listing.h"
#include "qstring_print.h"

using namespace Qt::Literals::StringLiterals;

namespace reduction_test {

using vn::upload_log::kMaxZipBytes;
using vn::upload_log::LogFileEntry;

constexpr qint64 kReductionMiB = 1024 * 1024;
constexpr qint64 kReductionMinute = 60'000;
const qint64 kReductionNow = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)).toMSecsSinceEpoch();

QByteArray randomBytes(qint64 size, quint32 seed) {
  QByteArray bytes(size + 4, Qt::Uninitialized);
  QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  bytes.truncate(size);
  return bytes;
}

QByteArray logText(qint64 size) {
  const QByteArray line = "2025/03/04 05:06:07 [desktop] [onFrame] frame 1234 decoded in 3 ms\n";
  QByteArray bytes = line.repeated(size / line.size() + 1);
  bytes.truncate(size);
  return bytes;
}

class ZipSizeReductionTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    vn::test::TempDirTest::SetUp();
    QDir().mkpath(logs());
    QDir().mkpath(work());
  }
  QString logs() const { return filePath(u"logs"_s); }
  QString work() const { return filePath(u"work"_s); }

  // A log aged `minutes` (newer files have fewer).
  LogFileEntry addLog(const QString& name, int minutes, const QByteArray& bytes) const {
    const QString path = QDir(logs()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.flush();
    const qint64 modified = kReductionNow - minutes * kReductionMinute;
    file.setFileTime(QDateTime::fromMSecsSinceEpoch(modified), QFileDevice::FileModificationTime);
    return {path, name, bytes.size(), modified};
  }

  qint64 shareOf(const LogFileEntry& file) const {
    return vn::upload_log::measureZipEntryShare(file, QDir(work()).filePath(u"measure.zip"_s));
  }

  QList<LogFileEntry> newestFirst() const {
    QList<LogFileEntry> files = vn::upload_log::recentLogFiles(logs(), 3, kReductionNow);
    std::stable_sort(files.begin(), files.end(),
                     [](const LogFileEntry& a, const LogFileEntry& b) { return a.modifiedMs > b.modifiedMs; });
    return files;
  }

  // The selection as trial archives make it: the newest file of each must-keep prefix, then each
  // further file newest first, a whole archive written per file, until one passes the limit.
  // Empty when not even the first trial stays within it.
  QStringList selectionByTrialArchives() const {
    const QList<LogFileEntry> files = newestFirst();
    QList<LogFileEntry> chosen;
    const QStringList prefixes = vn::upload_log::mustKeepPrefixes();
    for (const QString& prefix : prefixes) {
      for (const LogFileEntry& file : files) {
        if (!file.baseName.startsWith(prefix)) continue;
        if (!chosen.contains(file)) chosen.append(file);
        break;
      }
    }
    // The order in which the files were taken: newest first over all prefixes.
    std::stable_sort(chosen.begin(), chosen.end(), [&](const LogFileEntry& a, const LogFileEntry& b) {
      return files.indexOf(a) < files.indexOf(b);
    });
    const QString trial = QDir(work()).filePath(u"trial.zip"_s);
    bool anyKept = false;
    for (const LogFileEntry& file : files) {
      if (chosen.contains(file)) continue;
      chosen.append(file);
      vn::upload_log::writeZip(trial, chosen);
      const bool fits = QFileInfo(trial).size() <= kMaxZipBytes;
      QFile::remove(trial);
      if (!fits) {
        chosen.removeLast();
        break;
      }
      anyKept = true;
    }
    QStringList names;
    if (anyKept) {
      for (const LogFileEntry& file : chosen) names << file.baseName;
    }
    return names;
  }

  // Every entry holds exactly the bytes of its log.
  void expectEntriesMatchTheLogs(const QString& archive) const {
    const QHash<QString, QByteArray> contents = vn::test::zipEntryContents(archive);
    const QStringList names = vn::test::zipEntryNames(archive);
    EXPECT_EQ(contents.size(), names.size());
    for (const QString& name : names) {
      QFile log(QDir(logs()).filePath(name));
      ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << name.toStdString();
      EXPECT_TRUE(contents.value(name) == log.readAll()) << name.toStdString();
    }
  }
};

TEST_F(ZipSizeReductionTest, EntrySharesAreTheZipRecordsAroundTheData) {
  const QList<LogFileEntry> files{
      addLog(u"text.log"_s, 1, logText(300 * 1024)),
      addLog(u"noise.log"_s, 2, randomBytes(200 * 1024, 5)),
      addLog(u"empty.log"_s, 3, {}),
      addLog(u"tiny.log"_s, 4, "hi\n"),
      addLog(u"журнал.log"_s, 5, logText(5000)),
      addLog(QString(u'n').repeated(180) + u".log"_s, 6, randomBytes(3000, 6)),
  };
  const QString archive = QDir(work()).filePath(u"all.zip"_s);
  vn::upload_log::writeZip(archive, files);

  // libzip writes no extra field and no data descriptor for these entries: the share is both
  // headers with the name plus the data as stored.
  int error = 0;
  zip_t* reader = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
  ASSERT_NE(reader, nullptr);
  const auto shares = vn::upload_log::zipEntryShares(archive);
  ASSERT_TRUE(shares);
  qint64 total = vn::upload_log::kZipEndRecordBytes;
  for (const LogFileEntry& file : files) {
    const QByteArray name = file.baseName.toUtf8();
    zip_stat_t stat;
    ASSERT_EQ(zip_stat(reader, name.constData(), 0, &stat), 0) << name.constData();
    const qint64 expected = vn::upload_log::kZipLocalHeaderBytes +
                            vn::upload_log::kZipCentralHeaderBytes + 2 * name.size() +
                            qint64(stat.comp_size);
    EXPECT_EQ(shareOf(file), expected) << name.constData();
    EXPECT_EQ(shares->value(name).bytes, expected) << name.constData();
    total += expected;
  }
  zip_discard(reader);
  EXPECT_EQ(QFileInfo(archive).size(), total);
}

TEST_F(ZipSizeReductionTest, ArchivesTheReaderDoesNotFollowGiveNoShares) {
  const auto write = [this](const QString& name, const QByteArray& bytes) {
    return vn::test::TempDirTest::writeFile(u"work/"_s + name, bytes);
  };
  const LogFileEntry log = addLog(u"a.log"_s, 1, logText(4000));
  const QString good = QDir(work()).filePath(u"good.zip"_s);
  vn::upload_log::writeZip(good, {log});
  QFile goodFile(good);
  ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
  const QByteArray bytes = goodFile.readAll();

  const QList<std::pair<QString, QByteArray>> cases{
      {u"missing.zip"_s, {}},
      {u"empty.zip"_s, QByteArray()},
      {u"text.zip"_s, "not an archive at all, just some words"},
      {u"cut.zip"_s, bytes.left(bytes.size() - 10)},
      {u"commented.zip"_s, bytes.left(bytes.size() - 2) + QByteArray("\x03\x00" "abc", 5)},
      {u"central-cut.zip"_s, bytes.left(bytes.size() - 30) + bytes.right(22)},
  };
  for (const auto& [name, content] : cases) {
    const QString path = name == u"missing.zip"_s ? QDir(work()).filePath(name) : write(name, content);
    EXPECT_FALSE(vn::upload_log::zipEntryShares(path)) << name.toStdString();
  }
  EXPECT_TRUE(vn::upload_log::zipEntryShares(good));

  // With no shares to take over, the reduction measures and compresses the files itself.
  const LogFileEntry shell = addLog(u"shell.log"_s, 2, logText(1000));
  const QString garbage = write(u"garbage.zip"_s, "PK garbage");
  const QString result = vn::upload_log::reduceToLimit({log, shell}, work(), garbage, u"garbage.zip"_s);
  EXPECT_EQ(vn::test::zipEntryNames(result), (QStringList{u"shell.log"_s, u"a.log"_s}));
  expectEntriesMatchTheLogs(result);
}

// Files that no archive shrinks, the last one sized so that its archive is exactly at the limit
// or one byte past it: the selection is the one trial archives give, and the limit holds.
TEST_F(ZipSizeReductionTest, SelectionEqualsTrialArchivesAtTheLimit) {
  struct Case {
    const char* name;
    qint64 overBy;  // bytes the archive with the boundary file is past the limit
    bool boundaryKept;
  };
  const QList<Case> cases{{"exactly at the limit", 0, true}, {"one byte past it", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(logs()).removeRecursively();
    QDir().mkpath(logs());
    const QList<LogFileEntry> fixed{
        addLog(u"shell.log"_s, 1, logText(1024)),
        addLog(u"history.log"_s, 2, randomBytes(32 * 1024, 1)),
        addLog(u"big1.log"_s, 3, randomBytes(25 * kReductionMiB, 2)),
        addLog(u"big2.log"_s, 4, randomBytes(25 * kReductionMiB - 300 * 1024, 3)),
    };
    // A small file after the boundary one would still fit when the boundary file does not:
    // the reduction stops at the first file that does not fit all the same.
    addLog(u"tail.log"_s, 6, "t\n");
    qint64 room = kMaxZipBytes - vn::upload_log::kZipEndRecordBytes;
    for (const LogFileEntry& file : fixed) room -= shareOf(file);
    const qint64 target = room + c.overBy;

    // The longest prefix of one random buffer whose share is at most the target; a name one
    // letter longer steps over a gap in the shares that deflate's block headers leave.
    const QByteArray source = randomBytes(room, 4);
    bool found = false;
    QString name;
    for (int pad = 0; pad < 4 && !found; ++pad) {
      name = u"boundary"_s + QString(u'_').repeated(pad) + u".log"_s;
      qint64 low = 0;
      qint64 high = room;
      while (low < high) {
        const qint64 middle = (low + high + 1) / 2;
        if (shareOf(addLog(name, 5, source.left(middle))) <= target) {
          low = middle;
        } else {
          high = middle - 1;
        }
      }
      found = shareOf(addLog(name, 5, source.left(low))) == target;
      if (!found) QFile::remove(QDir(logs()).filePath(name));
    }
    ASSERT_TRUE(found);
    // The sizes stay below the limit, so the first archive holds every file and passes the limit
    // (by the tail's share at least): the reduction decides.
    qint64 rawTotal = 0;
    for (const LogFileEntry& file : newestFirst()) rawTotal += file.size;
    ASSERT_LT(rawTotal, kMaxZipBytes);

    QStringList expected{u"shell.log"_s, u"history.log"_s, u"big1.log"_s, u"big2.log"_s};
    if (c.boundaryKept) expected << name;
    const QStringList byTrials = selectionByTrialArchives();
    EXPECT_EQ(byTrials, expected);
    const QString archive =
        vn::upload_log::packFolder(logs(), work(), u"pack.zip"_s, 3, kReductionNow);
    EXPECT_EQ(vn::test::zipEntryNames(archive), byTrials);
    EXPECT_EQ(QFileInfo(archive).size(), c.boundaryKept ? kMaxZipBytes : kMaxZipBytes - room);
    expectEntriesMatchTheLogs(archive);
    EXPECT_EQ(QDir(work()).entryList(QDir::Files), QStringList{u"pack.zip"_s});
    QFile::remove(archive);
  }
}

// A must-keep log older than the files that already reach the limit is not in the first archive:
// it is compressed on its own, and the selection is still the trial archives' one.
TEST_F(ZipSizeReductionTest, AMustKeepLogOutsideTheFirstArchiveIsStillTaken) {
  addLog(u"shell.log"_s, 1, logText(100 * 1024));
  addLog(u"big1.log"_s, 2, randomBytes(30 * kReductionMiB, 7));
  addLog(u"big2.log"_s, 3, randomBytes(25 * kReductionMiB, 8));
  addLog(u"shell_old.log"_s, 4, logText(1000));
  addLog(u"tarvel_service.log"_s, 5, randomBytes(500 * 1024, 9));

  const QStringList byTrials = selectionByTrialArchives();
  EXPECT_EQ(byTrials, (QStringList{u"shell.log"_s, u"tarvel_service.log"_s, u"big1.log"_s}));
  const QString archive = vn::upload_log::packFolder(logs(), work(), u"pack.zip"_s, 3, kReductionNow);
  EXPECT_EQ(vn::test::zipEntryNames(archive), byTrials);
  EXPECT_LE(QFileInfo(archive).size(), kMaxZipBytes);
  expectEntriesMatchTheLogs(archive);
}

}  // namespace reduction_test
