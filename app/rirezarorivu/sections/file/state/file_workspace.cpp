/*
 * Changes one side's browsing state and announces it through changed(), so views can redraw from a
 * single signal. The plain setters stay silent when the value is the same, and copying the
 * selection emits nothing. The selection changes by whole list, by single entry or by clearing,
 * and opening a folder empties it.
 */
#include "file_workspace.h"

#include "file_item_attrs.h"
#include "model/file/r_file_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drops one backslash at most: "C:\" becomes "C:", so both spellings match in isSamePath().
QString withoutTrailingBackslash(const QString& path) {
  return path.endsWith(u'\\') ? path.left(path.size() - 1) : path;
}

}  // namespace

FileWorkspace::FileWorkspace(QObject* parent) : QObject(parent) {}

FileWorkspace::~FileWorkspace() = default;

void FileWorkspace::toggleSort(FileSortKey key) { setSortSpec(_sortSpec.toggled(key)); }

void FileWorkspace::setSortSpec(const FileSortSpec& spec) {
  if (spec == _sortSpec) return;
  _sortSpec = spec;
  Q_EMIT changed();
}

void FileWorkspace::setShowHidden(bool value) {
  if (value == _showHidden) return;
  _showHidden = value;
  Q_EMIT changed();
}

bool FileWorkspace::isDrivesRoot() const {
  if (currentItem && FileItemAttrs::isDrivesRoot(*currentItem)) return true;
  const QString lower = currentPath.toLower();
  return lower == u"#drives"_s || lower == u"#emptyroot"_s;
}

bool FileWorkspace::isSamePath(const QString& path) const {
  return withoutTrailingBackslash(path) == withoutTrailingBackslash(currentPath);
}

void FileWorkspace::applyOpenSuccess(const Item& item) {
  currentPath = item ? item->fullPath : QString();
  currentItem = item;
  selected.clear();
  Q_EMIT changed();
}

// A null list means no change and no signal; an empty list does clear the selection.
void FileWorkspace::replaceAllSelected(const QList<Item>* items) {
  if (!items) return;
  selected = *items;
  Q_EMIT changed();
}

void FileWorkspace::copyFromSelected() { copied = selected; }

void FileWorkspace::replaceToSelected(const Item& item, bool isForceSelect, bool isSingle) {
  // Membership here is pointer identity, whereas the removal below goes by path.
  if (item && !isForceSelect && isSingle && selected.contains(item)) {
    ExtensionViewModelOnRFileItem::selected(*item, false);
    selected.removeAll(item);
    Q_EMIT changed();
    return;
  }
  const bool single = item && isSingle;
  const QString fullPath = item ? item->fullPath : QString();
  // Also throws out null entries, which the loop below relies on when it dereferences each one. An
  // item already listed is taken out and appended again, so it becomes the last selected.
  selected.removeIf([&fullPath](const Item& entry) { return !entry || entry->fullPath == fullPath; });
  for (const Item& entry : std::as_const(selected)) {
    ExtensionViewModelOnRFileItem::rename(*entry, false);
    if (single) ExtensionViewModelOnRFileItem::selected(*entry, false);
  }
  if (single) selected.clear();
  if (item) {
    ExtensionViewModelOnRFileItem::selected(*item, true);
    selected << item;
  }
  Q_EMIT changed();
}

void FileWorkspace::clearSelected() {
  for (const Item& entry : std::as_const(selected)) {
    if (entry) ExtensionViewModelOnRFileItem::selected(*entry, false);
  }
  selected.clear();
  Q_EMIT changed();
}
