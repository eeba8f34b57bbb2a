#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "upload_log_fields.h"

// The core's connection protocol ("protocol" property); the index crosses from the core.
enum class UploadLogRemoteProtocol {
  uploadLogProtocolUnknown,
  uploadLogProtocolTcpv4,
  uploadLogProtocolTcpv6,
  uploadLogProtocolUdpv4,
  uploadLogProtocolUdpv6,
  uploadLogProtocolUdx,
  uploadLogProtocolQfl,
};

// The core's relay kind ("protocolType" property); the index crosses from the core.
enum class UploadLogTypeRelay {
  uploadLogTypeNone,
  uploadLogTypeConnecting,
  uploadLogTypeP2P,
  uploadLogTypeForward,
};

// What one session collects for its records, kept under its first-log event id.
class UploadDataStorage final {
 public:
  // Outside 0..6: unknown.
  static UploadLogRemoteProtocol protocolFromIndex(qint64 index);
  // Outside 0..3: P2P.
  static UploadLogTypeRelay relayFromIndex(qint64 index);
  // The record's "p2p_type" text.
  static QString getProtocol(UploadLogRemoteProtocol protocol, UploadLogTypeRelay relay);
  static QString getProtocol(qint64 protocolIndex, qint64 relayIndex);

  // Shared with the session's connector handler, which keeps filling it.
  std::shared_ptr<UploadLogFields> uploadFields;
  std::optional<QString> lastQualityRecord;
  UploadLogFields performanceOptionFields;
  std::optional<QString> desktopStartText;
  std::optional<QString> fileStartText;
  std::optional<QString> portForwardStartText;
  std::optional<QJsonObject> fileConnectionData;
  QString channel;
  QString mode = QStringLiteral("p2p");
};
