#pragma once

#include <QtCore/QString>

#include <optional>

#include "fnc_mapping_payloads.h"
#include "plugin_rpc_record.h"

// The port-mapping plug-in's reply; unlike the networking record its `fromJson` takes the text.
struct FncRpcResult : PluginRpcRecord {
  static FncRpcResult fromJson(const QString& text);
  static FncRpcResult fail(qint64 errorCode, const QString& message);

  // None without a payload, else the payload read leniently.
  std::optional<FncMappingListPayload> fncMappingListPayload() const;
  std::optional<FncMappingPayload> fncMappingPayload() const;
  // A product error nested in the payload: only when it holds both "code" and "message".
  std::optional<FncNestedError> nestedError() const;

  QString toString() const;
};
