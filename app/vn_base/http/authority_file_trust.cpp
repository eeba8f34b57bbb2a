#include "authority_file_trust.h"

#include <QtCore/QFile>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <memory>

#include "http_connection_client.h"
#include "pexa_http.h"

bool trustOnlyAuthorityFile(const QString& pemFile) {
  QFile ca(pemFile);
  if (!ca.open(QIODevice::ReadOnly)) return false;
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
  PexaHttp::share().baseOption().connectionClientFactory = [tls] {
    return std::make_shared<HttpConnectionClient>(tls);
  };
  return true;
}
