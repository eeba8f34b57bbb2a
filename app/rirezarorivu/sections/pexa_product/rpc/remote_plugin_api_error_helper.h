#pragma once

#include <QtCore/QString>

#include <optional>

class PHttpError;

// The error body of a failed back-end call.
struct _ApiErrorBody {
  qint64 code = 0;
  QString error;
  QString message;
};

// User texts for failures of the back end's remote plug-in tasks. An error is given as the HTTP
// client's error when it is one (else null) and the error's text form.
class RemotePluginApiErrorHelper final {
 public:
  RemotePluginApiErrorHelper() = delete;

  static std::optional<QString> tipOf(const PHttpError* httpError, const QString& errorText);
  static std::optional<QString> tipOfBody(qint64 code, const QString& error);
  // The "code" of a JSON error body carried by the response; none otherwise.
  static std::optional<qint64> extractErrorCode(const PHttpError* httpError);

  static std::optional<_ApiErrorBody> _bodyOf(const PHttpError* httpError, const QString& errorText);
  static std::optional<QString> _tipByCode(qint64 code);
  static std::optional<QString> _tipByError(const QString& error);
};
