#pragma once

#include <memory>

#include "i_vn_rpc_listeners.h"
#include "log_folder_service_follower.h"

// Hears the service link's status for the file log: at the first connection the log moves to the
// service's configured folder (base/"logpath"), then the listener leaves the link.
class LogFolderServiceListener final : public IVNRPCStateListener {
 public:
  explicit LogFolderServiceListener(LogFolderServiceFollower::FolderReader reader = serviceLogPath);

  // Registers the main window's listener with the link (start-up, once).
  static void install();
  // base/"logpath" of the service's configuration file.
  static QCoro::Task<QString> serviceLogPath();

  void callbackVNRPCStateNotify(int status, const QVariantList& message) override;
  bool hasFollowed() const { return _follower.hasFollowed(); }

 private:
  LogFolderServiceFollower _follower;
};
