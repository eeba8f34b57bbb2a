#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

#include "p_http_error.h"
#include "p_http_response.h"

class AppLocalizations;

// How screens read a failed device operation: every check below leaves "error" and "code" in the
// error's response data.
class ResponseError final {
 public:
  explicit ResponseError(const PHttpResponse* response);
  static ResponseError of(const PHttpError& error) { return ResponseError(error.response()); }

  QCborMap body;  // the data when it is a map, else empty
  qint64 code = -9999;  // "code"; -9999 when absent
  QString desc;   // "error"
  std::optional<QCborMap> message;  // "message" as a map, or its text read as one
};

// A PHttpError carrying `response`, or a copy of it whose data is `patchedData`.
PHttpError _detailBusinessErrorFromResponse(const QString& message, const PHttpResponse& response,
                                            const std::optional<QCborMap>& patchedData = std::nullopt);

// "/plug" answers: "result" 0 passes; anything else, a missing one too, throws with
// "error" "plug/result_<result>".
void _detailThrowIfPlugResultFailed(const std::optional<QCborMap>& body, const PHttpResponse& response);
// Service answers: "code" 0 or absent passes; else throws with the server's "error" or `errorKey`.
void _detailThrowIfStdSmartplugCodeFailed(const QString& errorKey, const std::optional<QCborMap>& body,
                                          const PHttpResponse& response);
void _throwIfStdSmartplugCodeFailedForSim(const QString& errorKey, const std::optional<QCborMap>& body,
                                          const PHttpResponse& response);
// Service answers that may be XML text: "<code>" and "<message>" elements.
void _detailThrowIfSmartplugXmlOrJsonCodeFailed(const QString& operationName, const QString& errorKey,
                                                const PHttpResponse& response);

bool _detailIsRecordNotExist(const PHttpError& error);
bool _isPlugApiNotExist(const PHttpError& error);
bool _isPlugAuthFailed(const PHttpError& error);

// The device's result text; none unless the error came from a device result.
std::optional<QString> plugResultErrorMessage(const ResponseError& error, const AppLocalizations& texts);
std::optional<QString> plugResultErrorMessage(const ResponseError& error);
// The same for timer operations, where 8, 9 and 12 are schedule limits.
std::optional<QString> plugTimerErrorMessage(const ResponseError& error, const AppLocalizations& texts);
std::optional<QString> plugTimerErrorMessage(const ResponseError& error);
QString plugTimerToggleFailedMessage(bool enable, const AppLocalizations& texts);
QString plugTimerToggleFailedMessage(bool enable);
