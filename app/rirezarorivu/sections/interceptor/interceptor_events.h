#pragma once

#include <QtCore/QString>

#include <variant>

// The app-wide events the interceptors publish. The shell's event bus delivers them by type.

enum class ExceptionEventType { none, networkFailure, badCertificate };

// Topic "network-exception-request".
struct ExceptionEvent {
  ExceptionEventType type = ExceptionEventType::none;
  static QString topic() { return QStringLiteral("network-exception-request"); }
};

// The refresh call itself was refused: the account layer signs the user out.
struct TokenRefreshLogout {};

enum class NetworkFailureType { connectionError };

// A call found no connection; the failover layer counts these.
struct NetworkFailureEvent {
  NetworkFailureType type = NetworkFailureType::connectionError;
};

using InterceptorEvent = std::variant<ExceptionEvent, TokenRefreshLogout, NetworkFailureEvent>;
