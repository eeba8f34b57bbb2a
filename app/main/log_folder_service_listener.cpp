#include "log_folder_service_listener.h"

#include "log_logger.h"
#include "rpcclient_events.h"
#include "service_config_file.h"

using namespace Qt::Literals::StringLiterals;

LogFolderServiceListener::LogFolderServiceListener(LogFolderServiceFollower::FolderReader reader)
    : _follower(LogLogger::instance(), std::move(reader)) {}

void LogFolderServiceListener::install() {
  static std::shared_ptr<LogFolderServiceListener> listener;
  if (listener) return;
  listener = std::make_shared<LogFolderServiceListener>();
  vnAddStatusListener(listener);
}

QCoro::Task<QString> LogFolderServiceListener::serviceLogPath() {
  co_return getConfigFromService(u"logpath"_s, u"base"_s, QString());
}

void LogFolderServiceListener::callbackVNRPCStateNotify(int status, const QVariantList&) {
  if (_follower.hasFollowed()) return;
  // Not awaited: the link's dispatch never waits for a listener.
  _follower.onServiceStatus(status);
  if (_follower.hasFollowed()) vnRemoveStatusListener(this);
}
