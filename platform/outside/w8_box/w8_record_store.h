#pragma once

#include <QtCore/QString>

#include <cstdint>

struct sqlite3;

namespace vn::w8_box {

// The box's usage-record store: one SQLite file "w8_records.db" in the folder the caller names.
// A record is the Base64 of a JSON object's UTF-8 bytes; anything else is refused. Records keep
// their order of writing; a record stays "unsent" until marked. A folder whose file is no database
// (or cannot be made) refuses every write and has nothing unsent: no call crashes.
class W8RecordStore final {
 public:
  W8RecordStore() = default;
  ~W8RecordStore();
  W8RecordStore(const W8RecordStore&) = delete;
  W8RecordStore& operator=(const W8RecordStore&) = delete;

  static constexpr const char16_t* kFileName = u"w8_records.db";

  // The index of the stored record (above 0), 0 when refused.
  int64_t write(const QString& folder, const QString& utf8Base64, const QString& sn);
  // {"report_w8s":[...]} of the unsent records in writing order, "" when there are none.
  QString readAllUnsent(const QString& folder);
  // Marks one record (or all, index 0) of the folder used last as sent; false when nothing could be
  // marked.
  bool markSent(int64_t index);

 private:
  bool openFolder(const QString& folder);
  void close();

  sqlite3* _db = nullptr;
  QString _folder;
};

}  // namespace vn::w8_box
