#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <deque>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace vn::toolkit {
class Timer;
}

// The crash reports' own HTTP client: one post at a time, at most kMaxQueued waiting or in
// flight (more are dropped), and a post fails when connecting takes 3 s, the response head takes
// 5 s after the request went out, or 5 s pass without the next chunk of the body. Timers run on
// the time seam. Nothing here blocks the caller.
class SentryTimeoutHttpClient final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxQueued = 10;
  static constexpr qint64 kConnectTimeoutMs = 3000;
  static constexpr qint64 kHeadTimeoutMs = 5000;
  static constexpr qint64 kChunkTimeoutMs = 5000;

  struct Post {
    QUrl url;
    QByteArray authHeader;
    QByteArray contentType;
    QByteArray body;
  };

  explicit SentryTimeoutHttpClient(QObject* parent = nullptr);
  ~SentryTimeoutHttpClient() override;

  // False when the queue is full and the post was dropped.
  bool enqueue(Post post);
  int queuedCount() const { return int(_queue.size()) + (_reply.isNull() ? 0 : 1); }
  // Aborts the post in flight and forgets the queue; later posts are dropped.
  void close();

 Q_SIGNALS:
  // One post ended: `status` is the HTTP status, 0 when it failed; `error` names the failure.
  void postFinished(int status, const QString& error);
  // The post in flight now waits for `stage`: "connect", "response head" or "body chunk".
  void waiting(const QString& stage);

 private:
  void startNext();
  void arm(qint64 delayMs, const char* what);
  void fail(const QString& error);
  void onFinished();

  std::unique_ptr<QNetworkAccessManager> _network;
  std::deque<Post> _queue;
  QPointer<QNetworkReply> _reply;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  QString _failure;
  bool _closed = false;

  Q_DISABLE_COPY_MOVE(SentryTimeoutHttpClient)
};
