#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

// The fields of a session record in the order they go on the line. Setting a key that is present
// keeps its place; a missing value reads "null" on the line.
class UploadLogFields final {
 public:
  using Value = std::optional<QString>;

  void set(const QString& key, Value value);
  void remove(const QString& key);
  bool contains(const QString& key) const;
  // None for a key that is absent or has no value.
  Value value(const QString& key) const;
  // Every entry of `other` in its order, through set().
  void append(const UploadLogFields& other);
  void clear() { _entries.clear(); }
  bool isEmpty() const { return _entries.isEmpty(); }
  qsizetype size() const { return _entries.size(); }
  const QList<QPair<QString, Value>>& entries() const { return _entries; }

  // "|key:value" for every entry.
  QString lineText() const;

 private:
  QList<QPair<QString, Value>> _entries;
};
