#pragma once

#include <functional>
#include <memory>

#include "cloud_storage_environment.h"

// The app's side of the cloud storage process: the main service client, the service
// configuration and the installation folder are used directly; what other areas own (account,
// windows, web dialog, shell channel, feature switches) comes through hooks that start-up sets.
// A hook left unset gives the empty text, false, or does nothing.
struct CloudStorageHooks {
  std::function<QString()> clientId;
  std::function<QCoro::Task<QString>()> windowClientId;
  std::function<QString()> userAgent;
  std::function<QString()> cloudfilesLoginUrl;
  std::function<QCoro::Task<bool>()> singleStatusConnectCheck;
  std::function<QCoro::Task<bool>(const QString&, const QString&, const QString&)> moveCloudCache;
  std::function<void(const QString&, const QString&, const QVariantMap&)> openNoticeWindow;
  std::function<void(const QString&, const QString&, bool)> openSubWindow;
  std::function<void(const QString&, int, int)> showGuideDialog;
  std::function<void()> closeGuideDialog;
};

// The edition's soft name in the helper's file name ("Tarvel"; "TarvelRemote" for the remote
// edition).
std::shared_ptr<ICloudStorageEnvironment> makeAppCloudStorageEnvironment(CloudStorageHooks hooks,
                                                                         QString softName = QStringLiteral("Tarvel"));
