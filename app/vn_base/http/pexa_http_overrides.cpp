#include "pexa_http_overrides.h"

#include <mutex>

namespace {

std::mutex gVerifyMutex;
std::function<bool()> gVerifyProvider;

}  // namespace

std::shared_ptr<HttpConnectionClient> PexaHttpOverrides::createHttpClient(
    const std::optional<QSslConfiguration>& tls) const {
  std::shared_ptr<HttpConnectionClient> client = _wrapped ? _wrapped(tls) : nullptr;
  if (!client) {
    client = std::make_shared<HttpConnectionClient>(tls);
  }
  if (!certificateVerify()) {
    client->setAcceptAnyCertificate(true);
  }
  return client;
}

void PexaHttpOverrides::install() {
  auto overrides = std::make_shared<PexaHttpOverrides>(HttpClientFactoryRegistry::current());
  HttpClientFactoryRegistry::install(
      [overrides](const std::optional<QSslConfiguration>& tls) {
        return overrides->createHttpClient(tls);
      });
}

void PexaHttpOverrides::setCertificateVerifyProvider(std::function<bool()> provider) {
  std::lock_guard lock(gVerifyMutex);
  gVerifyProvider = std::move(provider);
}

bool PexaHttpOverrides::certificateVerify() {
  std::function<bool()> provider;
  {
    std::lock_guard lock(gVerifyMutex);
    provider = gVerifyProvider;
  }
  return provider ? provider() : true;
}
