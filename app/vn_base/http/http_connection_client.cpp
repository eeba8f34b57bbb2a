#include "http_connection_client.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QSslSocket>

#include <mutex>

HttpConnectionClient::HttpConnectionClient(std::optional<QSslConfiguration> tls)
    : _tls(std::move(tls)) {}

HttpConnectionClient::~HttpConnectionClient() {
  for (const auto& reply : _open) {
    if (reply) {
      reply->abort();
    }
  }
}

QNetworkAccessManager& HttpConnectionClient::manager() {
  if (!_manager) {
    _manager = std::make_unique<QNetworkAccessManager>();
    _manager->setAutoDeleteReplies(false);
  }
  return *_manager;
}

QSslConfiguration HttpConnectionClient::sslConfiguration() const {
  QSslConfiguration config = _tls ? *_tls : QSslConfiguration::defaultConfiguration();
  if (_acceptAny) {
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
  }
  return config;
}

void HttpConnectionClient::track(QNetworkReply* reply) {
  _open.removeIf([](const QPointer<QNetworkReply>& r) { return r.isNull() || r->isFinished(); });
  _open.append(reply);
}

void HttpConnectionClient::close(bool force) {
  _closed = true;
  if (!force) {
    return;
  }
  const auto open = _open;
  _open.clear();
  for (const auto& reply : open) {
    if (reply && !reply->isFinished()) {
      reply->abort();
    }
  }
  if (_manager) {
    _manager->clearConnectionCache();
  }
}

int HttpConnectionClient::openCallCount() const {
  int count = 0;
  for (const auto& reply : _open) {
    count += (reply && !reply->isFinished()) ? 1 : 0;
  }
  return count;
}

namespace {

std::mutex gFactoryMutex;
HttpClientFactory gFactory;

}  // namespace

void HttpClientFactoryRegistry::install(HttpClientFactory factory) {
  std::lock_guard lock(gFactoryMutex);
  gFactory = std::move(factory);
}

HttpClientFactory HttpClientFactoryRegistry::current() {
  std::lock_guard lock(gFactoryMutex);
  return gFactory;
}

std::shared_ptr<HttpConnectionClient> HttpClientFactoryRegistry::create(
    const std::optional<QSslConfiguration>& tls) {
  const HttpClientFactory factory = current();
  std::shared_ptr<HttpConnectionClient> client = factory ? factory(tls) : nullptr;
  return client ? client : std::make_shared<HttpConnectionClient>(tls);
}

namespace {

thread_local std::shared_ptr<HttpConnectionClient> tDefaultClient;

// The network manager must go before the application object.
void dropDefaultClient() { tDefaultClient.reset(); }

}  // namespace

std::shared_ptr<HttpConnectionClient> HttpClientFactoryRegistry::defaultClient() {
  if (!tDefaultClient || tDefaultClient->isClosed()) {
    if (!tDefaultClient) {
      qAddPostRoutine(dropDefaultClient);
    }
    tDefaultClient = create(std::nullopt);
  }
  return tDefaultClient;
}
