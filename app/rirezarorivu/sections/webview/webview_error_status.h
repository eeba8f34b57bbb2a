#pragma once

#include <QtCore/QString>

// Why a navigation failed, in the order and with the names the app's pages know.
enum class WebErrorStatus {
  WebErrorStatusUnknown,
  WebErrorStatusCertificateCommonNameIsIncorrect,
  WebErrorStatusCertificateExpired,
  WebErrorStatusClientCertificateContainsErrors,
  WebErrorStatusCertificateRevoked,
  WebErrorStatusCertificateIsInvalid,
  WebErrorStatusServerUnreachable,
  WebErrorStatusTimeout,
  WebErrorStatusErrorHTTPInvalidServerResponse,
  WebErrorStatusConnectionAborted,
  WebErrorStatusConnectionReset,
  WebErrorStatusDisconnected,
  WebErrorStatusCannotConnect,
  WebErrorStatusHostNameNotResolved,
  WebErrorStatusOperationCanceled,
  WebErrorStatusRedirectFailed,
  WebErrorStatusUnexpectedError,
  WebErrorStatusValidAuthenticationCredentialsRequired,
  WebErrorStatusValidProxyAuthenticationRequired,
};

// The browser engine's domains of a load's error, numbered as the engine numbers them (the engine
// module checks that they agree).
enum class WebLoadErrorDomain {
  none = 0,
  internal = 1,
  connection = 2,
  certificate = 3,
  http = 4,
  ftp = 5,
  dns = 6,
  httpStatusCode = 7,
};

namespace WebErrorStatuses {

// "WebErrorStatusCannotConnect" and so on.
QString name(WebErrorStatus status);
// The status of a failed or stopped load of the web engine (`domain` a WebLoadErrorDomain); anything not in the table is
// WebErrorStatusUnknown.
WebErrorStatus fromLoading(int domain, int code, bool stopped);

}  // namespace WebErrorStatuses
