/*
 * Turns the bytes of one socket into requests and the handler's replies back into HTTP/1.1 text.
 * Incoming data collects in a buffer, from which parseOne() takes one complete request at a time,
 * so partial and pipelined requests both work. A delayed answer sets a busy flag that stops
 * parsing until it is written, which keeps the answers in the order of the requests. The object
 * owns its socket and deletes itself once the connection has ended.
 */
#include "standin_http_connection.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {
namespace {

constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qsizetype kMaxBodyBytes = 16 * 1024 * 1024;

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

}  // namespace

// The name is compared as given, so it must be passed in lower case. The first of several equal
// headers wins, and a missing header looks the same as an empty one.
QString StandinRequest::header(const QString& lowerName) const {
  for (const auto& [name, value] : headers) {
    if (name == lowerName) {
      return value;
    }
  }
  return {};
}

// Becomes the parent of the socket, so deleting the connection deletes both.
StandinHttpConnection::StandinHttpConnection(QTcpSocket* socket, Handler handler, QObject* parent)
    : QObject(parent), _socket(socket), _handler(std::move(handler)) {
  socket->setParent(this);
  connect(socket, &QTcpSocket::readyRead, this, &StandinHttpConnection::onReadyRead);
  connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
  connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
    if (_socket && _socket->state() == QAbstractSocket::UnconnectedState) {
      deleteLater();
    }
  });
  // Bytes that came in before the connect above may raise no further signal, so they are read on
  // the next turn of the event loop.
  if (socket->bytesAvailable() > 0) {
    QTimer::singleShot(0, this, &StandinHttpConnection::onReadyRead);
  }
}

void StandinHttpConnection::onReadyRead() {
  if (!_socket) {
    return;
  }
  _buffer.append(_socket->readAll());
  while (!_busy && parseOne()) {
  }
}

// True means that a request was taken out of the buffer and another may follow. On an incomplete
// request the buffer stays as it is, and the headers are parsed again when more data arrives.
bool StandinHttpConnection::parseOne() {
  const qsizetype headerEnd = _buffer.indexOf("\r\n\r\n");
  if (headerEnd < 0) {
    if (_buffer.size() > kMaxHeaderBytes) {
      answer({400, {}, "header too large", 0, false});
      _socket->disconnectFromHost();
    }
    return false;
  }
  const QList<QByteArray> lines = _buffer.left(headerEnd).split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
    _buffer.clear();
    answer({400, {}, "bad request line", 0, false});
    _socket->disconnectFromHost();
    return false;
  }
  StandinRequest request;
  request.method = QString::fromLatin1(requestLine.at(0));
  request.target = QString::fromLatin1(requestLine.at(1));
  // Only the first question mark divides: "/a?b=1?c" gives the path "/a" and the query "b=1?c".
  const qsizetype question = request.target.indexOf(u'?');
  request.path = question < 0 ? request.target : request.target.left(question);
  request.query = question < 0 ? QString() : request.target.mid(question + 1);
  qsizetype contentLength = 0;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines.at(i).trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) {
      continue;
    }
    const QString name = QString::fromLatin1(line.left(colon)).trimmed().toLower();
    const QString value = QString::fromUtf8(line.mid(colon + 1)).trimmed();
    request.headers.append({name, value});
    if (name == u"content-length"_s) {
      bool ok = false;
      contentLength = value.toLongLong(&ok);
      if (!ok || contentLength < 0 || contentLength > kMaxBodyBytes) {
        _buffer.clear();
        answer({400, {}, "bad content-length", 0, false});
        _socket->disconnectFromHost();
        return false;
      }
    }
  }
  // The 4 is the blank line's CR LF CR LF. With headerEnd at 100 and a length of 20, the body
  // starts at 104 and the request ends at 124.
  const qsizetype total = headerEnd + 4 + contentLength;
  if (_buffer.size() < total) {
    return false;
  }
  request.body = _buffer.mid(headerEnd + 4, contentLength);
  // Removed before the handler runs, so that the buffer then starts with the next request.
  _buffer.remove(0, total);
  answer(_handler(request));
  return true;
}

void StandinHttpConnection::answer(const StandinAnswer& reply) {
  if (reply.delayMs <= 0) {
    writeAnswer(reply);
    return;
  }
  _busy = true;
  // The timer is bound to this object, so a connection deleted in the meantime gets no late call.
  QTimer::singleShot(reply.delayMs, this, [this, reply] {
    _busy = false;
    writeAnswer(reply);
    // Requests that arrived during the delay raise no new signal, so parsing is resumed by hand.
    onReadyRead();
  });
}

void StandinHttpConnection::writeAnswer(const StandinAnswer& reply) {
  if (!_socket) {
    return;
  }
  if (reply.close) {
    _socket->abort();
    return;
  }
  QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                   reasonPhrase(reply.status) + "\r\n";
  bool hasType = false;
  for (const auto& [name, value] : reply.headers) {
    out += name.toUtf8() + ": " + value.toUtf8() + "\r\n";
    hasType = hasType || name.compare(u"content-type"_s, Qt::CaseInsensitive) == 0;
  }
  // HTTP allows no body with these two; a client would take the extra bytes for the start of the
  // next answer.
  const bool noBody = reply.status == 304 || reply.status == 204;
  if (!noBody) {
    if (!hasType) {
      out += "Content-Type: application/json\r\n";
    }
    out += reply.chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                         : "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
  }
  out += "\r\n";
  if (!noBody && reply.chunked) {
    // The chunk size is in hex, so 26 bytes are announced as "1a". An empty body skips this,
    // because a chunk of size 0 is itself the end mark.
    if (!reply.body.isEmpty()) out += QByteArray::number(reply.body.size(), 16) + "\r\n" + reply.body + "\r\n";
    out += "0\r\n\r\n";
  } else if (!noBody) {
    out += reply.body;
  }
  _socket->write(out);
}

}  // namespace vn::backend
