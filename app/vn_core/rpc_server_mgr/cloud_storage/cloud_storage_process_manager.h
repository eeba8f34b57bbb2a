#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>

#include "cloud_storage_process.h"

// One cloud storage process per key: "remote" + this PC's client id for the account's disk,
// "client" + the service's index for a disk the local service asks for.
class CloudStorageProcessManager final {
 public:
  static CloudStorageProcessManager& instance();

  // Start-up installs the app's environment and the platform; tests install doubles.
  void setEnvironment(std::shared_ptr<ICloudStorageEnvironment> environment,
                      std::shared_ptr<ICloudStoragePlatform> platform);

  // Whether start-up has installed the environment; a process without one must not be driven.
  bool hasEnvironment() const { return _environment != nullptr; }
  std::shared_ptr<CloudStorageProcess> getProcess(const QString& key);
  bool containProcess(const QString& key) const { return _processes.contains(key); }
  void removeProcess(const QString& key) { _processes.remove(key); }
  QList<std::shared_ptr<CloudStorageProcess>> allProcesses() const { return _processes.values(); }
  // Starts every held process's clean-up without waiting, then forgets them all.
  void clearProcess();

  const QString& currentKey() const { return _currentKey; }
  void setCurrentKey(const QString& key) { _currentKey = key; }
  // "remote" + this PC's client id.
  QString accountKey() const;

  // The service's wmOpenClientCloudDisk message: [header, index text, request JSON text].
  QCoro::Task<void> handleOpenClientCloudDisk(QVariantList message);
  // The service's wmInstallWinfspDriverComplete: the process of the current key goes on.
  QCoro::Task<void> handleDriverInstallComplete();
  // A page-channel message of the guide dialog, for the account's process.
  void handleCloudStorageChannelEvents(const QVariantMap& message);
  // A text of the dialog's "WebChannel": only a JSON map with an "event" goes on.
  void handleCloudStorageChannelText(const QString& text);

 private:
  CloudStorageProcessManager() = default;

  QMap<QString, std::shared_ptr<CloudStorageProcess>> _processes;
  QString _currentKey;
  std::shared_ptr<ICloudStorageEnvironment> _environment;
  std::shared_ptr<ICloudStoragePlatform> _platform;
};
