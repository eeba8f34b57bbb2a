#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

// Tells the local service the facts it keeps about this PC and the signed-in account. Every
// report does nothing while the service link is down, and skips what it cannot read.
class RpcInfoReportHelper final {
 public:
  RpcInfoReportHelper() = delete;

  // The account's client id and user id ("0" after a sign-out) for the guard process.
  static QCoro::Task<> reportInfoToWrongProcess(bool isLogout = false);
  // The shell helper's file of installed applications, for upload.
  static QCoro::Task<> reportRemoteAppInfo(QString remoteId);
  // The desktop wallpaper image, for upload.
  static QCoro::Task<> reportRemoteWallerpaper(QString remoteId);
  // The primary screen's size in whole pixels.
  static QCoro::Task<> reportRemoteScreenSize();
  // The account's client API address, as the service's domain and in its configuration.
  static QCoro::Task<> reportClientApi();
};
