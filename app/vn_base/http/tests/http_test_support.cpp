#include "http_test_support.h"

#include <QtCore/QFile>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QTcpServer>

#include "pexa_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {

void StandinHttpTest::SetUpTestSuite() {
  _dir = std::make_unique<QTemporaryDir>();
  _standin = std::make_unique<vn::backend::BackendStandinProcess>(
      QString::fromUtf8(VN_BACKEND_STANDIN_PATH), _dir->path(),
      QStringList{u"api=https"_s, u"log=https"_s, u"bad=untrusted"_s,
                  // Hosts reached by their own name, each with a certificate for that name only.
                  u"hostside=https@h.vornic.test"_s, u"otherside=https@o.vornic.test"_s,
                  u"localside=https@localhost"_s});
}

void StandinHttpTest::TearDownTestSuite() {
  _standin.reset();
  _dir.reset();
}

void StandinHttpTest::SetUp() {
  VnLogger::setImpl(&log);
  _standin->reset();
  _standin->clearLog();
  PexaHttp::share().setBaseOption(BaseOption::defaults());
}

void StandinHttpTest::TearDown() { VnLogger::setImpl(nullptr); }

QByteArray StandinHttpTest::testCaPem() {
  QFile file(_standin->caPem());
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

std::shared_ptr<HttpConnectionClient> StandinHttpTest::trustingClient() {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromData(testCaPem()));
  return std::make_shared<HttpConnectionClient>(tls);
}

quint16 StandinHttpTest::closedPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  const quint16 port = server.serverPort();
  server.close();
  return port;
}

std::shared_ptr<ScriptedRequest> StandinHttpTest::request(const QString& path) const {
  auto call = std::make_shared<ScriptedRequest>();
  call->authority = _standin->authority(u"api"_s);
  call->path = path;
  call->httpClient = trustingClient();
  return call;
}

}  // namespace vn::test
