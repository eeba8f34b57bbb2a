#include "log_folder_service_follower.h"

#include "log_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

LogFolderServiceFollower::LogFolderServiceFollower(LogLogger& logger, FolderReader reader)
    : _logger(logger), _reader(std::move(reader)) {}

QCoro::Task<bool> LogFolderServiceFollower::onServiceStatus(int status) {
  if (status != kConnectedStatus || _followed || !_reader) co_return false;
  _followed = true;
  QString folder;
  try {
    QCoro::Task<QString> reading = _reader();
    folder = co_await reading;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[log_logger] [callbackVNRPCStateNotify] reading the service log folder failed: "_s +
                      QString::fromUtf8(error.what()));
    co_return true;
  }
  // A service without a folder of its own leaves the log where it is: an empty folder would
  // mean the working directory.
  if (!folder.trimmed().isEmpty()) _logger.updateLogPath(folder);
  co_return true;
}
