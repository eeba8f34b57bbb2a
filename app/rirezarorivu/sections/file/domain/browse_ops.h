#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "common_module_config.h"
#include "file_browse_types.h"
#include "file_transfer_enums.h"
#include "file_host_context.h"
#include "model/file/r_file_item.h"
#include "user_config_payload.h"

class FileUiEffects;
class LocalFileWorkspace;
class RemoteFileService;
class RemoteFilePathStore;
class RemoteFileWorkspace;
class FileWorkspace;

// The browse operations as the browse commands call them: one table of functions bound to one
// BrowseOps.
struct BrowseDelegate {
  std::function<QCoro::Task<RFileItem::Ptr>(std::optional<QString> filepath)> enumLocalFile;
  std::function<QCoro::Task<RFileItem::Ptr>(std::optional<QString> filepath)> enumRemoteFile;
  std::function<QCoro::Task<RFileItem::Ptr>(QString path)> refreshLocalFile;
  std::function<QCoro::Task<RFileItem::Ptr>(QString path)> refreshRemoteFile;
  std::function<QCoro::Task<>()> backLocalFile;
  std::function<QCoro::Task<>()> backRemoteFile;
  std::function<QCoro::Task<>(QString filepath)> createLocalFile;
  std::function<QCoro::Task<int>(QString filepath)> createRemoteFile;
  std::function<QCoro::Task<>(RFileItem::Ptr fileItem, QString newFilePath)> renameLocalFile;
  std::function<QCoro::Task<>(RFileItem::Ptr fileItem, QString newFilePath)> renameRemoteFile;
  std::function<QCoro::Task<>(QList<RFileItem::Ptr> fileItems, std::optional<QString> specialPath)> deleteLocalFile;
  std::function<QCoro::Task<>(QList<RFileItem::Ptr> fileItems, std::optional<QString> specialPath)> deleteRemoteFile;
  std::function<RFileItem::Ptr(QString baseName, bool isRemote)> preAddNewFold;
  std::function<void(FileSide side, bool showHidden)> persistShowHidden;
  std::function<bool()> canModifyRemoteHidden;
  std::function<QString(FileSide side)> defaultPath;
  std::function<QCoro::Task<RFileItem::Ptr>(QString filepath, FileSide side)> enumDropdownFiles;
  std::function<void(RFileItem::Ptr fileItem, FileSide side)> addLinuxRootItemIfNeeded;
};

// What the browse operations need of the window around them; the defaults are the real owners
// (the main window's user configuration and the window's account information).
struct BrowseOpsServices {
  std::function<QCoro::Task<std::optional<UserConfigPayload>>()> getCommonConfig;
  std::function<void(const CommonModuleConfig& config)> saveCommonConfig;
  std::function<QString()> userId;

  static BrowseOpsServices defaults();
};

// Every browsing operation of a file session on either side: opening (with the drives and quick
// lists), refreshing, going up, creating, renaming and deleting entries, the new-folder
// placeholder and the hidden-entry choice. Fills the two workspaces, keeps the last paths in the
// path store, and reports failures through the attached page. Lives as long as its session; an
// operation still running when it goes ends at its next step without touching it.
class BrowseOps final {
 public:
  using UiEffectsSource = std::function<FileUiEffects*()>;

  BrowseOps(std::shared_ptr<RemoteFileService> fileService, RemoteFilePathStore& pathStore,
            LocalFileWorkspace& localWorkspace, RemoteFileWorkspace& remoteWorkspace, FileHostContext hostContext,
            UiEffectsSource uiEffects, CommonModuleConfig commonConfig = {},
            BrowseOpsServices services = BrowseOpsServices::defaults());
  ~BrowseOps();
  BrowseOps(const BrowseOps&) = delete;
  BrowseOps& operator=(const BrowseOps&) = delete;

  QString localPath() const;
  QString remotePath() const;
  void setLocalPath(const QString& path);
  void setRemotePath(const QString& path);

