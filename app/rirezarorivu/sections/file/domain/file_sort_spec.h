#pragma once

#include <QtCore/QHashFunctions>

// The columns a file list can be ordered by.
enum class FileSortKey { name, time, size, kind };

// How one side's list is ordered; every workspace starts by name, ascending.
class FileSortSpec final {
 public:
  constexpr FileSortSpec() = default;
  constexpr FileSortSpec(FileSortKey key, bool ascending) : _key(key), _ascending(ascending) {}

  constexpr FileSortKey key() const { return _key; }
  constexpr bool ascending() const { return _ascending; }

  // The same key turns the direction round; another key starts ascending.
  constexpr FileSortSpec toggled(FileSortKey key) const {
    return key == _key ? FileSortSpec(_key, !_ascending) : FileSortSpec(key, true);
  }
  constexpr FileSortSpec copyWith(bool ascending) const { return FileSortSpec(_key, ascending); }

  friend constexpr bool operator==(const FileSortSpec&, const FileSortSpec&) = default;

 private:
  FileSortKey _key = FileSortKey::name;
  bool _ascending = true;
};

inline size_t qHash(const FileSortSpec& spec, size_t seed = 0) {
  return qHashMulti(seed, static_cast<int>(spec.key()), spec.ascending());
}
