#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>
#include <optional>

class RFileItem;

// What the file panes, the path bars and the browsing layer hand each other.

enum class FileSide { local, remote };

// Entries dragged from one pane onto the other.
struct DragData {
  bool isFromLocal = false;
  QList<std::shared_ptr<RFileItem>> fileList;

  QString toString() const;
};

// The actions a pane or a path bar reports, one way, to the two-pane view's dispatcher.
enum class FileListHandleType {
  onTapFileItem,
  onDoubleTapFileItem,
  onLongPressFileItem,
  onRenameFileItem,
  onEditingName,
  onAddFile,
  onBackPath,
  onRefreshPath,
  onPathItem,
  onEllipsisPathItem,
  onEditPath,
  onStartEditPath,
  onFocusList,
};

struct FileListHandleModel {
  std::optional<QString> path;
  std::optional<bool> isSingle;
  std::shared_ptr<RFileItem> fileItem;
  std::optional<QList<std::shared_ptr<RFileItem>>> items;
  FileListHandleType type = FileListHandleType::onTapFileItem;
  std::optional<QPointF> offset;
  // The path bar's item record; its type belongs to the path bar.
  QVariant pathItem;
};

// The two-pane view's context-menu operations.
enum class OperationType { all, del, newFold, paste, rename, transfer };

// The downloads manager's order of received files.
enum class SortType { name, time };
