#include "w8_record_store.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace vn::w8_box {

namespace {

// A statement finalised when it goes out of scope.
class Statement final {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr); }
  ~Statement() { sqlite3_finalize(_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return _statement; }
  explicit operator bool() const { return _statement != nullptr; }

 private:
  sqlite3_stmt* _statement = nullptr;
};

}  // namespace

W8RecordStore::~W8RecordStore() { close(); }

void W8RecordStore::close() {
  if (_db) sqlite3_close(_db);
  _db = nullptr;
  _folder.clear();
}

bool W8RecordStore::openFolder(const QString& folder) {
  const QString clean = QDir::cleanPath(folder);
  if (_db && clean == _folder) return true;
  close();
  if (clean.isEmpty() || !QDir().mkpath(clean)) return false;
  const QByteArray path = QDir(clean).filePath(QString::fromUtf16(kFileName)).toUtf8();
  if (sqlite3_open_v2(path.constData(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    close();
    return false;
  }
  sqlite3_busy_timeout(_db, 2000);
  // A file that is no database fails here, not at open.
  if (sqlite3_exec(_db,
                   "CREATE TABLE IF NOT EXISTS records (id INTEGER PRIMARY KEY AUTOINCREMENT, sn TEXT NOT NULL, "
                   "record TEXT NOT NULL, sent INTEGER NOT NULL DEFAULT 0)",
                   nullptr, nullptr, nullptr) != SQLITE_OK) {
    close();
    return false;
  }
  _folder = clean;
  return true;
}

int64_t W8RecordStore::write(const QString& folder, const QString& utf8Base64, const QString& sn) {
  const auto decoded = QByteArray::fromBase64Encoding(utf8Base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || utf8Base64.isEmpty()) return 0;
  const QByteArray bytes = *decoded;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return 0;
  if (!openFolder(folder)) return 0;
  Statement insert(_db, "INSERT INTO records (sn, record) VALUES (?1, ?2)");
  if (!insert) return 0;
  const QByteArray snBytes = sn.toUtf8();
  // Stored as written, so the key order the back end signs over survives.
  sqlite3_bind_text(insert.get(), 1, snBytes.constData(), int(snBytes.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(insert.get(), 2, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(insert.get()) != SQLITE_DONE) return 0;
  return sqlite3_last_insert_rowid(_db);
}

QString W8RecordStore::readAllUnsent(const QString& folder) {
  if (!openFolder(folder)) return {};
  Statement select(_db, "SELECT record FROM records WHERE sent = 0 ORDER BY id");
  if (!select) return {};
  QByteArrayList records;
  while (sqlite3_step(select.get()) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    records << QByteArray(text ? text : "", sqlite3_column_bytes(select.get(), 0));
  }
  if (records.isEmpty()) return {};
  return QString::fromUtf8("{\"report_w8s\":[" + records.join(',') + "]}");
}

bool W8RecordStore::markSent(int64_t index) {
  if (!_db || index < 0) return false;
  Statement update(_db, index == 0 ? "UPDATE records SET sent = 1 WHERE sent = 0"
                                   : "UPDATE records SET sent = 1 WHERE id = ?1");
  if (!update) return false;
  if (index != 0) sqlite3_bind_int64(update.get(), 1, index);
  if (sqlite3_step(update.get()) != SQLITE_DONE) return false;
  return index == 0 || sqlite3_changes(_db) > 0;
}

}  // namespace vn::w8_box
