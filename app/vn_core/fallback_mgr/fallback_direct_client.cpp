#include "fallback_direct_client.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QSslSocket>

#include <qcoro/qcorosignal.h>

#include "http_cancel_token.h"
#include "http_limits.h"
#include "ordered_json.h"
#include "pexa_safe_convert.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace fallback_direct_detail {

QByteArray bodyBytes(const HttpBody& body) {
  if (body.value.isString()) return body.value.toString().toUtf8();
  if (body.value.isByteArray()) return body.value.toByteArray();
  if (body.value.isUndefined() || body.value.isNull()) return {};
  return vn::tool::orderedJson(body.value);
}

QCborValue decodeBody(const QByteArray& bytes, const QString& contentType) {
  if (bytes.isEmpty()) return QCborValue(QCborValue::Null);
  const QString lower = contentType.toLower();
  if (lower.contains(u"json"_s)) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError) {
      return document.isObject() ? QCborValue(QCborMap::fromJsonObject(document.object()))
                                 : QCborValue(QCborArray::fromJsonArray(document.array()));
    }
  }
  return QString::fromUtf8(bytes);
}

// One response read off the wire: complete once the head is in and the body is whole (by
// Content-Length, by chunks, or by the end of the connection).
struct ResponseReader {
  QByteArray buffer;
  bool headDone = false;
  int status = 0;
  QString reason;
  QMap<QString, QStringList> headers;
  qsizetype bodyStart = 0;
  std::optional<qsizetype> length;
  bool chunked = false;
  QByteArray body;
  bool malformed = false;

  bool feed(const QByteArray& bytes) {
    buffer += bytes;
    if (!headDone && !parseHead()) return false;
    return bodyComplete(false);
  }
  // What the body holds so far, as sent (chunk framing included).
  qsizetype bodyBytesSoFar() const { return headDone ? buffer.size() - bodyStart : buffer.size(); }

  bool parseHead() {
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return false;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> statusParts = lines.value(0).trimmed().split(' ');
    bool ok = false;
    status = statusParts.value(1).toInt(&ok);
    if (!lines.value(0).startsWith("HTTP/1.") || !ok) {
      malformed = true;
      return false;
    }
    reason = QString::fromLatin1(statusParts.mid(2).join(' '));
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines.at(i).trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon <= 0) continue;
      const QString name = QString::fromLatin1(line.left(colon)).trimmed().toLower();
      headers[name].append(QString::fromUtf8(line.mid(colon + 1).trimmed()));
    }
    if (headers.contains(u"content-length"_s)) {
      length = headers.value(u"content-length"_s).constFirst().toLongLong();
    }
    chunked = headers.value(u"transfer-encoding"_s).join(u',').toLower().contains(u"chunked"_s);
    headDone = true;
    bodyStart = end + 4;
    return true;
  }

  // With `closed`, a body without length ends here.
  bool bodyComplete(bool closed) {
    if (!headDone) return false;
    if (status == 204 || status == 304 || (status >= 100 && status < 200)) {
      body.clear();
      return true;
    }
    if (chunked) {
      // A whole chunked body ends with an empty line; looking for it first keeps each read
      // linear instead of decoding everything so far again.
      if (!closed && !buffer.endsWith("\r\n\r\n")) return false;
      return decodeChunks(buffer.mid(bodyStart));
    }
    if (length) {
      if (buffer.size() - bodyStart < *length) return false;
      body = buffer.mid(bodyStart, *length);
      return true;
    }
    if (closed) body = buffer.mid(bodyStart);
    return closed;
  }

  bool decodeChunks(const QByteArray& rest) {
    QByteArray decoded;
    qsizetype at = 0;
    while (true) {
      const qsizetype lineEnd = rest.indexOf("\r\n", at);
      if (lineEnd < 0) return false;
      bool ok = false;
      const qsizetype size = rest.mid(at, lineEnd - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
      if (!ok) {
        malformed = true;
        return false;
      }
      at = lineEnd + 2;
      if (size == 0) {
        body = decoded;
        return true;
      }
      if (rest.size() < at + size + 2) return false;
      decoded += rest.mid(at, size);
      at += size + 2;
    }
  }
};

// The socket of one exchange and what ended it.
class Exchange final : public QObject {
  Q_OBJECT

