/*
 * Hands out shared boxes from two separate maps, one keyed by bare name and one by folder and
 * name. Opening enters the box in its map before awaiting the file, so overlapping calls get the
 * same object, while the lookups answer null until it is open. Closing takes the entry out before
 * awaiting, so a later open starts with a new box.
 */
#include "box_store.h"

#include <QtCore/QDir>
#include <QtCore/QList>

#include "box_store_error.h"
#include "key_value_box.h"

using namespace Qt::Literals::StringLiterals;

BoxStore& BoxStore::share() {
  static BoxStore store;
  return store;
}

QString BoxStore::boxPath(const QString& name) const { return QDir(_baseFolder).filePath(name); }

bool BoxStore::isBoxOpen(const QString& name) const {
  const auto it = _boxes.constFind(name);
  return it != _boxes.cend() && it.value()->isOpen();
}

std::shared_ptr<KeyValueBox> BoxStore::box(const QString& name) const {
  const auto it = _boxes.constFind(name);
  return it != _boxes.cend() && it.value()->isOpen() ? it.value() : nullptr;
}

QCoro::Task<std::shared_ptr<KeyValueBox>> BoxStore::openBox(QString name) {
  QCoro::Task<std::shared_ptr<KeyValueBox>> open = openBox(std::move(name), QString());
  co_return co_await std::move(open);
}

QCoro::Task<std::shared_ptr<KeyValueBox>> BoxStore::openBox(QString name, QString folder) {
  std::shared_ptr<KeyValueBox> box = _boxes.value(name);
  if (!box) {
    if (folder.isEmpty() && _baseFolder.isEmpty()) {
      throw BoxStoreError(u"no folder for box "_s + name + u": the box store is not set up yet"_s);
    }
    box = std::make_shared<KeyValueBox>(name, folder.isEmpty() ? boxPath(name) : QDir(folder).filePath(name));
    _boxes.insert(name, box);
  }
  try {
    co_await box->open();
  } catch (const BoxStoreError&) {
    // The map may have changed during the await: closeBox() can have taken this box out and
    // another call put in a new one, which must stay.
    if (_boxes.value(name) == box) {
      _boxes.remove(name);
    }
    throw;
  }
  co_return box;
}

QCoro::Task<> BoxStore::closeBox(QString name) {
  std::shared_ptr<KeyValueBox> box = _boxes.take(name);
  if (box) {
    co_await box->close();
  }
}

namespace {

// Makes different spellings of one place meet in one key: folder "/data/x/../u1" with name "Prefs"
// gives a key ending in "/data/u1/prefs". The folder's letter case is kept.
QString placedKey(const QString& name, const QString& folder) {
  return QDir::cleanPath(QDir(folder).absolutePath()) + u'/' + name.toLower();
}

}  // namespace

bool BoxStore::isBoxOpenIn(const QString& name, const QString& folder) const {
  const auto it = _placedBoxes.constFind(placedKey(name, folder));
  return it != _placedBoxes.cend() && it.value()->isOpen();
}

std::shared_ptr<KeyValueBox> BoxStore::boxIn(const QString& name, const QString& folder) const {
  const auto it = _placedBoxes.constFind(placedKey(name, folder));
  return it != _placedBoxes.cend() && it.value()->isOpen() ? it.value() : nullptr;
}

QCoro::Task<std::shared_ptr<KeyValueBox>> BoxStore::openBoxIn(QString name, QString folder) {
  if (folder.isEmpty()) throw BoxStoreError(u"no folder for box "_s + name);
  const QString key = placedKey(name, folder);
  std::shared_ptr<KeyValueBox> box = _placedBoxes.value(key);
  if (!box) {
    // The file keeps the letter case of the name that opened it first; only the key is
    // lower-cased.
    box = std::make_shared<KeyValueBox>(name, QDir(folder).filePath(name));
    _placedBoxes.insert(key, box);
  }
  try {
    co_await box->open();
  } catch (const BoxStoreError&) {
    if (_placedBoxes.value(key) == box) _placedBoxes.remove(key);
    throw;
  }
  co_return box;
}

QCoro::Task<> BoxStore::closeBoxIn(QString name, QString folder) {
  std::shared_ptr<KeyValueBox> box = _placedBoxes.take(placedKey(name, folder));
  if (box) {
    co_await box->close();
  }
}

QCoro::Task<> BoxStore::closeAll() {
  QList<std::shared_ptr<KeyValueBox>> boxes = _boxes.values();
  boxes.append(_placedBoxes.values());
  // Emptied before the first await, so a box opened while the others close gets a new entry and is
  // left alone; the list keeps the old ones alive until they are closed.
  _boxes.clear();
  _placedBoxes.clear();
  for (const auto& box : boxes) {
    co_await box->close();
  }
}
