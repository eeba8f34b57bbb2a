// The box file as a start makes it and as later starts find it: what was put is there after a
// reopen, by the same code and by SQLite itself, and the box stays in write-ahead mode.

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "sqlite_box_file.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One text answer of `sql` on a connection of its own, as another process would read the file.
QString answerOf(const QString& path, const char* sql) {
  sqlite3* db = nullptr;
  QString answer;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
      answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return answer;
}

TEST(SqliteBoxFileTest, ANewBoxKeepsWhatWasPutAcrossReopensInWriteAheadMode) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(u"stores/config.box"_s);
  {
    SqliteBoxFile box;
    EXPECT_TRUE(box.open(path).isEmpty());
    box.put(u"theme"_s, "dark");
    box.put(u"language"_s, "zh");
    box.remove(u"language"_s);
  }
  EXPECT_EQ(answerOf(path, "PRAGMA journal_mode"), u"wal"_s);
  EXPECT_EQ(answerOf(path, "SELECT value FROM box WHERE key = 'theme'"), u"dark"_s);

  // An empty file where the box should be (a first start's box lost before it reached the disk)
  // opens as a new box.
  const QString emptied = folder.filePath(u"stores/emptied.box"_s);
  ASSERT_TRUE(QFile(emptied).open(QIODevice::WriteOnly));
  {
    SqliteBoxFile box;
    EXPECT_TRUE(box.open(emptied).isEmpty());
    box.put(u"k"_s, "v");
  }

  SqliteBoxFile again;
  const QHash<QString, QByteArray> entries = again.open(path);
  EXPECT_EQ(entries.value(u"theme"_s), "dark");
  EXPECT_FALSE(entries.contains(u"language"_s));
  again.put(u"theme"_s, "light");
  again.close();
  EXPECT_EQ(SqliteBoxFile().open(path).value(u"theme"_s), "light");
  EXPECT_EQ(SqliteBoxFile().open(emptied).value(u"k"_s), "v");
}

}  // namespace
