#include "sqlite_box_file.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sqlite3.h>

#include "box_store_error.h"
#include "private_file_modes.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Resets a statement on every exit path, so a failed step never leaves it half-run.
class StatementReset final {
 public:
  explicit StatementReset(sqlite3_stmt* statement) : _statement(statement) {}
  ~StatementReset() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
  }
  Q_DISABLE_COPY_MOVE(StatementReset)

 private:
  sqlite3_stmt* _statement;
};

void bindText(sqlite3_stmt* statement, int index, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()),
                    SQLITE_TRANSIENT);
}

}  // namespace

SqliteBoxFile::~SqliteBoxFile() { close(); }

QHash<QString, QByteArray> SqliteBoxFile::open(const QString& path) {
  close();
  _path = path;
  const QFileInfo before(path);
  const bool fresh = !before.exists() || before.size() == 0;
  protectFiles();
  const QByteArray nativePath = QFile::encodeName(path);
  const int rc = sqlite3_open_v2(nativePath.constData(), &_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
  try {
    if (rc != SQLITE_OK) {
      fail(u"open"_s);
    }
    // Write-ahead logging keeps each small write to one append; NORMAL survives a crash of the
    // app, which is what settings need. A new box is made without waiting for the disk: lost, it
    // held nothing (an empty file opens as a new box, a damaged one is set aside as any damaged
    // box is, and every open switches to the log again), and its four syncs held a first start's
    // window back by milliseconds, by far more on a busy disk.
    if (fresh) exec("PRAGMA synchronous=OFF");
    exec("PRAGMA journal_mode=WAL");
    exec("CREATE TABLE IF NOT EXISTS box (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)"
         " WITHOUT ROWID");
    exec("PRAGMA synchronous=NORMAL");

    QHash<QString, QByteArray> entries;
    sqlite3_stmt* select = prepare("SELECT key, value FROM box");
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(select)) == SQLITE_ROW) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      const auto* blob = static_cast<const char*>(sqlite3_column_blob(select, 1));
      const int size = sqlite3_column_bytes(select, 1);
      entries.insert(QString::fromUtf8(key), QByteArray(blob, size));
    }
    sqlite3_finalize(select);
    if (step != SQLITE_DONE) {
      fail(u"read"_s);
    }
    _put = prepare("INSERT OR REPLACE INTO box (key, value) VALUES (?1, ?2)");
    _remove = prepare("DELETE FROM box WHERE key = ?1");
    return entries;
  } catch (...) {
    close();
    dropMadeSideFiles();
    throw;
  }
}

// Values may carry sign-in data, and the write-ahead log holds them in clear until a checkpoint:
// the box and both side files are owner-only before SQLite writes a byte. SQLite itself creates its
// side files with the box file's mode, but files left by an older run keep whatever mode they had.
void SqliteBoxFile::protectFiles() {
  if (!private_file_modes::makeFolder(QFileInfo(_path).absolutePath())) {
    throw BoxStoreError(u"cannot create the folder of box file "_s + _path);
  }
  _madeSideFiles.clear();
  QString failure = private_file_modes::ensureFile(_path);
  // Side files only beside a real box file: whatever else is at the path fails the open.
  if (failure.isEmpty() && QFileInfo(_path).isFile()) {
    for (const QString& suffix : {u"-wal"_s, u"-shm"_s}) {
      bool created = false;
      failure = private_file_modes::ensureFile(_path + suffix, &created);
      if (created) {
        _madeSideFiles.append(_path + suffix);
      }
      if (!failure.isEmpty()) {
        break;
      }
    }
  }
  if (!failure.isEmpty()) {
    dropMadeSideFiles();
    throw BoxStoreError(u"cannot protect box file "_s + failure);
  }
}

// After a failed open the empty side files made for it would only travel along with a box that
// is set aside; SQLite wrote nothing into them.
void SqliteBoxFile::dropMadeSideFiles() {
  for (const QString& side : std::as_const(_madeSideFiles)) {
    if (QFileInfo(side).size() == 0) {
      QFile::remove(side);
    }
  }
  _madeSideFiles.clear();
}

void SqliteBoxFile::put(const QString& key, const QByteArray& value) {
  if (_db == nullptr) {
    throw BoxStoreError(u"box is closed"_s);
  }
  StatementReset reset(_put);
  bindText(_put, 1, key);
  sqlite3_bind_blob(_put, 2, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(_put) != SQLITE_DONE) {
    fail(u"write"_s);
  }
}

void SqliteBoxFile::remove(const QString& key) {
  if (_db == nullptr) {
    throw BoxStoreError(u"box is closed"_s);
  }
  StatementReset reset(_remove);
  bindText(_remove, 1, key);
  if (sqlite3_step(_remove) != SQLITE_DONE) {
    fail(u"delete"_s);
  }
}

void SqliteBoxFile::clear() {
  if (_db == nullptr) {
    throw BoxStoreError(u"box is closed"_s);
  }
  exec("DELETE FROM box");
}

void SqliteBoxFile::close() {
  sqlite3_finalize(_put);
  sqlite3_finalize(_remove);
  _put = nullptr;
  _remove = nullptr;
  if (_db != nullptr) {
    sqlite3_close_v2(_db);
    _db = nullptr;
  }
}

void SqliteBoxFile::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    sqlite3_free(message);
    fail(u"query"_s);
  }
}

sqlite3_stmt* SqliteBoxFile::prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    fail(u"prepare"_s);
  }
  return statement;
}

void SqliteBoxFile::fail(const QString& what) const {
  const QString reason = _db != nullptr ? QString::fromUtf8(sqlite3_errmsg(_db))
                                        : u"out of memory"_s;
  throw BoxStoreError(u"cannot "_s + what + u" box file "_s + _path + u": "_s + reason);
}
