#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "cloud_storage_environment.h"
#include "cloud_storage_info.h"
#include "cloud_storage_platform.h"
#include "i_cloud_disk_service_owner.h"

// Drives one cloud-disk mount: the disk's data and WebDAV account from the back end, the driver,
// the helper process and its commands over the RPC server, and the open state reported to the
// back end and the asking page.
class CloudStorageProcess final : public ICloudDiskServiceOwner,
                                  public std::enable_shared_from_this<CloudStorageProcess> {
 public:
  CloudStorageProcess(std::shared_ptr<ICloudStorageEnvironment> environment,
                      std::shared_ptr<ICloudStoragePlatform> platform);
  ~CloudStorageProcess() override;

  using StatusCallback = std::function<void(bool)>;
  using PageScript = std::function<void(const QString&)>;

  // The toolkit page's switch ("openFeature").
  QCoro::Task<void> openCloudStorageSwitch(QVariantMap data, StatusCallback callback);
  void openDialogWebPage(const QVariantMap& data, PageScript pageScript);
  void sureSwitchBindCloud(const QVariantMap& data);
  // A client disk that the local service asks for.
  QCoro::Task<bool> openClientCloudDisk(int clientIndex, QVariantMap request);
  QCoro::Task<void> cloudStorageInstallCompleteProcess();

  QCoro::Task<void> setCloudDiskStatus(bool open);
  QCoro::Task<void> cleanCloudStorage();
  void disconnectWebDav();
  void stopRcCloneProc();
  void sendCloudDiskStatus();
  QCoro::Task<void> uploadCloudStorageStatus(bool open);
  QCoro::Task<bool> moveCacheDir(QString newDir, QString title);

  // ICloudDiskServiceOwner
  QCoro::Task<void> rcCloneInteractive() override;
  QCoro::Task<void> startCloudSwitch() override;

  QCoro::Task<void> openFeatureKey();
  QCoro::Task<void> openCloudStorage();
  QCoro::Task<void> getCloudDiskTokenInfo(QString clientId);
  QCoro::Task<void> connectWebDav();
  QCoro::Task<void> startConnect();
  // True when the helper was started.
  QCoro::Task<bool> startRcCloneProc();
  QString getCacheDir();
  bool isWin7OrAbove();
  bool isInstallCloudDiskDrive();
  void setCloudKey(const QVariantMap& data, StatusCallback callback);

  // "triggerClientEvent('sureSwitchBindStorage', ...)" with each text as a quoted literal.
  static QString sureSwitchBindScript(qint64 productId, const QString& clientId, const QString& key);

  // State, for the manager and tests.
  QString key;
  bool isOpen = false;
  QString fs;
  bool driveChosen = false;
  CloudStorageInfo info;
  QString url;
  bool helperStarted = false;
  QString mountPoint;
  bool restartAfterMove = false;
  QString username;
  QString password;
  qint64 totalSize = 0;
  bool readOnly = false;
  bool showNotice = false;
  int clientIndex = 0;
  bool clientDisk = false;
  uint32_t serviceId = 0;
  bool mounted = false;
  bool hasHelperProcess() const { return _process != nullptr; }

 private:
  void sendCommand(const QCborMap& command);
  void requestDriverDownload();

  std::shared_ptr<ICloudStorageEnvironment> _environment;
  std::shared_ptr<ICloudStoragePlatform> _platform;
  StatusCallback _statusCallback;
  PageScript _pageScript;
  std::unique_ptr<QProcess> _process;
};
