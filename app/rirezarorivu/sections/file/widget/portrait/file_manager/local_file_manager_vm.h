#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "file_browse_types.h"

// One entry of a listed folder.
struct LocalFileEntity {
  QString path;
  bool isDirectory = false;
  qint64 size = 0;
  QDateTime modified;

  static LocalFileEntity of(const QString& path);
  bool operator==(const LocalFileEntity& other) const { return path == other.path; }
};

// A small local file browser: lists a folder, filters by a keyword, sorts by name or time and
// selects rows to delete or save them. Entry names are the part after the last separator of
// either kind. Used on the UI thread.
class LocalFileManagerVM : public QObject {
  Q_OBJECT

 public:
  // Stores a file in the system photo album; true when it did.
  using AlbumSaver = std::function<bool(const QString& path)>;

  explicit LocalFileManagerVM(std::optional<QString> dir = std::nullopt, QObject* parent = nullptr);
  ~LocalFileManagerVM() override;

  const std::optional<QString>& rootFolder() const { return _rootFolder; }
  const std::optional<QString>& currentFolder() const { return _currentFolder; }
  const QList<LocalFileEntity>& loadedEntities() const { return _loaded; }
  const QList<LocalFileEntity>& shownEntities() const { return _shown; }
  const QList<int>& selection() const { return _selection; }
  bool isSelectionMode() const { return _selectionMode; }
  bool isLoading() const { return _loading; }
  const QStringList& history() const { return _history; }
  SortType sortType() const { return _sortType; }
  const QString& searchKeyword() const { return _keyword; }

  QCoro::Task<> loadFiles();
  void enterDirectory(const QString& path);
  void goBack();
  bool canGoBack() const { return !_history.isEmpty(); }
  void enterSelectionMode();
  void toggleSelection(int index);
  void onItemSelect(int index);
  void onItemLongPress(int index);
  void exitSelectionMode() { _exitSelectionMode(); }
  void selectAll();
  bool hasSelection() const { return !_selection.isEmpty(); }
  bool isSelected(int index) const { return _selection.contains(index); }
  QList<LocalFileEntity> selectedEntities() const;
  bool canShareSelected() const;
  bool canSaveSelectedToAlbum() const;
  void setSearchKeyword(const QString& text);
  void setSortType(SortType type);
  QCoro::Task<bool> deleteSelected();
  QCoro::Task<bool> saveToAlbum(QString path);
  void setAlbumSaver(AlbumSaver saver) { _albumSaver = std::move(saver); }

  static QString nameOf(const QString& path);
  static QString formatDateTime(const QDateTime& time);
  static QString formatFileSize(qint64 bytes);

 Q_SIGNALS:
  void changed();

 protected:
  virtual QCoro::Task<> onLoadFiles();
  void _setEntitiesAfterLoad(QList<LocalFileEntity> entities);
  void setLoading(bool loading) { _loading = loading; }
  void setFolders(std::optional<QString> root, std::optional<QString> current) {
    _rootFolder = std::move(root);
    _currentFolder = std::move(current);
  }
  static QList<LocalFileEntity> listFolder(const QString& folder);
  void notify() { Q_EMIT changed(); }

 private:
  void _applySortAndFilter();
  void _exitSelectionMode(bool silent = false);
  static QString _nameSortKey(const QString& name);

  std::optional<QString> _rootFolder;
  std::optional<QString> _currentFolder;
  QList<LocalFileEntity> _loaded;
  QList<LocalFileEntity> _shown;
  QList<int> _selection;
  bool _selectionMode = false;
  bool _loading = true;
  QStringList _history;
  SortType _sortType = SortType::time;
  QString _keyword;
  AlbumSaver _albumSaver;
};

// The downloads folder of this device and its layout: at its top, the entries two folder levels
// below it; below that, folders as they are.
class MyDownloadFileManagerVM final : public LocalFileManagerVM {
  Q_OBJECT

 public:
  // The download folder; throws when the platform offers none.
  using DownloadDir = std::function<QString()>;

  explicit MyDownloadFileManagerVM(DownloadDir downloadDir = {}, QObject* parent = nullptr);

  // Loading ends (and the page shows "No files") when the platform has no download folder.
  QCoro::Task<> firstLoad();

 protected:
  QCoro::Task<> onLoadFiles() override;

 private:
  DownloadDir _downloadDir;
};
