#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

class PHttpError;
class PHttpResponse;

// The common failure handling of the authorisation requests: one log line per failed call, and
// tolerant reads of whatever JSON a failed answer carried.
class CreditApiErrorUtil final {
 public:
  CreditApiErrorUtil() = delete;

  // Logs "[tag] [method] failed - statusCode: S, errorCode: C, msg: M" and gives C (0 when the
  // answer carried no code).
  static int logHttpError(const PHttpError& error, const QString& method, const QString& tag);
  // The answer's JSON object; none for none or when it cannot be read.
  static std::optional<QCborMap> safeJsonData(const PHttpResponse* response);
  // The trimmed "message", else the trimmed "error"; empty for none.
  static QString serverErrorMessage(const std::optional<QCborMap>& json);
};
