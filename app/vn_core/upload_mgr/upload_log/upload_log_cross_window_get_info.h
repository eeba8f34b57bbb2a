#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>

#include "upload_log_fields.h"

// The account data of the session records lives in the main window; session windows ask for it
// and hand their close records over by window message.
class UploadLogCrossWindowGetInfo final {
 public:
  static UploadLogCrossWindowGetInfo& share();

  // Where the main window's answer takes its values from; each gives "" while its owner is not in
  // place.
  struct AccountSources {
    std::function<QString()> userId;      // the signed-in account's user id
    std::function<QString()> appVersion;  // version and build number joined by "."
    std::function<QString()> channel;     // the installation package's channel
  };
  void setAccountSources(AccountSources sources) { _sources = std::move(sources); }
  const AccountSources& accountSources() const { return _sources; }

  // "getHostInfo" to the main window: its answer as texts, in its order; empty when it answered
  // no map.
  QCoro::Task<UploadLogFields> getHostInfo(QString remoteId);
  // "firstlogCloseDesktop" {"data": record} to the main window; true.
  QCoro::Task<bool> firstLogCloseDesktop(QString record);

  // Main window: the handlers of the two messages.
  void registerManagerListener();
  void registerManagerListenerFirstLogCloseDesktop();

  // The main window's answer to "getHostInfo": userid, adevice, aversion, channel.
  UploadLogFields hostInfo() const;

 private:
  UploadLogCrossWindowGetInfo();

  AccountSources _sources;
};

// Main window start-up: both handlers; `appVersion` is the version with its build number.
void registerUploadLogWindowHandlers(const QString& appVersion);
