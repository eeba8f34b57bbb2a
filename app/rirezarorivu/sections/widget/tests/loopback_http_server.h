/*
 * Listens on a local port and plays back replies the test has set, while noting what was asked.
 * serve() fills a route table and url() builds the address to ask for. Bytes from a socket gather
 * in read() until the header block is complete; the request is then recorded, and answer() either
 * replies and closes at once or, for a held path, waits for release(). All of it is driven by
 * socket signals, so the Qt event loop has to run.
 */
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

namespace vn::test {

// An HTTP/1.1 server on 127.0.0.1 for the pictures' tests: each path answers with the status and
// body the test gave it (404 for any other), one request per connection; every request's headers
// are kept. A held path answers only when the test releases it.
class LoopbackHttpServer final : public QObject {
 public:
  struct Request {
    QByteArray path;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
  };

  LoopbackHttpServer() {
    // No port is given, so the system picks a free one and url() asks serverPort() for it.
    _server.listen(QHostAddress::LocalHost);
    QObject::connect(&_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = _server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

  QByteArray url(const QByteArray& path) const {
    return "http://127.0.0.1:" + QByteArray::number(_server.serverPort()) + path;
  }
  void serve(const QByteArray& path, int status, QByteArray body, QByteArray type = "image/png") {
    _routes.insert(path, {status, std::move(body), std::move(type)});
  }
  void hold(const QByteArray& path) { _held.insert(path, {}); }
  // Answers the requests waiting on a held path and stops holding it.
  void release(const QByteArray& path) {
    // take() drops the hold before any reply goes out, so a later request for this path is
    // answered directly.
    const QList<QPointer<QTcpSocket>> waiting = _held.take(path);
    for (const QPointer<QTcpSocket>& socket : waiting) {
      // The pointer is null when the client hung up while waiting and its socket was deleted.
      if (socket) answer(socket, path);
    }
  }

  const QList<Request>& requests() const { return _requests; }

 private:
  struct Route {
    int status;
    QByteArray body;
    QByteArray type;
  };

  void read(QTcpSocket* socket) {
    QByteArray& buffer = _buffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    // Headers can arrive in pieces; the buffer is kept until the blank line is in.
    if (end < 0) return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    _buffers.remove(socket);
    Request request;
    // "GET /a.png HTTP/1.1" gives "/a.png"; a line without a second word gives an empty path.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    _requests.append(request);
    if (_held.contains(request.path)) {
      _held[request.path].append(socket);
      return;
    }
    answer(socket, request.path);
  }

  void answer(QTcpSocket* socket, const QByteArray& path) {
    // Looked up when answering, so serve() can still change a held path's reply before its
    // release.
    const Route route = _routes.value(path, {404, "not found", "text/plain"});
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(route.status) + (route.status == 200 ? " OK" : " Error") +
                       "\r\nContent-Type: " + route.type + "\r\nContent-Length: " +
                       QByteArray::number(route.body.size()) + "\r\nConnection: close\r\n\r\n" + route.body;
    socket->write(reply);
    socket->disconnectFromHost();
  }

  QTcpServer _server;
  QHash<QByteArray, Route> _routes;
  QHash<QTcpSocket*, QByteArray> _buffers;
  // A key with an empty list is a held path nobody has asked for yet.
  QHash<QByteArray, QList<QPointer<QTcpSocket>>> _held;
  QList<Request> _requests;
};

}  // namespace vn::test
