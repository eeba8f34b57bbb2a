#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

// A map that lists its entries in the order their keys first arrived; setting a key again keeps
// its place. Lookups are hashed; removal walks the key list, which the cache does rarely.
template <typename V>
class InsertionOrderedMap {
 public:
  void insert(const QString& key, V value) {
    auto it = _values.find(key);
    if (it == _values.end()) {
      _keys.append(key);
      _values.insert(key, std::move(value));
    } else {
      *it = std::move(value);
    }
  }
  // The default V (a null pointer, an empty list) when the key is missing.
  V value(const QString& key) const { return _values.value(key); }
  V* find(const QString& key) {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &*it;
  }
  bool contains(const QString& key) const { return _values.contains(key); }
  void remove(const QString& key) {
    if (_values.remove(key)) _keys.removeOne(key);
  }
  void clear() {
    _keys.clear();
    _values.clear();
  }
  qsizetype size() const { return _keys.size(); }
  bool isEmpty() const { return _keys.isEmpty(); }
  const QList<QString>& keys() const { return _keys; }
  QList<V> values() const {
    QList<V> result;
    result.reserve(_keys.size());
    for (const QString& key : _keys) result.append(_values.value(key));
    return result;
  }
  void reserve(qsizetype size) {
    _keys.reserve(size);
    _values.reserve(size);
  }

 private:
  QList<QString> _keys;
  QHash<QString, V> _values;
};
