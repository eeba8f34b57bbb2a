#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "http_request_task.h"
#include "http_result.h"

// Opens and closes the desktop feature as plug-in tasks and sends input into its session window
// ("RemoteDesktopCommand"). Holds no state.
class DesktopBridge final {
 public:
  static DesktopBridge& _instance();

  QCoro::Task<HttpResult> openDesktop(QString remoteId, HttpRequestTask task);
  QCoro::Task<HttpResult> closeDesktop(QString remoteId, HttpRequestTask task);
  // The session answers a bool: "<name> success" or 114 "<name> failed".
  QCoro::Task<HttpResult> desktopCommand(QString commandName, QCborMap requestMap, QString sessionId,
                                         HttpRequestTask task);
  // 1 pasted, -1 clipboard sending is off (117), anything else 116.
  QCoro::Task<HttpResult> pasteText(QCborMap requestMap, QString sessionId, HttpRequestTask task);
  // The saved image's path; "" is 113.
  QCoro::Task<HttpResult> screenShot(QCborMap requestMap, QString sessionId, HttpRequestTask task);

 private:
  DesktopBridge() = default;
};
