#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QString>

namespace vn::backend {

// Where each value of a JSON text starts, by JSON pointer ("/hosts/3/remote_id"), so that a fault
// found in the decoded document can name its line. QJsonDocument keeps no positions and merges a
// repeated key into its last value; the index notes the first repeated key, which a hand-written
// file should never have.
class JsonLineIndex {
 public:
  // `text` must be JSON that QJsonDocument accepted.
  explicit JsonLineIndex(QByteArrayView text);

  // Line (from 1) of the value at `pointer`; 0 when there is none.
  int line(const QString& pointer) const { return _lines.value(pointer, 0); }
  // The pointer and line of the first key that its object repeats; an empty pointer when none.
  const QString& repeatedKey() const { return _repeatedKey; }
  int repeatedKeyLine() const { return _repeatedKeyLine; }

  // Line (from 1) of the byte at `offset`.
  static int lineAt(QByteArrayView text, qsizetype offset);
  // `key` as one step of a JSON pointer ("~" and "/" escaped).
  static QString step(const QString& key);

 private:
  void value(const QString& pointer);
  void object(const QString& pointer);
  void array(const QString& pointer);
  QString string();
  void skipSpace();
  void skipScalar();

  QByteArrayView _text;
  qsizetype _at = 0;
  int _line = 1;
  QHash<QString, int> _lines;
  QString _repeatedKey;
  int _repeatedKeyLine = 0;
};

}  // namespace vn::backend
