#include "http_engine.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QHttpMultiPart>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <functional>
#include <utility>

#include "http_cancel_token.h"
#include "http_connection_client.h"
#include "http_limits.h"
#include "ordered_json.h"
#include "pexa_safe_convert.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray bodyBytes(const HttpBody& body) {
  if (body.value.isString()) {
    return body.value.toString().toUtf8();
  }
  if (body.value.isMap() || body.value.isArray()) {
    return vn::tool::orderedJson(body.value);
  }
  if (body.value.isByteArray()) {
    return body.value.toByteArray();
  }
  if (body.value.isUndefined() || body.value.isNull()) {
    return {};
  }
  return vn::tool::orderedJson(body.value);
}

std::unique_ptr<QHttpMultiPart> multipart(const PexaFormData& form) {
  auto parts = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
  for (const auto& [name, value] : form.fields()) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QString(u"form-data; name=\""_s + name + u"\""_s));
    part.setBody(value.toUtf8());
    parts->append(part);
  }
  for (const PexaFormData::File& file : form.files()) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QString(u"form-data; name=\""_s + file.field + u"\"; filename=\""_s +
                           file.filename + u"\""_s));
    part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
    part.setBody(file.bytes);
    parts->append(part);
  }
  return parts;
}

bool isJsonType(const QString& contentType) {
  const QString lower = contentType.toLower();
  return lower.contains(u"application/json"_s) || lower.contains(u"+json"_s) ||
         lower.contains(u"text/json"_s);
}

QCborValue decodeBody(const QByteArray& bytes, const QString& contentType) {
  if (bytes.isEmpty()) {
    return QCborValue(QCborValue::Null);
  }
  if (isJsonType(contentType)) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError) {
      return document.isObject() ? QCborValue(QCborMap::fromJsonObject(document.object()))
                                 : QCborValue(QCborArray::fromJsonArray(document.array()));
    }
    // Scalars at the top level (a bare number or text) and bodies that are not JSON stay text.
  }
  return QString::fromUtf8(bytes);
}

HttpExceptionType errorType(QNetworkReply::NetworkError error, bool sslFailed) {
  if (sslFailed || error == QNetworkReply::SslHandshakeFailedError) {
    return HttpExceptionType::badCertificate;
  }
  switch (error) {
    case QNetworkReply::TimeoutError:
      return HttpExceptionType::connectionTimeout;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
      return HttpExceptionType::connectionError;
    default:
      return HttpExceptionType::unknown;
  }
}

// Everything one call's reply needs until it finishes: its time-outs, its cancel hook and why
// it was stopped, if it was.
struct CallWatch {
  std::unique_ptr<vn::toolkit::Timer> deadlineTimer;
  std::unique_ptr<vn::toolkit::Timer> connectTimer;
  std::unique_ptr<vn::toolkit::Timer> sendTimer;
  std::unique_ptr<vn::toolkit::Timer> receiveTimer;
  std::optional<HttpExceptionType> stoppedAs;
  QString stopCause;
  bool sslFailed = false;
  QString sslErrorText;
  // The body as it arrives, counted against the cap; taken out of the reply at once so that
  // neither buffer grows past the cap.
  QByteArray body;
};

constexpr qint64 kReplyReadBufferBytes = 1024 * 1024;
constexpr qint64 kBodyStepBytes = 4 * 1024 * 1024;

QString tooLargeText(qint64 cap) { return u"answer larger than "_s + QString::number(cap) + u" bytes"_s; }

// Large bodies are decoded on a worker thread; the value crosses back as an implicitly shared
// value that nothing else holds.
QCoro::Task<QCborValue> decodeBodyAsync(QByteArray bytes, QString contentType) {
  if (bytes.size() < vn::http::kDecodeOffThreadBytes) co_return decodeBody(bytes, contentType);
  auto future = QtConcurrent::run([bytes = std::move(bytes), contentType] { return decodeBody(bytes, contentType); });
  co_return co_await std::move(future);
}

}  // namespace

