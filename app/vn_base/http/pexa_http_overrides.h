#pragma once

#include <QtNetwork/QSslConfiguration>

#include <functional>
#include <memory>
#include <optional>

#include "http_connection_client.h"

// The process-wide factory of connection clients that applies the certificate setting to every
// client the process makes. It wraps the factory that was current when it was installed (the
// proxy layer's, usually).
class PexaHttpOverrides final {
 public:
  explicit PexaHttpOverrides(HttpClientFactory wrapped) : _wrapped(std::move(wrapped)) {}

  // The wrapped factory's client for `tls`, or a plain one; one that accepts every server
  // certificate while certificate checking is off.
  std::shared_ptr<HttpConnectionClient> createHttpClient(
      const std::optional<QSslConfiguration>& tls) const;

  // Installs a new overrides around the current process-wide factory.
  static void install();
  // Where the certificate setting is read (true: check); start-up points it at the settings.
  static void setCertificateVerifyProvider(std::function<bool()> provider);
  static bool certificateVerify();

 private:
  HttpClientFactory _wrapped;
};
