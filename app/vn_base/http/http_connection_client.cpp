#include "http_connection_client.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QThread>
#include <QtNetwork/QSslSocket>

#include <mutex>

#include "default_trust.h"

namespace {

// The clients holding a network manager, for the application object's end.
struct LiveManagers {
  std::mutex mutex;
  // Each with the thread it is used on.
  QHash<HttpConnectionClient*, QThread*> clients;
  bool routineAdded = false;
};

LiveManagers& liveManagers() {
  // Never destroyed: clients may go during the process's exit.
  static auto* live = new LiveManagers();
  return *live;
}

void releaseManagersOfThisThread() {
  QList<HttpConnectionClient*> clients;
  {
    LiveManagers& live = liveManagers();
    std::lock_guard lock(live.mutex);
    for (auto it = live.clients.cbegin(); it != live.clients.cend(); ++it) {
      if (it.value() == QThread::currentThread()) clients.append(it.key());
    }
    // A later application object gets the routine again.
    live.routineAdded = false;
  }
  for (HttpConnectionClient* client : clients) {
    {
      // Letting one manager go may end another client (one owned by a call's reply).
      LiveManagers& live = liveManagers();
      std::lock_guard lock(live.mutex);
      if (!live.clients.contains(client)) continue;
    }
    client->releaseManager();
  }
}

}  // namespace

HttpConnectionClient::HttpConnectionClient(std::optional<QSslConfiguration> tls)
    : _tls(std::move(tls)) {}

HttpConnectionClient::~HttpConnectionClient() {
  {
    LiveManagers& live = liveManagers();
    std::lock_guard lock(live.mutex);
    live.clients.remove(this);
  }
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
    LiveManagers& live = liveManagers();
    std::lock_guard lock(live.mutex);
    live.clients.insert(this, QThread::currentThread());
    if (!live.routineAdded && QCoreApplication::instance() != nullptr &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
      live.routineAdded = true;
      qAddPostRoutine(releaseManagersOfThisThread);
    }
  }
  return *_manager;
}

void HttpConnectionClient::releaseManager() {
  if (!_manager || _manager->thread() != QThread::currentThread()) {
    return;
  }
  _closed = true;
  _open.clear();
  {
    LiveManagers& live = liveManagers();
    std::lock_guard lock(live.mutex);
    live.clients.remove(this);
  }
  // Its replies go with it without an answer (an abort would resume their calls, and whatever
  // they run next, while the application is being taken down); its network thread is stopped.
  const std::unique_ptr<QNetworkAccessManager> going = std::move(_manager);
}

QSslConfiguration HttpConnectionClient::sslConfiguration() const {
  if (!_tls) vn::http::awaitDefaultTrust();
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
