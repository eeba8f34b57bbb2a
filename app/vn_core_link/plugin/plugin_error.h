#pragma once

#include <QtCore/QString>

#include <optional>

#include "express_error.h"

// The kind of a feature failure.
enum class PluginErrorType : int {
  remoteAddrFail = 0,          // the connect handshake failed other than by a refusal
  expressLoginFail = 1,        // the connect handshake reported a handshake failure
  pluginConnectFail = 2,       // the core failed to connect the feature
  pluginDisConnectFail = 3,    // the feature was disconnected with an error
  pluginAuthenticateFail = 4,  // the feature's authentication failed
};

// "PluginErrorType.<value>".
QString toString(PluginErrorType type);

// The error record of one feature connection.
class PluginError final {
 public:
  explicit PluginError(PluginErrorType type, std::optional<qint64> code = std::nullopt,
                       std::optional<ExpressError> expressError = std::nullopt)
      : _type(type), _code(code), _expressError(std::move(expressError)) {}

  PluginErrorType type() const { return _type; }
  const std::optional<qint64>& code() const { return _code; }
  const std::optional<ExpressError>& expressError() const { return _expressError; }

  // The handshake's code when one is attached, else the code, else -30000.
  qint64 errCode() const;
  // The handshake's text when one is attached, else the code in decimal, else "".
  QString errMsg() const;
  // "PluginError(type: <type>, errCode: <errCode>, errMsg: <errMsg>)".
  QString toString() const;

 private:
  PluginErrorType _type;
  std::optional<qint64> _code;
  std::optional<ExpressError> _expressError;
};
