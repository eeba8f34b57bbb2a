#include "local_file_manager_vm.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>

#include <algorithm>
#include <exception>

#include "system_file_actions.h"
#include "pinyin_text.h"
#include "remote_file_utils.h"

using namespace Qt::Literals::StringLiterals;

LocalFileEntity LocalFileEntity::of(const QString& path) {
  const QFileInfo info(path);
  LocalFileEntity entity;
  entity.path = path;
  entity.isDirectory = info.isDir();
  entity.size = entity.isDirectory ? 0 : info.size();
  entity.modified = info.lastModified();
  return entity;
}

LocalFileManagerVM::LocalFileManagerVM(std::optional<QString> dir, QObject* parent)
    : QObject(parent), _rootFolder(dir), _currentFolder(std::move(dir)), _albumSaver(PhotoAlbum::save) {}

LocalFileManagerVM::~LocalFileManagerVM() = default;

QString LocalFileManagerVM::nameOf(const QString& path) {
  // Cut at either separator: on this system paths use "/".
  const qsizetype at = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
  return at < 0 ? path : path.mid(at + 1);
}

QList<LocalFileEntity> LocalFileManagerVM::listFolder(const QString& folder) {
  QList<LocalFileEntity> entities;
  const QDir dir(folder);
  if (!dir.exists()) return entities;
  for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort)) {
    entities.append(LocalFileEntity::of(info.filePath()));
  }
  return entities;
}

QCoro::Task<> LocalFileManagerVM::loadFiles() {
  _loading = true;
  notify();
  co_await onLoadFiles();
  _loading = false;
  notify();
}

QCoro::Task<> LocalFileManagerVM::onLoadFiles() {
  _setEntitiesAfterLoad(_currentFolder ? listFolder(*_currentFolder) : QList<LocalFileEntity>());
  co_return;
}

void LocalFileManagerVM::_setEntitiesAfterLoad(QList<LocalFileEntity> entities) {
  _loaded = std::move(entities);
  _applySortAndFilter();
}

QString LocalFileManagerVM::_nameSortKey(const QString& name) {
  const QString lower = name.toLower();
  return PinyinText::containsChinese(lower) ? PinyinText::toPinyin(name).toLower() : lower;
}

void LocalFileManagerVM::_applySortAndFilter() {
  QList<LocalFileEntity> shown;
  const QString keyword = _keyword.toLower();
  for (const LocalFileEntity& entity : _loaded) {
    if (keyword.isEmpty() || nameOf(entity.path).toLower().contains(keyword)) shown.append(entity);
  }
  const SortType sort = _sortType;
  std::stable_sort(shown.begin(), shown.end(), [sort](const LocalFileEntity& a, const LocalFileEntity& b) {
    if (a.isDirectory != b.isDirectory) return a.isDirectory;
    if (sort == SortType::name) return _nameSortKey(nameOf(a.path)) < _nameSortKey(nameOf(b.path));
    return a.modified > b.modified;
  });
  _shown = std::move(shown);
}

void LocalFileManagerVM::enterDirectory(const QString& path) {
  if (!_currentFolder) return;
  _history.append(*_currentFolder);
  _currentFolder = path;
  _exitSelectionMode(true);
  [[maybe_unused]] QCoro::Task<> loading = loadFiles();
}

void LocalFileManagerVM::goBack() {
  if (_history.isEmpty()) return;
  _currentFolder = _history.takeLast();
  _exitSelectionMode(true);
  [[maybe_unused]] QCoro::Task<> loading = loadFiles();
}

void LocalFileManagerVM::enterSelectionMode() {
  if (_selectionMode) return;
  _selectionMode = true;
  notify();
}

void LocalFileManagerVM::toggleSelection(int index) {
  if (!_selectionMode) return;
  if (_selection.contains(index)) {
    _selection.removeOne(index);
  } else {
    _selection.append(index);
  }
  notify();
}

void LocalFileManagerVM::onItemSelect(int index) {
  if (_selectionMode) toggleSelection(index);
}

void LocalFileManagerVM::onItemLongPress(int index) {
  enterSelectionMode();
  toggleSelection(index);
}

void LocalFileManagerVM::_exitSelectionMode(bool silent) {
  if (!_selectionMode && _selection.isEmpty()) return;
  _selectionMode = false;
  _selection.clear();
  if (!silent) notify();
}

void LocalFileManagerVM::selectAll() {
  if (!_selectionMode) return;
  _selection.clear();
  for (int index = 0; index < _shown.size(); ++index) _selection.append(index);
  notify();
}