QCoro::Task<HttpEngineResponse> HttpEngine::fetch(HttpRequestOptions options) {
  const auto chain = _interceptors;  // a hook may not change the list under a running call
  for (const auto& interceptor : chain) {
    auto hook = interceptor->onRequest(options);
    InterceptorStep step = co_await std::move(hook);
    if (step.kind == InterceptorStep::Kind::resolve) {
      co_return std::move(*step.response);
    }
    if (step.kind == InterceptorStep::Kind::reject) {
      throw std::move(*step.error);
    }
  }

  std::optional<HttpEngineResponse> response;
  std::optional<HttpEngineException> error;
  try {
    auto call = send(options);
    response = co_await std::move(call);
  } catch (HttpEngineException& failure) {
    error = std::move(failure);
  } catch (const std::exception& failure) {
    error.emplace(HttpExceptionType::unknown, options, QString::fromUtf8(failure.what()));
  }

  if (response) {
    for (const auto& interceptor : chain) {
      auto hook = interceptor->onResponse(*response);
      InterceptorStep step = co_await std::move(hook);
      if (step.kind == InterceptorStep::Kind::resolve) {
        co_return std::move(*step.response);
      }
      if (step.kind == InterceptorStep::Kind::reject) {
        throw std::move(*step.error);
      }
    }
    co_return std::move(*response);
  }

  for (const auto& interceptor : chain) {
    auto hook = interceptor->onError(*error);
    InterceptorStep step = co_await std::move(hook);
    if (step.kind == InterceptorStep::Kind::resolve) {
      co_return std::move(*step.response);
    }
    if (step.kind == InterceptorStep::Kind::reject) {
      throw std::move(*step.error);
    }
    if (step.error) {
      error = std::move(step.error);
    }
  }
  throw std::move(*error);
}