 public:
  std::optional<HttpExceptionType> failure;
  QString cause;
  bool complete = false;
  bool sslFailed = false;

  void finish() {
    if (_done) return;
    _done = true;
    Q_EMIT done();
  }
  void fail(HttpExceptionType type, const QString& why) {
    if (_done) return;
    failure = type;
    cause = why;
    finish();
  }
  bool isDone() const { return _done; }

 Q_SIGNALS:
  void done();

 private:
  bool _done = false;
};

HttpExceptionType socketErrorType(QAbstractSocket::SocketError error, bool sslFailed) {
  if (sslFailed) return HttpExceptionType::badCertificate;
  switch (error) {
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInvalidUserDataError:
    case QAbstractSocket::SslInternalError:
      return HttpExceptionType::badCertificate;
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::TemporaryError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyNotFoundError:
      return HttpExceptionType::connectionError;
    case QAbstractSocket::SocketTimeoutError:
      return HttpExceptionType::connectionTimeout;
    default:
      return HttpExceptionType::unknown;
  }
}

QByteArray requestBytes(const HttpRequestOptions& options, const QUrl& url, const QString& domain,
                        const QByteArray& body) {
  QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
  if (target.isEmpty()) target = "/";
  if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
  QByteArray head = options.method.toUpper().toLatin1() + ' ' + target + " HTTP/1.1\r\n";
  QString host = domain;
  QString contentType = options.contentType;
  QByteArray others;
  for (auto it = options.headers.begin(); it != options.headers.end(); ++it) {
    const QString name = it.key().toString();
    const QString lower = name.toLower();
    const QString value = it.value().toString();
    if (lower == u"host"_s) {
      host = value;
    } else if (lower == u"content-type"_s) {
      if (contentType.isEmpty()) contentType = value;
    } else if (lower != u"content-length"_s && lower != u"connection"_s &&
               lower != u"transfer-encoding"_s) {
      // Header values come from the app's own code; line breaks would split the request.
      QString clean = value;
      clean.remove(u'\r').remove(u'\n');
      others += name.toUtf8() + ": " + clean.toUtf8() + "\r\n";
    }
  }
  head += "Host: " + host.toUtf8() + "\r\n" + others;
  if (!contentType.isEmpty() && !body.isEmpty()) {
    head += "Content-Type: " + contentType.toUtf8() + "\r\n";
  }
  if (!body.isEmpty() || options.method.compare(u"GET"_s, Qt::CaseInsensitive) != 0) {
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  }
  head += "Connection: close\r\n\r\n";
  return head + body;
}

}  // namespace fallback_direct_detail

using namespace fallback_direct_detail;

