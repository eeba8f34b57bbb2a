/*
 * Sends crash reports one after another and turns a stalled server into an ordinary failed post.
 * enqueue() starts a post when none is in flight; onFinished() emits the outcome and starts the
 * next one. arm() keeps a single deadline that moves along with the reply's stages, and when it
 * passes, fail() aborts the reply, which leads back into onFinished(). close() ends this chain for
 * good.
 */
#include "sentry_timeout_http_client.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include "default_trust.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

SentryTimeoutHttpClient::SentryTimeoutHttpClient(QObject* parent)
    : QObject(parent), _network(std::make_unique<QNetworkAccessManager>()) {
  // Reports must not wait on a proxy prompt or a cached answer.
  _network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

SentryTimeoutHttpClient::~SentryTimeoutHttpClient() { close(); }

bool SentryTimeoutHttpClient::enqueue(Post post) {
  // The post in flight counts too: with one travelling and nine waiting, the next is refused.
  if (_closed || queuedCount() >= kMaxQueued) {
    VnLogger::warning(u"[sentry_initializer] [enqueue] report dropped, queue full or closed"_s);
    return false;
  }
  _queue.push_back(std::move(post));
  if (_reply.isNull()) startNext();
  return true;
}

void SentryTimeoutHttpClient::close() {
  _closed = true;
  _queue.clear();
  _timer.reset();
  // _reply is emptied and the signals are cut before abort(), which would otherwise run
  // onFinished() at once. No postFinished is emitted for the posts given up here.
  if (!_reply.isNull()) {
    QNetworkReply* reply = _reply;
    _reply.clear();
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
}

void SentryTimeoutHttpClient::startNext() {
  if (_closed || _queue.empty()) return;
  Post post = std::move(_queue.front());
  _queue.pop_front();
  QNetworkRequest request(post.url);
  request.setRawHeader("X-Sentry-Auth", post.authHeader);
  request.setHeader(QNetworkRequest::ContentTypeHeader, post.contentType);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  _failure.clear();
  vn::http::awaitDefaultTrust();
  QNetworkReply* reply = _network->post(request, post.body);
  _reply = reply;
  arm(kConnectTimeoutMs, "connect");
  connect(reply, &QNetworkReply::requestSent, this, [this] { arm(kHeadTimeoutMs, "response head"); });
  connect(reply, &QNetworkReply::metaDataChanged, this, [this] { arm(kChunkTimeoutMs, "body chunk"); });
  // The body is thrown away, as only the status is passed on. What counts is that data came:
  // chunks 4 s apart keep the post alive however long the body is.
  connect(reply, &QNetworkReply::readyRead, this, [this] {
    if (!_reply.isNull()) _reply->readAll();
    arm(kChunkTimeoutMs, "body chunk");
  });
  connect(reply, &QNetworkReply::finished, this, &SentryTimeoutHttpClient::onFinished);
}

void SentryTimeoutHttpClient::arm(qint64 delayMs, const char* what) {
  const QString name = QString::fromLatin1(what);
  _timer = vn::toolkit::singleShot(delayMs, [this, name] {
    // The abort below finishes the reply at once, which re-arms or drops the timer: the running
    // one is released first and deleted after its callback.
    vn::toolkit::Timer* running = _timer.release();
    QMetaObject::invokeMethod(this, [running] { delete running; }, Qt::QueuedConnection);
    fail(u"timed out waiting for the "_s + name);
  });
  Q_EMIT waiting(name);
}

void SentryTimeoutHttpClient::fail(const QString& error) {
  // Set before abort(), because onFinished() runs inside it and prefers this text to the reply's
  // own.
  _failure = error;
  if (!_reply.isNull()) _reply->abort();  // finished follows at once
}

void SentryTimeoutHttpClient::onFinished() {
  QNetworkReply* reply = _reply;
  _reply.clear();
  _timer.reset();
  if (reply == nullptr) return;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  QString error = _failure;
  // Qt also sets an error for HTTP statuses such as 400, so such an answer is emitted as status 0
  // with the error text.
  if (error.isEmpty() && reply->error() != QNetworkReply::NoError) error = reply->errorString();
  reply->deleteLater();
  if (!error.isEmpty()) {
    VnLogger::warning(u"[sentry_initializer] [send] report not delivered: "_s + error);
  }
  Q_EMIT postFinished(error.isEmpty() ? status : 0, error);
  startNext();
}
