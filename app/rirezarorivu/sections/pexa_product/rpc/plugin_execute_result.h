#pragma once

#include <QtCore/QString>

#include <optional>
#include <variant>

#include "fnc_rpc_result.h"
#include "plugin_enums.h"
#include "qfl_rpc_result.h"

// The outcome of one plug-in call as every caller gets it.
struct PluginExecuteResult {
  using Data = std::variant<std::monostate, QflRpcResult, FncRpcResult>;

  static PluginExecuteResult success(Data data, QString result, bool success);
  static PluginExecuteResult failure(bool canceled, std::optional<QString> error, QString result,
                                     std::optional<QString> apiErrorMessage = std::nullopt,
                                     std::optional<qint64> errorCode = std::nullopt);

  const QflRpcResult* qfl() const { return std::get_if<QflRpcResult>(&data); }
  const FncRpcResult* fnc() const { return std::get_if<FncRpcResult>(&data); }
  // The parsed record's shared fields, whichever product it is.
  const PluginRpcRecord* record() const;

  QString toString() const;

  bool isSuccess = false;
  QString result;
  std::optional<QString> error;
  Data data;
  std::optional<QString> apiErrorMessage;
  std::optional<qint64> errorCode;
  bool canceled = false;
};
