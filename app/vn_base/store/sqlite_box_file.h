#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct sqlite3;
struct sqlite3_stmt;

// One box on disk: an SQLite database of a single table from key to encoded value. Not safe for
// concurrent use: its owner calls it from one job at a time on the store's worker thread. Every
// failing call throws BoxStoreError.
class SqliteBoxFile final {
 public:
  SqliteBoxFile() = default;
  ~SqliteBoxFile();
  Q_DISABLE_COPY_MOVE(SqliteBoxFile)

  // Opens the file, creating it when missing, and reads every entry. A file that is not a box
  // (another format, random bytes, a folder) fails here, before any entry is trusted.
  QHash<QString, QByteArray> open(const QString& path);
  void put(const QString& key, const QByteArray& value);
  void remove(const QString& key);
  void clear();
  void close();
  bool isOpen() const { return _db != nullptr; }

 private:
  void protectFiles();
  void dropMadeSideFiles();
  void exec(const char* sql);
  sqlite3_stmt* prepare(const char* sql);
  [[noreturn]] void fail(const QString& what) const;

  sqlite3* _db = nullptr;
  sqlite3_stmt* _put = nullptr;
  sqlite3_stmt* _remove = nullptr;
  QString _path;
  QStringList _madeSideFiles;
};