  QCoro::Task<RFileItem::Ptr> enumLocalFile(std::optional<QString> filepath);
  QCoro::Task<RFileItem::Ptr> enumRemoteFile(std::optional<QString> filepath);
  QCoro::Task<RFileItem::Ptr> enumLocalQuickFile(QString path);
  QCoro::Task<RFileItem::Ptr> enumRemoteQuickFile(QString path);
  QCoro::Task<RFileItem::Ptr> enumDropdownFiles(QString path, bool isLocal);
  QCoro::Task<RFileItem::Ptr> enumRemoteFileSimple(QString path, bool showToast = true);
  QCoro::Task<RFileItem::Ptr> enumLocalFileOnlyCurrentFile(QString path);
  QCoro::Task<RFileItem::Ptr> refreshLocalFile(QString path = {});
  QCoro::Task<RFileItem::Ptr> refreshRemoteFile(QString path = {});
  QCoro::Task<> backLocalFile();
  QCoro::Task<> backRemoteFile();
  QCoro::Task<> createLocalFile(QString filepath);
  QCoro::Task<int> createRemoteFile(QString filepath);
  QCoro::Task<> renameLocalFile(RFileItem::Ptr fileItem, QString newFilePath);
  QCoro::Task<> renameRemoteFile(RFileItem::Ptr fileItem, QString newFilePath);
  QCoro::Task<> deleteLocalFile(QList<RFileItem::Ptr> fileItems, std::optional<QString> specialPath);
  QCoro::Task<> deleteRemoteFile(QList<RFileItem::Ptr> fileItems, std::optional<QString> specialPath);
  RFileItem::Ptr preAddNewFold(const QString& baseName, bool isRemote = false);
  void deletePreCreateFile(bool isLocal = true, const std::function<void(const RFileItem::Ptr&)>& fileItemCallback = {});
  void showCreateFolderFailed(const QString& filepath, bool isLocal = true);
  QString getQuickListDefaultPath(bool isLocalHost = false) const;
  static bool isNeedEnumDropdownFileList(const std::optional<QString>& path);
  void addLinuxRootItemIfNeeded(const RFileItem::Ptr& item, bool isLocalHost = false) const;
  bool canModifyRemoteHidden() const;
  QCoro::Task<> loadUserConfig();
  void persistShowHidden(FileSide side, bool showHidden);
  BrowseDelegate toDelegate();

  const CommonModuleConfig& commonConfig() const { return _commonConfig; }

  // The first free name among `entries`: `baseName`, else `baseName` + "（n）".
  static QString _generateUniqueName(const QString& baseName, const QList<RFileItem::Ptr>& entries);

 private:
  void reportError(FileOperateErrorType type, const QString& filepath = {}, bool isLocal = true) const;
  void remoteOpenResult(const RFileItem::Ptr& item);
  // A failed open falls back to the default path, unless it was that fallback.
  void localOpenResult(const RFileItem::Ptr& item, bool isFallback);
  QCoro::Task<RFileItem::Ptr> openLocal(std::optional<QString> filepath, bool isFallback);
  QCoro::Task<RFileItem::Ptr> quickListing(QString path, bool isLocal, QString operation);
  QCoro::Task<RFileItem::Ptr> drivesListing(std::optional<QString> filepath, bool isLocal);
  FileWorkspace& workspaceOf(bool isLocal) const;
  // A listing's number, counted per side as it starts.
  quint64 startListing(bool isLocal);
  // Whether the listing numbered `ticket` may be shown: listings run on threads of their own and
  // may answer out of order, and one answered after a later one was shown would put the folder
  // back as it was before.
  bool takeListing(bool isLocal, quint64 ticket, const QString& path);

  std::shared_ptr<RemoteFileService> _fileService;
  RemoteFilePathStore& _pathStore;
  LocalFileWorkspace& _localWorkspace;
  RemoteFileWorkspace& _remoteWorkspace;
  FileHostContext _hostContext;
  UiEffectsSource _uiEffects;
  CommonModuleConfig _commonConfig;
  BrowseOpsServices _services;
  mutable std::optional<QString> _userId;
  quint64 _listingsStarted[2] = {0, 0};  // remote, local
  quint64 _listingShown[2] = {0, 0};
  // Listings answer on the main loop after their thread is done, possibly after the session that
  // owns these operations has closed; an operation looks here before it touches anything of it.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
