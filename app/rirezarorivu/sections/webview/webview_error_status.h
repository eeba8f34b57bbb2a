#pragma once

#include <QtCore/QString>
#include <QtWebEngineCore/QWebEngineLoadingInfo>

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

namespace WebErrorStatuses {

// "WebErrorStatusCannotConnect" and so on.
QString name(WebErrorStatus status);
// The status of a failed or stopped load of the web engine; anything not in the table is
// WebErrorStatusUnknown.
WebErrorStatus fromLoading(QWebEngineLoadingInfo::ErrorDomain domain, int code, bool stopped);

}  // namespace WebErrorStatuses
