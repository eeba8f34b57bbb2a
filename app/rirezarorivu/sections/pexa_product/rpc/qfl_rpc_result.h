#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include "plugin_rpc_record.h"

// The networking plug-in's reply. `fromJson` reads a decoded value, `fromJsonString` a text.
struct QflRpcResult : PluginRpcRecord {
  static QflRpcResult fromJson(const QVariant& decoded, const QVariant& creditVerification = {});
  static QflRpcResult fromJsonString(const QString& text);
  static QflRpcResult fail(const QString& message);

  // The networking getters: the payload read leniently, absent texts "" and absent numbers 0.
  QVariantMap payloadMap() const;
  // "virtual_ip", or "session" -> "virtual_ip" when that is "".
  QString virtualIp() const;
  bool hasBusinessErrorCode() const;
  qint64 businessErrorCode() const;
  QString businessErrorMessage() const;
  // "success" as a bool when present; else false for a non-zero "error_code"; else true.
  bool startSuccess() const;
};
