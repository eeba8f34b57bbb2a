/*
 * Turns the engine's numeric load errors into the app's statuses, and statuses into their names.
 * fromLoading first settles stopped loads, then chooses by error domain between two HTTP codes and
 * the network error table. name indexes a string list by the status's numeric value. Both fall
 * back to the unknown status for input they do not recognise.
 */
#include "webview_error_status.h"

#include <array>

namespace {

using S = WebErrorStatus;

// The order must match WebErrorStatus, because name() uses the enum value as the index:
// WebErrorStatusTimeout is 7 and finds the eighth string. A new status needs its string at the
// same position and a larger array size; too few strings would leave a null pointer at the end.
// The first entry doubles as the fallback.
constexpr std::array<const char*, 19> kNames{
    "WebErrorStatusUnknown",
    "WebErrorStatusCertificateCommonNameIsIncorrect",
    "WebErrorStatusCertificateExpired",
    "WebErrorStatusClientCertificateContainsErrors",
    "WebErrorStatusCertificateRevoked",
    "WebErrorStatusCertificateIsInvalid",
    "WebErrorStatusServerUnreachable",
    "WebErrorStatusTimeout",
    "WebErrorStatusErrorHTTPInvalidServerResponse",
    "WebErrorStatusConnectionAborted",
    "WebErrorStatusConnectionReset",
    "WebErrorStatusDisconnected",
    "WebErrorStatusCannotConnect",
    "WebErrorStatusHostNameNotResolved",
    "WebErrorStatusOperationCanceled",
    "WebErrorStatusRedirectFailed",
    "WebErrorStatusUnexpectedError",
    "WebErrorStatusValidAuthenticationCredentialsRequired",
    "WebErrorStatusValidProxyAuthenticationRequired",
};

// One row of the table: an engine error number and the status it becomes. The table is searched
// from the top and the first match wins, so rows need no sorting, but a second row with the same
// code would never be reached.
struct NetError {
  int code;
  S status;
};

// The network stack's error numbers that have a status of their own.
constexpr NetError kNetErrors[] = {
    {-3, S::WebErrorStatusOperationCanceled},  // aborted
    {-7, S::WebErrorStatusTimeout},
    {-9, S::WebErrorStatusUnexpectedError},
    {-100, S::WebErrorStatusDisconnected},  // connection closed
    {-101, S::WebErrorStatusConnectionReset},
    {-102, S::WebErrorStatusCannotConnect},  // refused
    {-103, S::WebErrorStatusConnectionAborted},
    {-104, S::WebErrorStatusCannotConnect},  // connection failed
    {-105, S::WebErrorStatusHostNameNotResolved},
    {-106, S::WebErrorStatusDisconnected},  // internet disconnected
    {-109, S::WebErrorStatusServerUnreachable},  // address unreachable
    {-110, S::WebErrorStatusClientCertificateContainsErrors},  // client certificate needed
    {-117, S::WebErrorStatusClientCertificateContainsErrors},  // bad client certificate
    {-118, S::WebErrorStatusTimeout},  // connection timed out
    {-127, S::WebErrorStatusValidProxyAuthenticationRequired},
    {-130, S::WebErrorStatusServerUnreachable},  // proxy connection failed
    {-137, S::WebErrorStatusHostNameNotResolved},  // proxy name not resolved
    {-200, S::WebErrorStatusCertificateCommonNameIsIncorrect},
    {-201, S::WebErrorStatusCertificateExpired},
    {-202, S::WebErrorStatusCertificateIsInvalid},  // authority not trusted
    {-203, S::WebErrorStatusCertificateIsInvalid},  // contains errors
    {-204, S::WebErrorStatusCertificateIsInvalid},  // no revocation mechanism
    {-205, S::WebErrorStatusCertificateRevoked},  // unable to check revocation
    {-206, S::WebErrorStatusCertificateRevoked},
    {-207, S::WebErrorStatusCertificateIsInvalid},
    {-208, S::WebErrorStatusCertificateIsInvalid},  // weak signature
    {-210, S::WebErrorStatusCertificateIsInvalid},  // non-unique name
    {-211, S::WebErrorStatusCertificateIsInvalid},  // weak key
    {-212, S::WebErrorStatusCertificateIsInvalid},  // name constraint violation
    {-213, S::WebErrorStatusCertificateExpired},    // validity too long
    {-310, S::WebErrorStatusRedirectFailed},  // too many redirects
    {-311, S::WebErrorStatusRedirectFailed},  // unsafe redirect
    {-320, S::WebErrorStatusErrorHTTPInvalidServerResponse},
    {-324, S::WebErrorStatusErrorHTTPInvalidServerResponse},  // empty response
    {-370, S::WebErrorStatusErrorHTTPInvalidServerResponse},  // invalid HTTP response
    {-21, S::WebErrorStatusDisconnected},  // network changed
};

}  // namespace

namespace WebErrorStatuses {

QString name(WebErrorStatus status) {
  // The unsigned cast turns a negative value into a huge index, so the single upper bound check
  // below covers both ends of the range.
  const auto index = static_cast<size_t>(status);
  return QString::fromLatin1(index < kNames.size() ? kNames[index] : kNames[0]);
}

// For example, domain 2 with code -105 gives WebErrorStatusHostNameNotResolved, domain 7 with code
// 401 gives WebErrorStatusValidAuthenticationCredentialsRequired, and domain 4 with code 404 gives
// WebErrorStatusUnknown.
WebErrorStatus fromLoading(int domain, int code, bool stopped) {
  // Checked before the domain, so a stopped load counts as cancelled whatever error numbers came
  // with it.
  if (stopped) return S::WebErrorStatusOperationCanceled;
  using D = WebLoadErrorDomain;
  // The domain comes as a plain int; a number without an enumerator is still a valid value of the
  // enum and ends in the default branch, as does none.
  switch (WebLoadErrorDomain(domain)) {
    case D::http:
    case D::httpStatusCode:
      if (code == 401) return S::WebErrorStatusValidAuthenticationCredentialsRequired;
      if (code == 407) return S::WebErrorStatusValidProxyAuthenticationRequired;
      return S::WebErrorStatusUnknown;
    case D::connection:
    case D::certificate:
    case D::dns:
    case D::internal:
    case D::ftp:
      // These five domains share one table, so the code alone decides: -201 means an expired
      // certificate under internal as well as under certificate.
      for (const NetError& error : kNetErrors) {
        if (error.code == code) return error.status;
      }
      return S::WebErrorStatusUnknown;
    default:
      return S::WebErrorStatusUnknown;
  }
}

}  // namespace WebErrorStatuses
