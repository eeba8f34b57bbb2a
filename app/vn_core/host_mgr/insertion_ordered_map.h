#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

// A map that lists its entries in the order their keys first arrived; setting a key again keeps
// its place. The values are kept in that order beside a hash of each key's place, so listing them
// is a shared copy of one list (the host search lists the whole cache at every keystroke) and a
// lookup is one hash probe. Removal renumbers the places after the removed one, which the cache
// does rarely.
template <typename V>
class InsertionOrderedMap {
 public:
  void insert(const QString& key, V value) {
    const auto it = _places.constFind(key);
    if (it == _places.cend()) {
      _places.insert(key, _keys.size());
      _keys.append(key);
      _values.append(std::move(value));
    } else {
      _values[*it] = std::move(value);
    }
  }
  // The default V (a null pointer, an empty list) when the key is missing.
  V value(const QString& key) const {
    const auto it = _places.constFind(key);
    return it == _places.cend() ? V{} : _values.at(*it);
  }
  V* find(const QString& key) {
    const auto it = _places.constFind(key);
    return it == _places.cend() ? nullptr : &_values[*it];
  }
  bool contains(const QString& key) const { return _places.contains(key); }
  void remove(const QString& key) {
    const auto it = _places.constFind(key);
    if (it == _places.cend()) return;
    const qsizetype place = *it;
    _places.erase(it);
    _keys.removeAt(place);
    _values.removeAt(place);
    for (auto later = _places.begin(); later != _places.end(); ++later) {
      if (*later > place) --*later;
    }
  }
  void clear() {
    _keys.clear();
    _values.clear();
    _places.clear();
  }
  qsizetype size() const { return _keys.size(); }
  bool isEmpty() const { return _keys.isEmpty(); }
  const QList<QString>& keys() const { return _keys; }
  // A shared copy: no walk, and safe to loop over when the map itself is a temporary.
  QList<V> values() const { return _values; }
  void reserve(qsizetype size) {
    _keys.reserve(size);
    _values.reserve(size);
    _places.reserve(size);
  }

 private:
  QList<QString> _keys;
  QList<V> _values;
  QHash<QString, qsizetype> _places;
};