QList<LocalFileEntity> LocalFileManagerVM::selectedEntities() const {
  QList<LocalFileEntity> selected;
  for (int index : _selection) {
    if (index >= 0 && index < _shown.size()) selected.append(_shown.at(index));
  }
  return selected;
}

bool LocalFileManagerVM::canShareSelected() const {
  const QList<LocalFileEntity> selected = selectedEntities();
  return std::any_of(selected.begin(), selected.end(), [](const LocalFileEntity& e) { return !e.isDirectory; });
}

bool LocalFileManagerVM::canSaveSelectedToAlbum() const {
  const QList<LocalFileEntity> selected = selectedEntities();
  return std::any_of(selected.begin(), selected.end(),
                     [](const LocalFileEntity& e) { return RemoteFileUtils::isMediaPath(e.path); });
}

void LocalFileManagerVM::setSearchKeyword(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed == _keyword) return;
  _keyword = trimmed;
  _exitSelectionMode(true);
  _applySortAndFilter();
  notify();
}

void LocalFileManagerVM::setSortType(SortType type) {
  if (type == _sortType) return;
  _sortType = type;
  _exitSelectionMode(true);
  _applySortAndFilter();
  notify();
}

QCoro::Task<bool> LocalFileManagerVM::deleteSelected() {
  if (_selection.isEmpty()) co_return false;
  QList<int> indexes = _selection;
  std::sort(indexes.begin(), indexes.end(), std::greater<>());
  bool all = true;
  for (int index : indexes) {
    if (index < 0 || index >= _shown.size()) continue;
    const LocalFileEntity entity = _shown.at(index);
    const bool removed = entity.isDirectory ? QDir(entity.path).removeRecursively() : QFile::remove(entity.path);
    if (!removed) {
      qDebug().noquote() << u"deleteSelected error: cannot delete"_s << nameOf(entity.path);
      all = false;
      continue;
    }
    _loaded.removeOne(entity);
    _shown.removeAt(index);
  }
  _exitSelectionMode();
  co_return all;
}

QCoro::Task<bool> LocalFileManagerVM::saveToAlbum(QString path) {
  if (!RemoteFileUtils::isMediaPath(path) || !QFileInfo::exists(path)) co_return false;
  try {
    const bool saved = _albumSaver && _albumSaver(path);
    co_return saved;
  } catch (const std::exception& error) {
    qDebug().noquote() << u"saveToAlbum error: "_s + QString::fromUtf8(error.what());
    co_return false;
  }
}

QString LocalFileManagerVM::formatDateTime(const QDateTime& time) {
  const QDate date = time.date();
  return QString::number(date.year()) + u"/"_s + QString::number(date.month()) + u"/"_s + QString::number(date.day()) +
         u" "_s + time.toString(u"HH:mm:ss"_s);
}

QString LocalFileManagerVM::formatFileSize(qint64 bytes) {
  if (bytes < 1024) return QString::number(bytes) + u" B"_s;
  if (bytes < 1048576) return QString::number(double(bytes) / 1024, 'f', 2) + u"KB"_s;
  if (bytes >= 1073741824) return QString::number(double(bytes) / 1073741824, 'f', 2) + u"GB"_s;
  return QString::number(double(bytes) / 1048576, 'f', 2) + u"MB"_s;
}

// ---- downloads

MyDownloadFileManagerVM::MyDownloadFileManagerVM(DownloadDir downloadDir, QObject* parent)
    : LocalFileManagerVM(std::nullopt, parent), _downloadDir(std::move(downloadDir)) {
  if (!_downloadDir) _downloadDir = [] { return RemoteFileUtils::getMobileDownloadDir(); };
}

QCoro::Task<> MyDownloadFileManagerVM::firstLoad() {
  setLoading(true);
  QString folder;
  try {
    folder = _downloadDir();
  } catch (const std::exception& error) {
    // No download folder on this platform: loading ends on an empty list.
    qDebug().noquote() << u"[my_download_file_manager_vm] [firstLoad] "_s + QString::fromUtf8(error.what());
    setLoading(false);
    notify();
    co_return;
  }
  setFolders(folder, folder);
  _setEntitiesAfterLoad(QList<LocalFileEntity>());
  co_await onLoadFiles();
  setLoading(false);
  notify();
}

QCoro::Task<> MyDownloadFileManagerVM::onLoadFiles() {
  if (!currentFolder() || currentFolder() != rootFolder()) {
    co_await LocalFileManagerVM::onLoadFiles();
    co_return;
  }
  QList<LocalFileEntity> entities;
  for (const QString& path : RemoteFileUtils::listSecondLevelEntries(*rootFolder())) entities.append(LocalFileEntity::of(path));
  _setEntitiesAfterLoad(std::move(entities));
}
