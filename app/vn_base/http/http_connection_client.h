#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslConfiguration>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "http_engine_types.h"

// A pooled HTTP connection client: one network manager (its connections are kept and reused)
// with the TLS trust its calls use. Created and used on one thread. After close() it takes no
// new calls; a forced close also aborts the calls still open on it.
class HttpConnectionClient final {
 public:
  // `tls` none: the process's default TLS configuration at the time of each call.
  explicit HttpConnectionClient(std::optional<QSslConfiguration> tls = std::nullopt);
  ~HttpConnectionClient();
  HttpConnectionClient(const HttpConnectionClient&) = delete;
  HttpConnectionClient& operator=(const HttpConnectionClient&) = delete;

  QNetworkAccessManager& manager();
  // The TLS configuration for the next call, with peer verification off when every certificate
  // is accepted.
  QSslConfiguration sslConfiguration() const;
  const std::optional<QSslConfiguration>& tlsContext() const { return _tls; }

  void setAcceptAnyCertificate(bool accept) { _acceptAny = accept; }
  bool acceptsAnyCertificate() const { return _acceptAny; }

  // Follows `reply` so that a forced close can abort it.
  void track(QNetworkReply* reply);

  // A client that does not use the network manager: each call goes to `sender` instead (a call
  // that must dial a fixed address while naming another host). The engine still checks the
  // cancel token and maps the outcome as for its own calls.
  using Sender = std::function<QCoro::Task<HttpEngineResponse>(HttpRequestOptions options)>;
  void setSender(Sender sender) { _sender = std::move(sender); }
  const Sender& sender() const { return _sender; }
  void close(bool force);
  bool isClosed() const { return _closed; }
  // Closes the client and lets its network manager go, with the manager's network thread and the
  // calls still open on it (they get no answer). Done for every client on the application's thread as the application object
  // goes: a call still in flight keeps its client (and a client cached for good outlives the
  // application), and a manager left working runs its network thread on into the process's exit.
  void releaseManager();
  int openCallCount() const;

 private:
  std::optional<QSslConfiguration> _tls;
  bool _acceptAny = false;
  Sender _sender;
  bool _closed = false;
  std::unique_ptr<QNetworkAccessManager> _manager;
  QList<QPointer<QNetworkReply>> _open;
};

using HttpClientFactory =
    std::function<std::shared_ptr<HttpConnectionClient>(const std::optional<QSslConfiguration>&)>;

// The process-wide factory of connection clients (the proxy layer and PexaHttpOverrides install
// theirs); without one, plain clients.
class HttpClientFactoryRegistry final {
 public:
  HttpClientFactoryRegistry() = delete;

  static void install(HttpClientFactory factory);
  static HttpClientFactory current();
  // A client from the installed factory, or a plain one when there is none or it gave none.
  static std::shared_ptr<HttpConnectionClient> create(const std::optional<QSslConfiguration>& tls);
  // The client calls use when they bring none: made through the factory at first need, one per
  // thread.
  static std::shared_ptr<HttpConnectionClient> defaultClient();
};
