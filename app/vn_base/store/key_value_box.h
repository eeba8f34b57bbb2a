#pragma once

#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class SqliteBoxFile;

// A named box of simple values (null, bool, integer, double, text, bytes, and lists and maps of
// them) that keep their kind across runs. Reads come from memory; every change goes to the disk on
// the store's worker thread and the returned task finishes once it is there. Failing disk work
// throws BoxStoreError. Used on the thread that created it.
class KeyValueBox final {
 public:
  KeyValueBox(QString name, QString path);
  ~KeyValueBox();
  Q_DISABLE_COPY_MOVE(KeyValueBox)

  const QString& name() const { return _name; }
  const QString& path() const { return _path; }
  bool isOpen() const { return _open; }

  // Opens the file and loads every entry; a second call while one is running awaits the same load.
  QCoro::Task<> open();
  QCoro::Task<> close();

  bool containsKey(const QString& key) const { return _values.contains(key); }
  // The stored value, or `defaultValue` when the key is absent (a stored null is present).
  QVariant get(const QString& key, const QVariant& defaultValue = {}) const;
  qsizetype size() const { return _values.size(); }
  // Every key present, in no particular order.
  QStringList keys() const { return _values.keys(); }

  QCoro::Task<> put(QString key, QVariant value);
  QCoro::Task<> remove(QString key);
  QCoro::Task<> clear();

 private:
  struct Loaded {
    QHash<QString, QVariant> values;
    QString error;
  };

  QString _name;
  QString _path;
  std::shared_ptr<SqliteBoxFile> _file;
  QHash<QString, QVariant> _values;
  std::optional<QFuture<Loaded>> _pendingOpen;
  bool _open = false;
};