QCoro::Task<HttpEngineResponse> FallbackDirectClient::send(HttpRequestOptions options,
                                                           QString domain,
                                                           QSslConfiguration tls) const {
  if (options.cancelToken && options.cancelToken->isCancelled()) {
    throw HttpEngineException(HttpExceptionType::cancel, options, options.cancelToken->reason());
  }
  if (options.body.form) {
    throw HttpEngineException(HttpExceptionType::unknown, options,
                              u"a multipart body is not sent directly"_s);
  }
  const QUrl url = options.fullUrl();
  const bool secure = url.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0;
  const quint16 port = static_cast<quint16>(url.port(secure ? 443 : 80));
  const QByteArray request = requestBytes(options, url, domain, bodyBytes(options.body));

  auto socket = std::make_unique<QSslSocket>();
  auto exchange = std::make_unique<Exchange>();
  Exchange* state = exchange.get();
  ResponseReader reader;
  const QPointer<QSslSocket> guard(socket.get());

  QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, state,
                   [state, guard, &reader](QAbstractSocket::SocketError error) {
                     // A server that answers and closes is done, not failed.
                     if (error == QAbstractSocket::RemoteHostClosedError && reader.headDone &&
                         guard) {
                       reader.feed(guard->readAll());
                       if (reader.bodyComplete(true)) {
                         state->complete = true;
                         state->finish();
                         return;
                       }
                     }
                     state->fail(socketErrorType(error, state->sslFailed),
                                 guard ? guard->errorString() : QString());
                   });
  QObject::connect(socket.get(), &QSslSocket::sslErrors, state,
                   [state](const QList<QSslError>& errors) {
                     // Never ignored: the certificate must be good for the domain.
                     state->sslFailed = true;
                     QStringList texts;
                     for (const QSslError& error : errors) texts << error.errorString();
                     state->cause = texts.join(u"; "_s);
                   });
  std::unique_ptr<vn::toolkit::Timer> timer;
  const qint64 connectMs =
      options.connectTimeoutMs > 0 ? options.connectTimeoutMs : kDefaultTimeoutMs;
  const qint64 receiveMs =
      options.receiveTimeoutMs > 0 ? options.receiveTimeoutMs : kDefaultTimeoutMs;
  timer = vn::toolkit::singleShot(connectMs, [state, connectMs] {
    state->fail(HttpExceptionType::connectionTimeout,
                u"The connection took longer than "_s + QString::number(connectMs) + u" ms"_s);
  });
  auto armReceive = [&timer, state, receiveMs] {
    timer = vn::toolkit::singleShot(receiveMs, [state, receiveMs] {
      state->fail(HttpExceptionType::receiveTimeout,
                  u"No data arrived for "_s + QString::number(receiveMs) + u" ms"_s);
    });
  };
  auto ready = [guard, &request, &armReceive] {
    if (!guard) return;
    guard->write(request);
    armReceive();
  };
  QObject::connect(socket.get(), secure ? &QSslSocket::encrypted : &QAbstractSocket::connected,
                   state, ready);
  const qint64 cap = options.maxAnswerBytes > 0 ? options.maxAnswerBytes : vn::http::kDefaultAnswerMaxBytes;
  const qint64 deadlineMs = options.deadlineMs > 0 ? options.deadlineMs : vn::http::kDefaultDeadlineMs;
  // The idle timer is re-armed by every read; this one bounds the exchange as a whole.
  const auto deadline = vn::toolkit::singleShot(deadlineMs, [state, deadlineMs] {
    state->fail(HttpExceptionType::receiveTimeout,
                u"No complete answer within "_s + QString::number(deadlineMs) + u" ms"_s);
  });
  QObject::connect(socket.get(), &QIODevice::readyRead, state,
                   [guard, state, &reader, &armReceive, cap] {
                     if (!guard) return;
                     armReceive();
                     if (reader.bodyBytesSoFar() + guard->bytesAvailable() > cap) {
                       reader = ResponseReader();
                       state->fail(HttpExceptionType::unknown,
                                   u"answer larger than "_s + QString::number(cap) + u" bytes"_s);
                       return;
                     }
                     if (reader.feed(guard->readAll())) {
                       state->complete = true;
                       state->finish();
                     } else if (reader.malformed) {
                       state->fail(HttpExceptionType::unknown, u"malformed HTTP response"_s);
                     }
                   });
  QObject::connect(socket.get(), &QAbstractSocket::disconnected, state, [guard, state, &reader] {
    if (guard) reader.feed(guard->readAll());
    if (reader.bodyComplete(true)) {
      state->complete = true;
      state->finish();
    } else {
      state->fail(HttpExceptionType::connectionError, u"connection closed before the answer"_s);
    }
  });
  if (options.cancelToken) {
    QObject::connect(options.cancelToken.get(), &HttpCancelToken::cancelled, state,
                     [state, token = options.cancelToken.get()] {
                       state->fail(HttpExceptionType::cancel, token->reason());
                     });
  }

  if (secure) {
    if (tls.peerVerifyMode() == QSslSocket::AutoVerifyPeer) {
      tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    }
    socket->setSslConfiguration(tls);
    // Connects to the address, names the domain in the handshake and checks it.
    socket->connectToHostEncrypted(url.host(), port, domain);
  } else {
    socket->connectToHost(url.host(), port);
  }
  if (!state->isDone()) {
    auto finished = qCoro(state, &Exchange::done);
    co_await std::move(finished);
  }
  timer.reset();
  QObject::disconnect(socket.get(), nullptr, state, nullptr);
  socket->abort();

  if (state->failure) {
    throw HttpEngineException(*state->failure, options, state->cause);
  }
  HttpEngineResponse response;
  response.statusCode = reader.status;
  response.statusMessage = reader.reason;
  response.headers = reader.headers;
  response.data = decodeBody(reader.body, reader.headers.value(u"content-type"_s).value(0));
  response.extra = options.extra;
  response.requestOptions = std::move(options);
  co_return response;
}

#include "fallback_direct_client.moc"