QCoro::Task<HttpEngineResponse> HttpEngine::send(HttpRequestOptions options) {
  if (options.cancelToken && options.cancelToken->isCancelled()) {
    throw HttpEngineException(HttpExceptionType::cancel, options, options.cancelToken->reason());
  }
  std::shared_ptr<HttpConnectionClient> client =
      options.client ? options.client : HttpClientFactoryRegistry::defaultClient();
  if (client->isClosed()) {
    throw HttpEngineException(HttpExceptionType::connectionError, options,
                              u"Connection client closed"_s);
  }
  if (const auto& sender = client->sender()) {
    HttpEngineResponse answered = co_await sender(options);
    answered.extra = options.extra;
    answered.requestOptions = options;
    if (answered.statusCode && *answered.statusCode >= 200 && *answered.statusCode <= 299) {
      co_return answered;
    }
    throw HttpEngineException(HttpExceptionType::badResponse, std::move(options), QString(),
                              std::move(answered));
  }

  QNetworkRequest request(options.fullUrl());
  QString contentType = options.contentType;
  for (auto it = options.headers.begin(); it != options.headers.end(); ++it) {
    const QString name = it.key().toString();
    if (name.compare(u"content-type"_s, Qt::CaseInsensitive) == 0) {
      if (contentType.isEmpty()) {
        contentType = it.value().toString();
      }
      continue;
    }
    request.setRawHeader(name.toUtf8(), it.value().toString().toUtf8());
  }
  std::unique_ptr<QHttpMultiPart> parts;
  QByteArray bytes;
  if (options.body.form) {
    // The multipart boundary belongs to the content type, so the generated one is used.
    parts = multipart(*options.body.form);
  } else {
    bytes = bodyBytes(options.body);
    if (!contentType.isEmpty()) {
      request.setRawHeader("Content-Type", contentType.toUtf8());
    }
  }
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                       QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  if (request.url().scheme() == u"https"_s) {
    request.setSslConfiguration(client->sslConfiguration());
  }

  QNetworkAccessManager& manager = client->manager();
  const QByteArray verb = options.method.toUpper().toLatin1();
  QNetworkReply* raw = parts ? manager.sendCustomRequest(request, verb, parts.get())
                             : manager.sendCustomRequest(request, verb, bytes);
  if (parts) {
    parts.release()->setParent(raw);
  }
  const QPointer<QNetworkReply> reply(raw);
  client->track(raw);
  // Without a read buffer limit the network thread reads on as fast as a server sends, and the
  // reply holds back its readyRead until the flow pauses: a fast endless body would never be
  // seen, let alone counted.
  raw->setReadBufferSize(kReplyReadBufferBytes);

  auto watch = std::make_shared<CallWatch>();
  auto stop = [reply, watch](HttpExceptionType type, const QString& cause) {
    if (!watch->stoppedAs) {
      watch->stoppedAs = type;
      watch->stopCause = cause;
    }
    if (reply && !reply->isFinished()) {
      reply->abort();
    }
  };
  const qint64 cap = options.maxAnswerBytes > 0 ? options.maxAnswerBytes : vn::http::kDefaultAnswerMaxBytes;
  const qint64 deadlineMs = options.deadlineMs > 0 ? options.deadlineMs : vn::http::kDefaultDeadlineMs;
  // The idle time-outs are re-armed by every byte; this one is not, so a trickling server
  // cannot hold a call open for good.
  watch->deadlineTimer = vn::toolkit::singleShot(deadlineMs, [stop, deadlineMs] {
    stop(HttpExceptionType::receiveTimeout,
         u"No complete answer within "_s + QString::number(deadlineMs) + u" ms"_s);
  });
  // Takes what has arrived into the call's own buffer, a bounded step per event-loop turn, so
  // that neither a burst nor the copy holds the UI up.
  auto takeBody = std::make_shared<std::function<void()>>();
  *takeBody = [reply, watch, stop, cap, step = std::weak_ptr(takeBody)] {
    if (!reply || watch->stoppedAs) return;
    const qint64 available = reply->bytesAvailable();
    if (available <= 0) return;
    if (watch->body.size() + available > cap) {
      watch->body = QByteArray();
      stop(HttpExceptionType::unknown, tooLargeText(cap));
      return;
    }
    const qint64 take = std::min(available, kBodyStepBytes);
    const qsizetype at = watch->body.size();
    watch->body.resize(at + take);
    const qint64 got = reply->read(watch->body.data() + at, take);
    watch->body.resize(at + std::max<qint64>(got, 0));
    if (reply->bytesAvailable() > 0) {
      QTimer::singleShot(0, reply.data(), [step] {
        if (auto again = step.lock()) (*again)();
      });
    }
  };
  const bool acceptAny = client->acceptsAnyCertificate();
  QObject::connect(raw, &QNetworkReply::sslErrors, raw,
                   [reply, watch, acceptAny](const QList<QSslError>& errors) {
                     if (acceptAny) {
                       if (reply) {
                         reply->ignoreSslErrors();
                       }
                       return;
                     }
                     watch->sslFailed = true;
                     QStringList texts;
                     for (const QSslError& e : errors) {
                       texts << e.errorString();
                     }
                     watch->sslErrorText = texts.join(u"; "_s);
                   });
  if (options.connectTimeoutMs > 0) {
    watch->connectTimer = vn::toolkit::singleShot(options.connectTimeoutMs, [stop, options] {
      stop(HttpExceptionType::connectionTimeout,
           u"The connection took longer than "_s + QString::number(options.connectTimeoutMs) +
               u" ms"_s);
    });
  }
  const qint64 receiveMs = options.receiveTimeoutMs;
  const qint64 sendMs = options.sendTimeoutMs;
  auto armReceive = [watch, stop, receiveMs] {
    if (receiveMs <= 0) {
      return;
    }
    watch->receiveTimer = vn::toolkit::singleShot(receiveMs, [stop, receiveMs] {
      stop(HttpExceptionType::receiveTimeout,
           u"No data arrived for "_s + QString::number(receiveMs) + u" ms"_s);
    });
  };
  auto connected = [watch] { watch->connectTimer.reset(); };
  // Once the connection stands, the receive time-out counts (re-armed by every sign of life).
  QObject::connect(raw, &QNetworkReply::encrypted, raw, [connected, armReceive] {
    connected();
    armReceive();
  });
  QObject::connect(raw, &QNetworkReply::uploadProgress, raw,
                   [watch, stop, sendMs, connected](qint64 sent, qint64 total) {
                     connected();
                     if (total > 0 && sent >= total) {
                       watch->sendTimer.reset();  // the body is out
                       return;
                     }
                     if (sendMs > 0 && !watch->sendTimer) {
                       watch->sendTimer = vn::toolkit::singleShot(sendMs, [stop, sendMs] {
                         stop(HttpExceptionType::sendTimeout,
                              u"Sending took longer than "_s + QString::number(sendMs) + u" ms"_s);
                       });
                     }
                   });
  QObject::connect(raw, &QNetworkReply::requestSent, raw, [watch, armReceive, connected] {
    connected();
    watch->sendTimer.reset();
    armReceive();
  });
  QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [reply, watch, stop, cap, connected, armReceive] {
    connected();
    watch->sendTimer.reset();
    armReceive();
    // A declared length over the cap is refused before any of it is read (a compressed body is
    // counted as it inflates instead).
    bool known = false;
    const qint64 declared = reply ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known) : 0;
    if (known && declared > cap && reply->rawHeader("Content-Encoding").isEmpty()) stop(HttpExceptionType::unknown, tooLargeText(cap));
  });
  QObject::connect(raw, &QNetworkReply::readyRead, raw, [armReceive, takeBody] {
    armReceive();
    (*takeBody)();
  });
  if (options.cancelToken) {
    QObject::connect(options.cancelToken.get(), &HttpCancelToken::cancelled, raw,
                     [stop, token = options.cancelToken.get()] {
                       stop(HttpExceptionType::cancel, token->reason());
                     });
  }

  if (!raw->isFinished()) {
    auto finished = qCoro(raw, &QNetworkReply::finished);
    co_await std::move(finished);
  }
  watch->deadlineTimer.reset();
  watch->connectTimer.reset();
  watch->sendTimer.reset();
  watch->receiveTimer.reset();
  if (!reply) {
    throw HttpEngineException(HttpExceptionType::connectionError, options,
                              u"Connection client went away"_s);
  }
  reply->deleteLater();

  // The rest of a finished answer, all of it (still against the cap).
  while (!watch->stoppedAs && reply->bytesAvailable() > 0) (*takeBody)();
  if (watch->stoppedAs) {
    watch->body = QByteArray();
    throw HttpEngineException(*watch->stoppedAs, options, watch->stopCause);
  }
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) {
    const QString cause = watch->sslFailed ? watch->sslErrorText : reply->errorString();
    throw HttpEngineException(errorType(reply->error(), watch->sslFailed), options, cause);
  }
  HttpEngineResponse response;
  response.statusCode = status.toInt();
  response.statusMessage =
      reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  for (const auto& [name, value] : reply->rawHeaderPairs()) {
    response.headers[QString::fromLatin1(name).toLower()].append(QString::fromUtf8(value));
  }
  auto decoding = decodeBodyAsync(std::exchange(watch->body, QByteArray()), response.header(u"content-type"_s));
  response.data = co_await std::move(decoding);
  response.extra = options.extra;
  response.requestOptions = std::move(options);
  if (*response.statusCode >= 200 && *response.statusCode <= 299) {
    co_return response;
  }
  HttpRequestOptions copy = response.requestOptions;
  throw HttpEngineException(HttpExceptionType::badResponse, std::move(copy), QString(),
                            std::move(response));
}
