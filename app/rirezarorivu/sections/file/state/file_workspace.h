#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

#include "file_sort_spec.h"

class RFileItem;

// One side's browsing state. It only holds state: the browse operations fill it. The selection
// lives both in `selected` and in each entry's "isSelected" flag; the operations keep them in step.
class FileWorkspace : public QObject {
  Q_OBJECT
 public:
  using Item = std::shared_ptr<RFileItem>;

  explicit FileWorkspace(QObject* parent = nullptr);
  ~FileWorkspace() override;

  QString currentPath;
  Item currentItem;
  QList<Item> dropdownItems;  // entries may be null
  QList<Item> selected;       // in the order of selection
  QList<Item> copied;
  Item editingItem;
  bool lastOpenSucceeded = true;

  bool showHidden() const { return _showHidden; }
  const FileSortSpec& sortSpec() const { return _sortSpec; }

  void toggleSort(FileSortKey key);
  void setSortSpec(const FileSortSpec& spec);
  void setShowHidden(bool value);
  // Also before any folder opened: a "#drives" path in any letter case.
  bool isDrivesRoot() const;
  // Exact and case-sensitive, after dropping one trailing "\" from each side.
  bool isSamePath(const QString& path) const;
  void applyOpenSuccess(const Item& item);
  void replaceAllSelected(const QList<Item>* items);
  void copyFromSelected();
  // A single selection of the only selected entry deselects it, unless forced.
  void replaceToSelected(const Item& item, bool isForceSelect = false, bool isSingle = false);
  void clearSelected();

 Q_SIGNALS:
  void changed();

 private:
  bool _showHidden = false;
  FileSortSpec _sortSpec;
};

// The two types only let the views find each side's workspace by type.
class LocalFileWorkspace final : public FileWorkspace {
  Q_OBJECT
 public:
  using FileWorkspace::FileWorkspace;
};

class RemoteFileWorkspace final : public FileWorkspace {
  Q_OBJECT
 public:
  using FileWorkspace::FileWorkspace;
};
