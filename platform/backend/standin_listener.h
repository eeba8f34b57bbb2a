#pragma once

#include <QtCore/QString>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QTcpServer>

#include <functional>
#include <optional>

#include "standin_http_connection.h"

namespace vn::backend {

// One back-end host of the stand-in: a listener on 127.0.0.1, plain or TLS. For TLS it reads the
// server name the client asks for (from the ClientHello, before the handshake) and passes it
// with each request.
class StandinListener final : public QTcpServer {
  Q_OBJECT

 public:
  using Handler = std::function<StandinAnswer(const StandinRequest&, const QString& serverName)>;

  StandinListener(QString name, std::optional<QSslConfiguration> tls, Handler handler,
                  QObject* parent = nullptr);

  const QString& name() const { return _name; }
  bool isTls() const { return _tls.has_value(); }

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  void startTls(qintptr descriptor, const QString& serverName);

  QString _name;
  std::optional<QSslConfiguration> _tls;
  Handler _handler;
};

// The host name of a TLS ClientHello's server-name extension; empty when there is none or the
// bytes are not a complete ClientHello.
QString serverNameFromClientHello(const QByteArray& bytes);

}  // namespace vn::backend
