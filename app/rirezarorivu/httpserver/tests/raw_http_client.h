#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>

// A blocking HTTP client over a plain socket, for tests that send bytes no ordinary client would.
// Run it off the thread whose event loop the server's main side needs.
namespace vn::test {

struct RawReply {
  bool answered = false;
  int status = 0;
  QMap<QString, QString> headers;  // names in lower case
  QByteArray body;
};

// Connects to 127.0.0.1:port, sends `bytes`, half-closes when asked, and reads until the server
// closes or `timeoutMs` pass.
QByteArray rawExchange(quint16 port, const QByteArray& bytes, int timeoutMs = 20000, bool halfClose = false);
RawReply parseReply(const QByteArray& raw);

// A request with Host 127.0.0.1:port and "Connection: close" unless `headers` names them.
QByteArray rawRequest(quint16 port, const QByteArray& method, const QByteArray& target,
                      const QMap<QByteArray, QByteArray>& headers = {}, const QByteArray& body = {},
                      bool withLength = true);

}  // namespace vn::test
