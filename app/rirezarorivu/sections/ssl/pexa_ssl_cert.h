#pragma once

#include <QtCore/QByteArray>
#include <QtNetwork/QSslConfiguration>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class HttpConnectionClient;

// Builds the app TLS context once; concurrent callers share the run, later calls return at once.
QCoro::Task<> initAppSecurityContext();
// Adds the bundle to the trusted roots of the process's default TLS configuration, once per
// engine, and returns when they are in it; a failure is logged and otherwise ignored.
QCoro::Task<> defaultSecurityContextInitPexaSSLCert();
// The connection client of a certificate mode: one shared client per mode; a change of mode
// starts fresh clients and closes the replaced ones (aborting their calls) 3 s later.
std::shared_ptr<HttpConnectionClient> getHttpClientWithCache(bool certificateVerify);

// The trust state of the engine.
class PexaSslCert final {
 public:
  PexaSslCert() = delete;

  static constexpr qint64 kCloseDelayMs = 3000;

  // The bundle's bytes: the built-in roots followed by the deployment's own roots. Read once.
  static QByteArray bundleBytes();
  // Begins parsing the bundle's roots on a worker, for the contexts built later from the same
  // bytes; a start calls it first so that the parse runs beside its other work.
  static void parseRootsAhead();
  // The same installation into the default configuration without waiting for the parse: the
  // roots go in as soon as it ends, and whatever reads the default configuration for a connection
  // before then waits for them (vn::http::awaitDefaultTrust).
  static void beginDefaultTrust();
  // The deployment's own roots (PEM), in place of the back end's private roots; by default the
  // file named by VN_DEPLOYMENT_ROOTS, else by the installation setting [backend] trusted_roots,
  // if any. Takes effect for contexts built afterwards.
  static void setDeploymentRoots(QByteArray pem);
  static std::optional<QSslConfiguration> appSecurityContext();
  // Clients waiting to be closed after the last change of mode.
  static int pendingCloseCount();
  // Forgets every context and client (tests, and an engine that ends).
  static void reset();
};
