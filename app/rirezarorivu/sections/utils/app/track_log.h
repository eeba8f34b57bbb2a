#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// The usage-analytics events of the screens, and the start of the analytics module.
class TrackLog final {
 public:
  TrackLog() = delete;

  struct Event {
    QString type = QStringLiteral("ClientClick");
    QString clientName = QStringLiteral("迩晴远程控制uikit版");
    QString clientPage;
    QString action;
    QString value;
    // Only the "ClientExposure" events carry the page's address and path (none gives null).
    std::optional<QString> url;
    std::optional<QString> urlPath;
  };

  // The event's JSON text: client_name, client_page, action, value, client_version (the app
  // version as computed so far) and, for "ClientExposure", url and url_path.
  static QByteArray eventJson(const Event& event);
  // Hands the event to the module; never waits and never fails (a failing module is only printed).
  static void sendDataAnalysisEvent(const Event& event);

  // The collector's address: the installation setting [usage_stats] collector_host + "/track".
  static QString collectorAddress();
  // The distinct id: the helper's owner id in the USB-over-IP helper mode when it has one, else
  // the signed-in account's user id, else a new random UUID.
  static QString distinctId();
  // Where the signed-in user id comes from; the account manager installs it.
  static void setUserIdSource(std::function<QString()> source);
  // Starts the module with the collector, the distinct id and the system's temporary folder.
  static QCoro::Task<> handleUsageStats();
};
