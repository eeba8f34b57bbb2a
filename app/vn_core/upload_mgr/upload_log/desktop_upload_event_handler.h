#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "plugin_connector.h"
#include "upload_log_fields.h"

// What the session records take of the host's connect handshake answer.
struct UploadExpressInfo {
  QVariantMap systemInfo;  // its "platform" text is the host's OS
  std::optional<QString> version;
  std::optional<QString> publicIp;
  std::optional<QString> mac;
  std::optional<QString> httpsAddress;
};

// The feature groups of the session records.
enum class UploadLogFeatureGroup { none, desktop, file, portForward };

// The start and close records of one remote feature session, driven by its connector (login
// result, close) and its connect screen (start result). Handlers made for other features ignore
// every call. Each call catches and logs its own errors; the session never sees them. Made
// shared (the registry keeps it), so a call in progress keeps it alive.
class DesktopUploadEventHandler final : public PluginConnectorEventCallback,
                                        public std::enable_shared_from_this<DesktopUploadEventHandler> {
 public:
  explicit DesktopUploadEventHandler(QString firstLogEventId = {});

  // "desktop", "extendscreen", "superdesktop", "file", "fileflash", "forward", "projection_view".
  static bool isSupportedFeature(const QString& featureName);
  static UploadLogFeatureGroup groupOf(const QString& featureName);
  // The last "-"-separated part of the id; "" for none.
  static QString featureNameOf(const QString& eventId);

  QCoro::Task<> onLoginResult(QString remote, QString sid, QString eventId,
                              std::optional<UploadExpressInfo> express,
                              std::optional<QString> failure);
  QCoro::Task<> onStartRemote(QString featureName, QString value);
  QCoro::Task<> onCloseRemote();

  const QString& type() const { return _type; }
  const QString& firstLogEventId() const { return _firstLogEventId; }
  std::shared_ptr<UploadLogFields> uploadFields() const { return _uploadFields; }

 private:
  // The start text: time and the first-log map without "value", with event 32773, the feature
  // name and state 2.
  QString _assembleRemotePluginBody(UploadLogFields firstLog, const QString& featureName) const;

  std::shared_ptr<UploadLogFields> _uploadFields;
  std::optional<UploadLogFields> _firstLog;
  std::optional<qint64> _startTimeMs;
  std::optional<UploadExpressInfo> _express;
  QString _sid;
  QString _remote;
  QString _type = QStringLiteral("-");
  QString _firstLogEventId;
};
