#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "box_record_codec.h"

class KeyValueBox;

// The process's store of key-value boxes: one SQLite file per box, named by the box, in one base
// folder. The base folder is set by whoever opens a box first (a `PStore`), and boxes opened later
// without a folder of their own (the app preferences) land beside it.
class BoxStore final {
 public:
  static BoxStore& share();

  void setBaseFolder(const QString& folder) { _baseFolder = folder; }
  const QString& baseFolder() const { return _baseFolder; }
  // Where the box `name` lives in the base folder.
  QString boxPath(const QString& name) const;

  bool isBoxOpen(const QString& name) const;
  // Whether the box `name` is open or being opened.
  bool isBoxKnown(const QString& name) const { return _boxes.contains(name); }
  // The open box `name`, or null.
  std::shared_ptr<KeyValueBox> box(const QString& name) const;
  // The open box `name`, opening it in the base folder when needed. Throws BoxStoreError when
  // there is no base folder or the file cannot be opened as a box.
  QCoro::Task<std::shared_ptr<KeyValueBox>> openBox(QString name);
  // The same in `folder` (the base folder when empty); a box already open by that name is
  // answered wherever it lives.
  QCoro::Task<std::shared_ptr<KeyValueBox>> openBox(QString name, QString folder);
  QCoro::Task<> closeBox(QString name);
  // Closes every open box at once (exit).
  QCoro::Task<> closeAll();

  // Boxes placed in a folder of their own, known by folder and name together (names without
  // regard to letter case), so two accounts' boxes of one name never share an entry. The folder
  // must be given.
  bool isBoxOpenIn(const QString& name, const QString& folder) const;
  std::shared_ptr<KeyValueBox> boxIn(const QString& name, const QString& folder) const;
  QCoro::Task<std::shared_ptr<KeyValueBox>> openBoxIn(QString name, QString folder);
  QCoro::Task<> closeBoxIn(QString name, QString folder);

  // The record types boxes are read and written with; they stay registered across closing.
  BoxTypeRegistry& typeRegistry() { return _types; }
  // Throws BoxStoreError for an id outside 0 to 223 or one that already has an adapter.
  void registerAdapter(std::shared_ptr<const BoxTypeAdapter> adapter) { _types.registerAdapter(std::move(adapter)); }

 private:
  BoxStore() = default;
  Q_DISABLE_COPY_MOVE(BoxStore)

  QString _baseFolder;
  QHash<QString, std::shared_ptr<KeyValueBox>> _boxes;
  QHash<QString, std::shared_ptr<KeyValueBox>> _placedBoxes;
  BoxTypeRegistry _types;
};
