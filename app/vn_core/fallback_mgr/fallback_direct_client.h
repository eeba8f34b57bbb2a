#pragma once

#include <QtNetwork/QSslConfiguration>

#include <qcoro/qcorotask.h>

#include "http_engine_types.h"

// The HTTP client of the failover's direct calls: it connects to the address in the call's URI
// but speaks TLS for `domain`, which it sends as the server name and checks the certificate
// against, under `tls` (the trust store and verification mode of the app's other calls). One
// HTTP/1.1 exchange per connection.
//
// Any status gives a response; failures throw HttpEngineException: connectionError (refused,
// reset, closed early), connectionTimeout / receiveTimeout, badCertificate (the handshake or the
// certificate check failed), cancel, or unknown (nothing else fits, such as a multipart body).
class FallbackDirectClient final {
 public:
  static constexpr qint64 kDefaultTimeoutMs = 10'000;

  QCoro::Task<HttpEngineResponse> send(HttpRequestOptions options, QString domain,
                                       QSslConfiguration tls) const;
};
